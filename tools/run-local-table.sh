#!/usr/bin/env bash
# Starts the local table server, writes a start-up record for its first seat
# next to the client, and starts the client against it. Closing the client
# ends the server too.
#   tools/run-local-table.sh CLIENT SERVER [server arguments...]
# The start-up record writer is looked for beside the server's build folder
# (build/tools/startup-record/startup-record) unless STARTUP_RECORD names it.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 CLIENT SERVER [server arguments...]" >&2
  exit 2
fi
client=$(realpath "$1")
server=$(realpath "$2")
shift 2
writer=${STARTUP_RECORD:-$(dirname "$server")/../startup-record/startup-record}
key=local
area=1
num=1001
login=player
name=${LOCAL_PLAYER_NAME:-玩家}

log=$(mktemp -t table-server.XXXXXX.log)
"$server" --port 0 --seat "$area:$num:$login" "$@" >"$log" 2>&1 &
server_pid=$!
cleanup() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
}
trap cleanup EXIT

# The server's first line names its port.
port=
for _ in $(seq 100); do
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$log" | head -n 1)
  [ -n "$port" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "run-local-table: the table server did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.05
done
if [ -z "$port" ]; then
  echo "run-local-table: the table server named no port (log: $log)" >&2
  exit 1
fi

records=$(dirname "$client")/SharedData
mkdir -p "$records"
"$writer" --out "$records/$key.rec" --host 127.0.0.1 --port "$port" --area "$area" \
  --num "$num" --login "$login" --word 1 --name "$name"

echo "run-local-table: table server on port $port (log: $log)"
export CLIENT_MEDIA_BACKEND=${CLIENT_MEDIA_BACKEND:-local}
"$client" "$key"
