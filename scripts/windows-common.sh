# shellcheck shell=bash
# What the scripts that run the Windows programs under Wine share; sourced, from the
# repository's top folder, by test-windows.sh, demo-windows.sh and check-release-windows.sh.
# The functions set the variables they name, for the caller.
# shellcheck disable=SC2034

# The Wine prefix PREFIX for this shell and the programs it starts, quiet, and with no Mono or
# Gecko to install (nothing of ours needs them).
use_wine_prefix() {
  export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}

# Makes the prefix whole (wineboot, then waiting for its server to end), with a virtual desktop
# of SIZE (800x600): every window then has its title bar and frame drawn by Wine, with no window
# manager, on a desktop that fills the screen from its corner.
make_wine_prefix() {
  local size=$1
  wine wineboot --init 2>/dev/null
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$size" /f >/dev/null
  wineserver -w
}

# Starts an Xvfb with a screen of SIZE (800x600) on a display number that it finds free, its
# screen kept in FOLDER/Xvfb_screen0 (xwd format) for anyone to copy, with no pointer drawn on
# what the programs draw; sets xvfb_pid and exports DISPLAY.
start_xvfb() {
  local folder=$1 size=$2
  mkdir -p "$folder"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -fbdir "$folder" -nolisten tcp -nocursor \
    3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
  xvfb_pid=$!
  # The number is written once the server takes connections.
  for _ in $(seq 100); do
    [[ -s $folder/display && -e $folder/Xvfb_screen0 ]] && break
    sleep 0.1
  done
  if [[ ! -s $folder/display ]]; then
    echo "Xvfb did not start:"
    cat "$folder/xvfb.log"
    return 1
  fi
  DISPLAY=":$(head -n 1 "$folder/display")"
  export DISPLAY
}

# Starts the Linux xamu-service (from build/) on a copy of the content folder CONTENT, links to
# its tables and programs followed, in WORK/content, one line per request appended to
# WORK/requests.log; sets service_pid and service_url.
start_service() {
  local content=$1 work=$2
  cp -rL "$content" "$work/content"
  build/tools/xamu-service/xamu-service --content "$work/content" --log "$work/requests.log" \
    >"$work/service.out" 2>&1 &
  service_pid=$!
  for _ in $(seq 100); do
    grep -q '^listening on ' "$work/service.out" 2>/dev/null && break
    sleep 0.1
  done
  service_url=$(sed -n 's/^listening on //p' "$work/service.out")
  if [[ -z $service_url ]]; then
    echo "xamu-service did not start:"
    cat "$work/service.out"
    return 1
  fi
}

# Fails unless PROGRAM (a Windows executable) needs nothing beside it: every DLL it imports is
# one of the system's, present in the prefix's system32, and none is a library that MinGW's
# packages ship (Wine's prefix holds zlib1.dll too).
check_system_imports() {
  local program=$1 name imports dll
  name=$(basename "$program")
  imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\tDLL Name: //p')
  echo "$name imports ${imports//$'\n'/ }"
  for dll in $imports; do
    if [[ ! -f "$WINEPREFIX/drive_c/windows/system32/${dll,,}" ]] ||
      [[ -n $(find /usr/x86_64-w64-mingw32 -iname "$dll") ]]; then
      echo "$name imports $dll, which is not the system's"
      return 1
    fi
  done
}
