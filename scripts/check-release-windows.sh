#!/usr/bin/env bash
# Checks the Windows release zip that scripts/release-windows.sh made (or ZIP) as its users
# will meet it, under Wine in a prefix made for the check: exactly its three files, unpacked
# into a folder with spaces in its name; both programs answer --version with the zip's
# version; both need no DLL but the system's; and the unpacked launcher, beside the sample
# XamuWEB.exe, runs once unattended under Xvfb against the Linux xamu-service (from build/):
# exit code 0, every table written, the session handed over. Run as root on Debian 12.
#
#   bash scripts/check-release-windows.sh [ZIP]
set -euo pipefail
zip=${1:+$(realpath "$1")}
cd "$(dirname "$0")/.."
source scripts/windows-common.sh
# Only the check's own Xvfb, started below, shows its windows.
unset DISPLAY

if [[ -z $zip ]]; then
  zips=(build-windows/xamu-launcher-windows-*.zip)
  if [[ ${#zips[@]} != 1 || ! -f ${zips[0]} ]]; then
    echo "expected one build-windows/xamu-launcher-windows-*.zip (bash scripts/release-windows.sh)"
    exit 1
  fi
  zip=$PWD/${zips[0]}
fi
version=$(basename "$zip" .zip)
version=${version#xamu-launcher-windows-}
echo "== checking $zip (version $version)"

work=$(mktemp -d)
service_pid='' xvfb_pid=''
# A prefix of the check's own: nothing the build's prefix holds can help the programs, and
# whatever still runs in it at the end is the check's.
use_wine_prefix "$work/wine-prefix"
cleanup() {
  wineserver -k 2>/dev/null || true
  for p in $service_pid $xvfb_pid; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "check-release-windows.sh: $*"
  exit 1
}

# The zip holds these three files and nothing else, in this order, and so does the folder
# unpacked from it.
expected=$'LauncherXamuWEB.exe\nxamu-tool.exe\nREADME.txt'
listing=$(unzip -Z1 "$zip")
[[ $listing == "$expected" ]] || fail "the zip holds ${listing//$'\n'/ }"
folder="$work/Xamu Web"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
[[ $(ls -A "$folder" | sort) == "$(sort <<<"$expected")" ]] ||
  fail "unpacked:" "$(ls -A "$folder")"
grep -q "launcher $version for Windows" "$folder/README.txt" ||
  fail "README.txt does not name version $version"
echo "the zip holds ${listing//$'\n'/ }"

make_wine_prefix 800x600
start_xvfb "$work/fb" 800x600
answer=$(wine "$folder/LauncherXamuWEB.exe" --version | tr -d '\r')
[[ $answer == "LauncherXamuWEB.exe $version" ]] ||
  fail "LauncherXamuWEB.exe --version answered \"$answer\""
echo "$answer"
answer=$(wine "$folder/xamu-tool.exe" --version | tr -d '\r')
[[ $answer == "xamu-tool $version" ]] || fail "xamu-tool.exe --version answered \"$answer\""
echo "$answer"
check_system_imports "$folder/LauncherXamuWEB.exe"
check_system_imports "$folder/xamu-tool.exe"
# Each program carries its manifest (no elevation asked, no file virtualisation) and a version
# resource of this version, which Explorer's properties and support read.
for program in LauncherXamuWEB.exe xamu-tool.exe; do
  resources=$(x86_64-w64-mingw32-windres -i "$folder/$program" -J coff -O rc)
  grep -q '^1 24 /\* RT_MANIFEST \*/' <<<"$resources" || fail "$program has no manifest"
  grep -q "VALUE \"FileVersion\", \"$version\"" <<<"$resources" ||
    fail "$program has no version resource of $version"
  echo "$program has its manifest and the version resource of $version"
done

# The installation: the unpacked launcher, the sample main application and the settings.
start_service tools/xamu-service/sample-content-unattended "$work"
cp build-windows/tools/xamu-web/XamuWEB.exe "$folder/"
printf '[XAMUWIN]\r\nURLServ=%s\r\n' "$service_url" >"$folder/XAMUwebIP.ini"
XAMU_UNATTENDED=1 wine "$folder/LauncherXamuWEB.exe" >"$work/out" 2>"$work/err" &&
  code=0 || code=$?
# XamuWEB.exe, which the launcher started, prints on its own: every program of the prefix ended.
wineserver -w
tables=$(find "$folder/ArchivosCDS" -name '*.cds' 2>/dev/null | wc -l)
if [[ $code != 0 || $tables != 31 ]] || ! grep -q '^IDCliente=17' "$work/out"; then
  cat "$work/out" "$work/err"
  fail "the unpacked launcher ended with exit code $code, $tables tables written"
fi
echo "the unpacked launcher ran unattended under Xvfb: exit code 0, $tables tables written," \
  "the session handed over to XamuWEB.exe"
