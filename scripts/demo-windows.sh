#!/usr/bin/env bash
# The launcher for Windows end to end on this machine, under Wine: builds LauncherXamuWEB.exe
# and the sample main application XamuWEB.exe with MinGW-w64 and the local vendor service on
# Linux, makes a fresh installation folder, starts the service on its sample content, runs
# LauncherXamuWEB.exe there in a Wine virtual desktop and shows what XamuWEB.exe received.
#
# With a display it is the real interactive run: the user data form, the update offer, the
# downloads, the synchronization and the hand-off. Without one it runs the launcher under
# Xvfb, unattended, on content that asks nothing of the user, and saves every distinct frame
# of the screen as a PNG file. The installation folder and the run log stay.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/windows-common.sh

bash scripts/install-deps.sh
echo "== building xamu-service, and LauncherXamuWEB.exe and XamuWEB.exe for Windows" \
  "(a few minutes the first time)"
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target xamu-service
# The configuration of test-windows.sh; warnings as errors only when asked for, so that a
# build folder CI configured with them is not rebuilt whole.
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release ${XAMU_WERROR:+"-DXAMU_WERROR=$XAMU_WERROR"} \
  -DXAMU_LINUX_SERVICE="$PWD/build/tools/xamu-service/xamu-service" >/dev/null
cmake --build build-windows --target LauncherXamuWEB XamuWEB

# A Wine prefix of the demo's own, beside the tests' one, its desktop the size of the screen.
use_wine_prefix "$PWD/build-windows/demo-wine-prefix"
# The folder stays after the run, for a look at what the launcher left there.
work=$(mktemp -d "${TMPDIR:-/tmp}/xamu-demo-windows.XXXXXX")
service_pid='' xvfb_pid=''
cleanup() {
  # The demo's own prefix: whatever still runs in it is the demo's.
  wineserver -k 2>/dev/null || true
  for p in $service_pid $xvfb_pid; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
install="$work/Xamu Web"
mkdir -p "$install"
cp build-windows/src/launcher/LauncherXamuWEB.exe build-windows/tools/xamu-web/XamuWEB.exe \
  "$install/"

# Made with no display, so that nothing of its making shows on the user's screen.
echo "== the Wine prefix $WINEPREFIX (some seconds the first time)"
(
  unset DISPLAY
  make_wine_prefix 800x600
)

interactive=yes
sample=tools/xamu-service/sample-content
if [[ -z ${DISPLAY:-} ]]; then
  interactive=
  echo "== no display: the launcher runs under Xvfb, on content that asks nothing of the user"
  echo "   (no user record, no program update); with a display this is the interactive run"
  sample=tools/xamu-service/sample-content-unattended
  start_xvfb "$work/fb" 800x600
  # Nobody will answer a notice here: one ends the run with its text instead of waiting.
  export XAMU_UNATTENDED=1
fi

start_service "$sample" "$work"
echo "== xamu-service listening on $service_url, installation folder: $install"
printf '[XAMUWIN]\r\nURLServ=%s\r\n' "$service_url" >"$install/XAMUwebIP.ini"

# The run log is the prefix user's, kept across runs: this run's lines are those after these.
log="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Local/Xamu/launcher.log"
before=$( ([[ -f $log ]] && wc -l <"$log") || echo 0)

echo "== running LauncherXamuWEB.exe"
start=$(date +%s.%N)
# Started by wine itself, in the desktop the prefix names: its exit code is the launcher's
# (`wine explorer /desktop=...` would pass the streams on as well, but end with its own), and
# XamuWEB.exe prints on the standard streams the launcher hands over.
wine "$install/LauncherXamuWEB.exe" >"$work/handed-over.txt" 2>"$work/launcher.err" &
launcher=$!
shots=0
if [[ -z $interactive ]]; then
  # Every distinct frame of the screen while the launcher runs, copied as it is (a copy is
  # fast, a conversion is not) and turned into PNG files once the launcher has ended.
  mkdir -p "$work/frames"
  while kill -0 "$launcher" 2>/dev/null; do
    cp "$work/fb/Xvfb_screen0" "$work/frame.xwd" 2>/dev/null || break
    if ! cmp -s "$work/frame.xwd" "$work/last.xwd" 2>/dev/null; then
      shots=$((shots + 1))
      cp "$work/frame.xwd" "$work/last.xwd"
      mv "$work/frame.xwd" "$work/frames/$(printf '%03d' "$shots").xwd"
    fi
    sleep 0.01
  done
fi
wait "$launcher" && code=0 || code=$?
end=$(date +%s.%N)
# XamuWEB.exe, started by the launcher, prints on its own: every program of the prefix ended.
wineserver -w
if [[ -z $interactive ]]; then
  mkdir -p build-windows/demo-screenshots
  rm -f build-windows/demo-screenshots/*.png
  kept=0
  for frame in "$work"/frames/*.xwd; do
    [[ -e $frame ]] || continue
    xwdtopnm -quiet "$frame" >"$work/frame.ppm"
    # A screen all of one colour but for a few pixels (the empty desktop, or the screen before
    # it) is one without the window.
    pixels=$(pnmfile "$work/frame.ppm" | awk '{ print $4 * $6 }')
    commonest=$(ppmhist -noheader "$work/frame.ppm" | awk 'NR == 1 { print $5 }')
    [[ $commonest -lt $((pixels * 99 / 100)) ]] || continue
    kept=$((kept + 1))
    pnmtopng -quiet "$work/frame.ppm" \
      >"build-windows/demo-screenshots/launcher-$(printf '%03d' "$kept").png"
  done
  shots=$kept
fi

echo "== the launcher ended with exit code $code after" \
  "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }') s"
[[ -s $work/launcher.err ]] && sed 's/^/   /' "$work/launcher.err"
echo "   tables written: $(find "$install/ArchivosCDS" -type f 2>/dev/null | wc -l)" \
  "in $install/ArchivosCDS"
echo "   service calls: $(cut -f4 "$work/requests.log" | grep -v '^-$' | sort | uniq -c |
  awk '{printf "%s %s, ", $1, $2}' | sed 's/, $//')"
if [[ -s $work/handed-over.txt ]]; then
  echo "== what the main application received"
  cat "$work/handed-over.txt"
else
  echo "== the main application was not started"
fi
if [[ -s $log ]]; then
  # A log that was rotated during the run is shown from its start.
  [[ $(wc -l <"$log") -ge $before ]] || before=0
  echo "== the run log, $log, says:"
  said='synchronization ended|placed |installed |hand-off|no hand-off|notice |message: |error '
  tail -n +$((before + 1)) "$log" | grep -E "\] ($said|unattended|exit )" |
    sed 's/^[^]]*\] /   /' || true
fi
if [[ -z $interactive ]]; then
  echo "== $shots frames of the screen, the last one just before the hand-off:"
  echo "   build-windows/demo-screenshots/launcher-001.png ..." \
    "launcher-$(printf '%03d' "$shots").png"
fi
echo "== the installation folder stays: $install"
echo "   (remove $work when done)"
exit 0
