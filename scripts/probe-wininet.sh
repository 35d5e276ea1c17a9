#!/usr/bin/env bash
# Builds the HTTP connection's WinINet side with MinGW into a small probe program and runs it
# under Wine against tests/platform/wininet_probe/probe_server.py on loopback (and a second one
# on port 80 when that port is free, for a proxy named without a port). Exits with the number
# of failed checks. Usage: scripts/probe-wininet.sh [OUTPUT_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/wininet-probe}
mkdir -p "$out"
probe=tests/platform/wininet_probe

x86_64-w64-mingw32-g++-posix -std=c++20 -Wall -Wextra -Wpedantic -O1 -Isrc \
  -static -static-libgcc -static-libstdc++ -o "$out/http_connection_probe.exe" \
  "$probe/http_connection_probe.cpp" src/platform/http_connection.cpp \
  src/platform/http_connection_win.cpp src/platform/url.cpp src/platform/outcome_win.cpp \
  -lwininet -lws2_32

servers=()
stop_servers() { for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap stop_servers EXIT

# Starts probe_server.py with ARGS; its address goes into $address.
start_server() {
  local log
  log=$(mktemp)
  python3 "$probe/probe_server.py" "$@" >"$log" 2>&1 &
  servers+=($!)
  for _ in $(seq 50); do
    address=$(sed -n 's/^listening on //p' "$log")
    [[ -n "$address" ]] && break
    kill -0 "${servers[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$log"
}

address=""
start_server
server=$address
[[ -n "$server" ]] || { echo "probe_server.py did not start" >&2; exit 255; }
extra=()
address=""
start_server --port 80
if [[ -n "$address" ]]; then extra=(--port-80); else echo "port 80 is taken: no check of it"; fi
# A certificate for another name, signed by itself: one that only a client that accepts any
# certificate takes.
openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=xamu.invalid -days 2 \
  -keyout "$out/key.pem" -out "$out/cert.pem" 2>/dev/null
address=""
start_server --tls "$out/cert.pem" "$out/key.pem"
[[ -n "$address" ]] && extra+=(--https "$address")

# Wine's services inherit the pipes of the first program; started apart, they hold none.
wineserver -p 2>/dev/null || true  # already running: fine
WINEDEBUG=-all wine cmd /c exit
WINEDEBUG=-all wine "$out/http_connection_probe.exe" "$server" "${extra[@]}"
