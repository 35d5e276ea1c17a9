#!/usr/bin/env bash
# Builds the launcher, its core and xamu-tool.exe for Windows with Debian's MinGW-w64, runs
# their tests under Wine, and checks that xamu-tool.exe sync writes the same dataset files as
# the Linux tool. The Windows tests reach the Linux xamu-service on loopback, and compare the
# Windows launcher's dataset files with the Linux launcher's, so the Linux build (build/) is
# made first, or reused. Run as root on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian's MinGW-w64, Wine, zlib for MinGW, the LZMA sources and GoogleTest's sources among
# the rest.
bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DXAMU_WERROR="${XAMU_WERROR:-OFF}"
cmake --build build --target xamu-service xamu-tool LauncherXamuWEB

cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DXAMU_WERROR="${XAMU_WERROR:-OFF}" \
  -DXAMU_LINUX_SERVICE="$PWD/build/tools/xamu-service/xamu-service" \
  -DXAMU_LINUX_LAUNCHER="$PWD/build/src/launcher/LauncherXamuWEB.exe"
cmake --build build-windows

# The launcher's windows need a display under Wine: a virtual one when there is none.
xvfb=
if [[ -z ${DISPLAY:-} ]]; then
  displayed=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayed" 2>/dev/null &
  xvfb=$!
  trap 'kill "$xvfb"' EXIT
  for _ in $(seq 100); do
    [[ -s $displayed ]] && break
    sleep 0.1
  done
  DISPLAY=":$(cat "$displayed")"
  export DISPLAY
  rm -f "$displayed"
fi

# A Wine prefix of the build's own, made whole first (wineboot, then waiting for its server
# to end), then its server and services started before CTest: started by the first test
# instead, they would inherit CTest's pipes and CTest would wait for them.
export WINEPREFIX="$PWD/build-windows/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine wineboot --init 2>/dev/null
wineserver -w
wineserver -p
wine cmd /c exit
trap 'wineserver -k || true; [[ -z $xvfb ]] || kill "$xvfb"' EXIT

# A test program that Wine once failed to start (no output, 0.01 s, on a prefix just made)
# gets a second start; a test that fails by itself fails both times.
ctest --test-dir build-windows --output-on-failure -j2 --repeat until-pass:2

# xamu-tool.exe needs nothing beside it: every DLL it imports is one of the system's, and
# none is a library that MinGW's packages ship (Wine's prefix holds zlib1.dll too).
imports=$(x86_64-w64-mingw32-objdump -p build-windows/tools/xamu-tool/xamu-tool.exe |
  sed -n 's/^\tDLL Name: //p')
echo "xamu-tool.exe imports" $imports
for dll in $imports; do
  if [[ ! -f "$WINEPREFIX/drive_c/windows/system32/${dll,,}" ]] ||
    [[ -n $(find /usr/x86_64-w64-mingw32 -iname "$dll") ]]; then
    echo "xamu-tool.exe imports $dll, which is not the system's"
    exit 1
  fi
done

# The same synchronization by both tools, against one service: the same dataset files.
work=$(mktemp -d)
trap 'wineserver -k || true; kill "$service" 2>/dev/null || true; rm -rf "$work"
  [[ -z $xvfb ]] || kill "$xvfb"' EXIT
cp -r tools/xamu-service/sample-content "$work/content"
build/tools/xamu-service/xamu-service --content "$work/content" >"$work/service.out" &
service=$!
for _ in $(seq 100); do
  grep -q http "$work/service.out" 2>/dev/null && break
  sleep 0.1
done
url=$(grep -o 'http://[^ ]*' "$work/service.out")
# Each table whole, then in packets of 700 bytes. What the tools say goes to a file, shown
# when one of them fails.
for packets in "" "BloqueDeDatosStatus=1\nBloqueDeDatosValor=700\n"; do
  for side in linux windows; do
    rm -rf "${work:?}/$side"
    mkdir -p "$work/$side"
    printf "[XAMUWIN]\nURLServ=%s\n$packets" "$url" >"$work/$side/XAMUwebIP.ini"
  done
  build/tools/xamu-tool/xamu-tool sync "$work/linux" --cliente 17 --usuario 203 \
    >"$work/said" 2>&1 || { cat "$work/said"; exit 1; }
  wine build-windows/tools/xamu-tool/xamu-tool.exe sync "Z:$work/windows" --cliente 17 \
    --usuario 203 >"$work/said" 2>&1 || { cat "$work/said"; exit 1; }
  count=0
  for file in "$work/linux/ArchivosCDS"/*; do
    cmp "$file" "$work/windows/ArchivosCDS/$(basename "$file")"
    count=$((count + 1))
  done
  [[ $(ls "$work/windows/ArchivosCDS" | wc -l) == "$count" && $count -gt 0 ]]
  echo "xamu-tool.exe sync under Wine wrote the same $count dataset files as the Linux tool" \
    "($([[ -n $packets ]] && echo "in packets" || echo "each whole"))"
done
