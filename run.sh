#!/usr/bin/env bash
# Builds the client and starts it against a local table server on loopback.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build

client=build/game/client
server=build/tools/table-server/table-server
for part in "$client:the game client (game/)" "$server:the local table server (tools/table-server)"; do
  if [ ! -x "${part%%:*}" ]; then
    echo "run.sh: ${part#*:} is not built yet, so there is no table to play at." >&2
    exit 1
  fi
done
exec tools/run-local-table.sh "$client" "$server"
