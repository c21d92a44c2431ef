#!/usr/bin/env bash
# Builds the client and starts it against a local table server on loopback.
set -euo pipefail
cd "$(dirname "$0")"
# The table is a window on the desktop: without one there is nothing to see,
# so say so before building or starting anything (the headless backend is
# for tests and for runs that ask for it).
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${CLIENT_WINDOW_BACKEND:-}" ]; then
  echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are unset): start it from a desktop session, or set CLIENT_WINDOW_BACKEND=headless to run the client without a window on purpose" >&2
  exit 1
fi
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
# The player takes the first seat; three robots play the others. The table
# announces a simulated media room (its cameras open, as the log shows); the
# table itself keeps its head portraits and shows no video.
exec "$launcher" "$client" "$server" --game --media 127.0.0.1:8906:1 \
  --seat 1:1002:robot1 --seat 1:1003:robot2 --seat 1:1004:robot3
