#!/usr/bin/env bash
# The launcher end to end on this machine: builds it, the sample main application and the
# local vendor service, makes a fresh installation folder, starts the service on its sample
# content, runs LauncherXamuWEB.exe there and shows what XamuWEB.exe received.
#
# With a display it is the real interactive run: the user data form, the update offer, the
# downloads, the synchronization and the hand-off. Without one it runs the launcher under
# Xvfb, unattended, on content that asks nothing of the user, and saves every distinct
# frame of its window as a PNG file. The installation folder and the run log stay.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
echo "== building LauncherXamuWEB.exe, XamuWEB.exe and xamu-service (a few minutes the first time)"
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target LauncherXamuWEB XamuWEB xamu-service

# The folder stays after the run, for a look at what the launcher left there.
work=$(mktemp -d "${TMPDIR:-/tmp}/xamu-demo.XXXXXX")
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
install="$work/Xamu Web"
content="$work/content"
mkdir -p "$install"
cp build/src/launcher/LauncherXamuWEB.exe build/tools/xamu-web/XamuWEB.exe "$install/"

interactive=yes
sample=tools/xamu-service/sample-content
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  interactive=
  echo "== no display: the launcher runs under Xvfb, on content that asks nothing of the user"
  echo "   (no user record, no program update); with a display this is the interactive run"
  sample=tools/xamu-service/sample-content-unattended
  mkdir -p "$work/fb"
  display=:$((90 + RANDOM % 9))
  Xvfb "$display" -screen 0 800x600x24 -fbdir "$work/fb" -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -e "$work/fb/Xvfb_screen0" ] && break; sleep 0.1; done
  export DISPLAY=$display
  # Nobody will answer a notice here: one ends the run with its text instead of waiting.
  export XAMU_UNATTENDED=1
fi

# A copy, links to the tables and programs followed, for the service to read as it runs.
cp -rL "$sample" "$content"
build/tools/xamu-service/xamu-service --content "$content" --log "$work/requests.log" \
  > "$work/service.out" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/service.out" ] && break; sleep 0.1; done
url=$(sed -n 's/^listening on //p' "$work/service.out")
echo "== xamu-service listening on $url, installation folder: $install"
printf '[XAMUWIN]\nURLServ=%s\n' "$url" > "$install/XAMUwebIP.ini"

echo "== running LauncherXamuWEB.exe"
log="$work/state/xamu/launcher.log"
start=$(date +%s.%N)
# No control file: the installation is the launcher's own folder.
XAMU_CONTROL_INI="$work/no-control.ini" XDG_STATE_HOME="$work/state" \
  "$install/LauncherXamuWEB.exe" > "$work/handed-over.txt" &
launcher=$!
shots=0
if [ -z "$interactive" ]; then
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
sleep 0.5  # XamuWEB.exe, started by the launcher, prints on its own
if [ -z "$interactive" ]; then
  mkdir -p build/demo-screenshots
  rm -f build/demo-screenshots/*.png
  kept=0
  for frame in "$work"/frames/*.xwd; do
    [ -e "$frame" ] || continue
    xwdtopnm -quiet "$frame" > "$work/frame.ppm"
    # A screen all of one colour but for a few pixels (the pointer) is one without the window.
    pixels=$(pnmfile "$work/frame.ppm" | awk '{ print $4 * $6 }')
    commonest=$(ppmhist -noheader "$work/frame.ppm" | awk 'NR == 1 { print $5 }')
    [ "$commonest" -lt $((pixels * 99 / 100)) ] || continue
    kept=$((kept + 1))
    pnmtopng -quiet "$work/frame.ppm" > "build/demo-screenshots/launcher-$(printf '%03d' "$kept").png"
  done
  shots=$kept
fi

echo "== the launcher ended with exit code $code after $(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }') s"
echo "   tables written: $(ls "$install/ArchivosCDS" | wc -l) in $install/ArchivosCDS"
echo "   service calls: $(cut -f4 "$work/requests.log" | grep -v '^-$' | sort | uniq -c | awk '{printf "%s %s, ", $1, $2}' | sed 's/, $//')"
if [ -s "$work/handed-over.txt" ]; then
  echo "== what the main application received"
  cat "$work/handed-over.txt"
else
  echo "== the main application was not started"
fi
if [ -s "$log" ]; then
  echo "== the run log, $log, says:"
  grep -E '\] (synchronization ended|placed |installed |hand-off|no hand-off|notice |message: |error |unattended|exit )' "$log" |
    sed 's/^[^]]*\] /   /'
fi
if [ -z "$interactive" ]; then
  echo "== $shots frames of the window, the last one just before the hand-off:"
  echo "   build/demo-screenshots/launcher-001.png ... launcher-$(printf '%03d' "$shots").png"
fi
echo "== the installation folder stays: $install"
echo "   (remove $work when done)"
exit 0
