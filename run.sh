#!/usr/bin/env bash
# Builds the client and starts it against a local table server on loopback.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build

client=build/game/client
server=build/tools/table-server/table-server
launcher=tools/run-local-table.sh
for part in "$client:the game client (game/)" "$server:the local table server (tools/table-server)" \
            "$launcher:the launcher that starts both with a start-up record ($launcher)"; do
  if [ ! -x "${part%%:*}" ]; then
    echo "run.sh: ${part#*:} is not built yet, so there is no table to play at." >&2
    exit 1
  fi
done
# The player takes the first seat; three robots play the others, and the
# table announces a media room so the seats show the local room's video.
exec "$launcher" "$client" "$server" --game --media 127.0.0.1:8906:1 \
  --seat 1:1002:robot1 --seat 1:1003:robot2 --seat 1:1004:robot3
