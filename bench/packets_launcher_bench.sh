#!/usr/bin/env bash
# The synchronization in packets by the Linux launcher and by `xamu-tool sync`, the same worker
# without a window, on the unattended sample content: a run of each, three rounds, each in a
# PID namespace of its own (root) so that no other launcher counts as a running copy. With
# packets of 1 KB the content comes in over a thousand requests, each reporting its progress
# to the window. Target: the launcher within 2x of the tool.
#
# usage: bench/packets_launcher_bench.sh BUILD_DIR [PACKET_KB]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
packet_kb=${2:-1}
work=$(mktemp -d)
cp -rL tools/xamu-service/sample-content-unattended "$work/content"
"$build/tools/xamu-service/xamu-service" --content "$work/content" >"$work/service.out" 2>&1 &
service=$!
trap 'kill $service; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  grep -q '^listening on ' "$work/service.out" && break
  sleep 0.1
done
url=$(sed -n 's/^listening on //p' "$work/service.out")
for side in launcher tool; do
  mkdir -p "$work/$side"
  printf '[XAMUWIN]\nURLServ=%s\nBloqueDeDatosStatus=1\nBloqueDeDatosValor=%s\n' "$url" \
    "$packet_kb" >"$work/$side/XAMUwebIP.ini"
done
cp "$build/src/launcher/LauncherXamuWEB.exe" "$work/launcher/"
cp "$build/tools/xamu-web/XamuWEB.exe" "$work/launcher/"
seconds() { python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.2f}')" "$@"; }
for round in 1 2 3; do
  rm -rf "$work/launcher/ArchivosCDS" "$work/tool/ArchivosCDS" "$work/state"
  start=$(date +%s.%N)
  QT_QPA_PLATFORM=offscreen XAMU_CONTROL_INI="$work/none.ini" XDG_STATE_HOME="$work/state" \
    unshare --pid --fork --mount-proc "$work/launcher/LauncherXamuWEB.exe" >/dev/null 2>&1
  middle=$(date +%s.%N)
  XAMU_CONTROL_INI="$work/none.ini" unshare --pid --fork --mount-proc \
    "$build/tools/xamu-tool/xamu-tool" sync "$work/tool" --cliente 17 --usuario 203 >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "round $round: launcher $(seconds "$start" "$middle") s, tool $(seconds "$middle" "$end") s," \
    "$(ls "$work/launcher/ArchivosCDS" | wc -l) tables each"
done
