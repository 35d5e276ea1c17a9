#!/usr/bin/env bash
# Builds the launcher's core, its windows, LauncherXamuWEB.exe and xamu-tool.exe for Windows
# with Debian's MinGW-w64, runs their tests under Wine (the windows on an Xvfb of the script's
# own), checks that xamu-tool.exe sync writes the same dataset files as the Linux tool, and
# last makes the release zip and checks it. The Windows tests reach the Linux xamu-service on
# loopback and compare the Windows launcher's dataset files with the Linux launcher's, so the
# Linux build (build/) is made first, or reused. Run as root on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/windows-common.sh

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

# A Wine prefix of the build's own; whatever runs in it at the end is the script's.
use_wine_prefix "$PWD/build-windows/wine-prefix"
work=$(mktemp -d)
service='' xvfb_pid=''
cleanup() {
  wineserver -k 2>/dev/null || true
  [[ $(type -t as_ordinary) == function ]] && as_ordinary wineserver -k 2>/dev/null || true
  for p in $service $xvfb_pid; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The prefix made whole first (wineboot, then waiting for its server to end), its windows on a
# virtual desktop of 1024x768; then an Xvfb as large for the windows' tests, which read their
# screenshots from its framebuffer file; then the prefix's server and services started before
# CTest: started by the first test instead, they would inherit CTest's pipes and CTest would
# wait for them.
make_wine_prefix 1024x768
start_xvfb "$work/fb" 1024x768
export XAMU_XVFB_FRAMEBUFFER="$work/fb/Xvfb_screen0"
wineserver -p
wine cmd /c exit

# A test program that Wine once failed to start (no output, 0.01 s, on a prefix just made)
# gets a second start; a test that fails by itself fails both times.
ctest --test-dir build-windows --output-on-failure -j2 --timeout 300 --repeat until-pass:2

# Wine lets root open a read-only file for writing and create files in a folder nobody may
# write, where Windows refuses every user: the suites that handle read-only files run again as
# an ordinary user, in a prefix of that user's own, so that a test that passes only because
# root may write anything fails here, as it would on Windows.
ordinary=xamu-wine-user
id "$ordinary" >/dev/null 2>&1 || useradd --create-home --shell /usr/sbin/nologin "$ordinary"
as_ordinary() {
  runuser -u "$ordinary" -- env -u DISPLAY HOME="/home/$ordinary" \
    WINEPREFIX="/home/$ordinary/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$@"
}
as_ordinary wine wineboot --init </dev/null >/dev/null 2>&1
as_ordinary wineserver -w
# Wine keeps the hidden and system marks in an extended attribute of the file, which an
# ordinary user cannot change once the file is read-only: the two tests of those marks meet
# that fault of Wine's, not of ours, and run as root alone.
wine_as_a_user_lacks=FilesOnWindows.AttributesAreTheSystemsOwn:FilesOnWindows.AReplacementKeepsTheTargetsAttributes
for suite in "platform_tests --gtest_filter=FilesOnWindows.*:WriteIniString.*:IniFile*-$wine_as_a_user_lacks" \
  installation_tests tables_tests; do
  # shellcheck disable=SC2086 # the suite's name and its filter
  set -- $suite
  as_ordinary wine "build-windows/tests/${1%_tests}/$1.exe" "${@:2}" --gtest_brief=1 </dev/null ||
    { echo "$1 failed as an ordinary user"; exit 1; }
done
as_ordinary wineserver -k || true
echo "the tests of read-only files passed as an ordinary user too"

# Neither program needs anything beside it: every DLL either imports is one of the system's.
check_system_imports build-windows/tools/xamu-tool/xamu-tool.exe
check_system_imports build-windows/src/launcher/LauncherXamuWEB.exe

# Both programs load on 64-bit Windows 7 SP1: a program that imports a function the running
# Windows lacks does not start at all ("entry point not found"). These are the functions and
# DLLs newer than Windows 7 that a program like ours reaches for; what the windows need of them
# is looked up when they run. Wine has them all, so only this list catches one.
newer_than_windows7=(
  # user32, Windows 10: per-monitor DPI
  AdjustWindowRectExForDpi AreDpiAwarenessContextsEqual EnableNonClientDpiScaling
  GetAwarenessFromDpiAwarenessContext GetDpiForSystem GetDpiForWindow GetSystemDpiForProcess
  GetSystemMetricsForDpi GetThreadDpiAwarenessContext GetWindowDpiAwarenessContext
  LogicalToPhysicalPointForPerMonitorDPI PhysicalToLogicalPointForPerMonitorDPI
  SetProcessDpiAwarenessContext SetThreadDpiAwarenessContext SystemParametersInfoForDpi
  # user32, Windows 8: pointer input
  EnableMouseInPointer GetPointerInfo GetPointerType
  # shcore, Windows 8.1
  GetDpiForMonitor GetProcessDpiAwareness GetScaleFactorForMonitor SetProcessDpiAwareness
  # kernel32, Windows 8 and later
  AddDllDirectory CompareObjectHandles CopyFile2 CreateFile2 CreateFileMappingFromApp
  DiscardVirtualMemory GetCurrentPackageFullName GetCurrentPackageId GetCurrentThreadStackLimits
  GetFirmwareType GetOverlappedResultEx GetPackageFamilyName GetProcessMitigationPolicy
  GetSystemTimePreciseAsFileTime GetTempPath2W GetThreadDescription MapViewOfFile3
  MapViewOfFileFromApp OfferVirtualMemory PrefetchVirtualMemory RemoveDllDirectory
  SetDefaultDllDirectories SetProcessMitigationPolicy SetThreadDescription VirtualAlloc2
  WaitOnAddress WakeByAddressAll WakeByAddressSingle
)
check_windows7_imports() {
  local program=$1 imports found dll
  imports=$(x86_64-w64-mingw32-objdump -p "$program" |
    awk '/DLL Name:/ {print $3} /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ {print $NF}')
  # A reading that found no function would pass whatever the program imports.
  grep -qx GetLastError <<<"$imports" ||
    { echo "$(basename "$program"): no import read; objdump's form changed?"; return 1; }
  for found in "${newer_than_windows7[@]}"; do
    if grep -qx "$found" <<<"$imports"; then
      echo "$(basename "$program") imports $found, which Windows 7 does not have"
      return 1
    fi
  done
  # Windows 8.1's shcore, the API sets of Windows 8 and later, and the universal C runtime,
  # which a fresh Windows 7 lacks.
  for dll in $(grep -i '\.dll$' <<<"$imports"); do
    if [[ ${dll,,} =~ ^(shcore|api-ms-win-.*|ext-ms-win-.*|ucrtbase|vcruntime.*)\.dll$ ]]; then
      echo "$(basename "$program") imports $dll, which Windows 7 does not have"
      return 1
    fi
  done
  echo "$(basename "$program") imports nothing newer than Windows 7"
}
for program in build-windows/src/launcher/LauncherXamuWEB.exe \
  build-windows/tools/xamu-tool/xamu-tool.exe build-windows/tools/xamu-web/XamuWEB.exe; do
  check_windows7_imports "$program"
  headers=$(x86_64-w64-mingw32-objdump -p "$program")
  grep -q $'^MajorSubsystemVersion\t6$' <<<"$headers" &&
    grep -q $'^MinorSubsystemVersion\t1$' <<<"$headers" ||
    { echo "$(basename "$program"): the subsystem version is not 6.1"; exit 1; }
done

# The same synchronization by both tools, against one service: the same dataset files.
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

# The release zip of this build, and its check as the users will meet it.
bash scripts/release-windows.sh
bash scripts/check-release-windows.sh
