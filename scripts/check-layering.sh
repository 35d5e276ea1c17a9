#!/usr/bin/env bash
# Fails when a file of a lower layer includes a header of a higher one, when the core
# includes Qt or the service and the tables include the message catalogue, or when a file
# includes a third-party or system header that is not its to include. The layers, from
# the bottom: platform; encoding; service, tables and installation; sync; the toolkit-free
# user interface; the launcher; the toolkits' windows and programs (ui/qt, ui/win). The
# user-interface interface and the codes (ui/interfaz_usuario.h, ui/codigos.h) are
# header-only targets of the ground floor.
set -euo pipefail
cd "$(dirname "$0")/.."

level() {
  case "$1" in
    ui/interfaz_usuario.h | ui/codigos.h | platform/*) echo 0 ;;
    encoding/*) echo 1 ;;
    service/* | tables/* | installation/*) echo 2 ;;
    sync/*) echo 3 ;;
    ui/qt/* | ui/win/*) echo 6 ;;
    launcher/*) echo 5 ;;
    ui/*) echo 4 ;;
    *) echo -1 ;;
  esac
}

failures=0
while IFS= read -r file; do
  own=$(level "${file#src/}")
  while IFS= read -r included; do
    theirs=$(level "$included")
    if ((theirs > own)); then
      echo "layering: $file includes $included, a higher layer"
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^#include "\([a-z_]*\/[^"]*\)".*/\1/p' "$file")
  # The Qt widgets are the only part of src/ allowed to include Qt: the windows, the
  # launcher's main window and its program in ui/qt.
  if [[ "$file" != src/ui/qt/* ]] && grep -q '^#include <Q' "$file"; then
    echo "layering: $file includes Qt outside the windows"
    failures=$((failures + 1))
  fi
done < <(find src -name '*.h' -o -name '*.cpp' | sort)

# The codes are numbers of the ground floor that the table builder answers with too; nothing
# else of the user interface is theirs to reach.
if grep -rn --include='*.h' --include='*.cpp' -e '#include "ui/' -e '#include <Q' \
  src/service src/tables src/installation | grep -v '#include "ui/codigos\.h"'; then
  echo "layering: the files above reach the user interface from the service, the tables or the installation"
  failures=$((failures + 1))
fi

# Which files of src/ may include each third-party or system header; the rest reach what it
# offers through them. `only HEADER FILES`: both extended regular expressions.
only() {
  local file
  while IFS= read -r file; do
    [[ "$file" =~ ^($2)$ ]] && continue
    echo "layering: $file has $(grep -m1 -oE "^#include $1" "$file"), which only $2 may include"
    failures=$((failures + 1))
  done < <(grep -rlE --include='*.h' --include='*.cpp' "^#include $1" src | sort)
}
only '<curl/' 'src/platform/http_connection_posix\.cpp'
only '<openssl/' 'src/platform/(authenticode|sha256)_posix\.cpp'
only '<pugixml' 'src/service/xml_parser_posix\.cpp'
only '<lzma\.h>' 'src/encoding/seven_zip_other_forms_posix\.cpp'
only '<lzma/' 'src/encoding/seven_zip_writer\.cpp'
only '<archive(_entry)?\.h>' 'src/encoding/seven_zip_other_forms_posix\.cpp'
only '<proxy\.h>' 'src/platform/system_proxy_posix\.cpp'
only '<zlib\.h>' 'src/encoding/(crc32|zlib_codec)\.cpp'
only '<(windows|wininet|winhttp|winsock2|ws2tcpip|tlhelp32|shellapi|shlobj|objbase|xmllite|commctrl|oleacc|shellscalingapi)\.h>' \
  'src/.*_win\.(cpp|h)|src/ui/win/.*'
only '<(unistd|dirent|spawn|dlfcn|glob|netdb|pwd|langinfo|mntent|malloc|pthread|signal|sys/[a-z_]+|netinet/[a-z_]+|arpa/[a-z_]+)\.h>' \
  'src/.*_posix\.(cpp|h)'

# Also the C runtime's header on Windows, where the console's binary mode is named.
only '<fcntl\.h>' 'src/.*_posix\.(cpp|h)|src/platform/console_win\.cpp'

if ((failures)); then exit 1; fi
echo "layering: every include points down"
