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
exec "$launcher" "$client" "$server"
