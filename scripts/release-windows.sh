#!/usr/bin/env bash
# Makes build-windows/xamu-launcher-windows-VERSION.zip, what goes to the users of the Windows
# product: LauncherXamuWEB.exe, xamu-tool.exe and README.txt, which says where they go. The
# Windows build is made first, or brought up to date. The same sources give the same zip: its
# entries in a fixed order, with fixed times and modes and no extra fields. Run as root on
# Debian 12; scripts/check-release-windows.sh checks the zip.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
if [[ ! -f build-windows/CMakeCache.txt ]]; then
  # The configuration of test-windows.sh.
  cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DXAMU_WERROR="${XAMU_WERROR:-OFF}" \
    -DXAMU_LINUX_SERVICE="$PWD/build/tools/xamu-service/xamu-service"
fi
cmake --build build-windows --target LauncherXamuWEB xamu-tool

# The project's version, which both programs print for --version (the check compares).
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
[[ $version =~ ^[0-9]+(\.[0-9]+)*$ ]] || {
  echo "no project version in build-windows/CMakeCache.txt"
  exit 1
}
zip="build-windows/xamu-launcher-windows-$version.zip"

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
cp build-windows/src/launcher/LauncherXamuWEB.exe build-windows/tools/xamu-tool/xamu-tool.exe \
  "$staging/"
# Read on Windows: CRLF line ends, and UTF-8 with its byte order mark for the Spanish letters.
{
  printf '\xef\xbb\xbf'
  sed "s/@VERSION@/$version/" <<'EOF'
XAMU Web launcher @VERSION@ for Windows

Runs on 64-bit Windows 7 SP1, 8.1, 10 and 11.

LauncherXamuWEB.exe  The launcher. Close XAMU Web, then put it in the installation
                     folder, beside XamuWEB.exe, in place of the LauncherXamuWEB.exe
                     there. The shortcuts that start XAMU Web keep working.
xamu-tool.exe        The support tool, a console program. It can go in any folder.
                     In a command prompt: "xamu-tool.exe --help"; "xamu-tool.exe doctor
                     FOLDER" checks an installation; "xamu-tool.exe log" shows the log.

Settings: XAMUwebIP.ini, in the installation folder, names the vendor's services
([XAMUWIN], URLServ=http://...). Keep the file that is there.
Log: each run of the launcher adds what it did to %LOCALAPPDATA%\Xamu\launcher.log.
Send that file with any report of a problem.

------------------------------------------------------------------------------------------

Lanzador de XAMU Web @VERSION@ para Windows

Funciona en Windows 7 SP1, 8.1, 10 y 11 de 64 bits.

LauncherXamuWEB.exe  El lanzador. Cierre XAMU Web y colóquelo en la carpeta de instalación,
                     junto a XamuWEB.exe, en reemplazo del LauncherXamuWEB.exe que está
                     allí. Los accesos directos que inician XAMU Web siguen funcionando.
xamu-tool.exe        La herramienta de soporte, un programa de consola. Puede ir en
                     cualquier carpeta. En un símbolo del sistema: "xamu-tool.exe --help";
                     "xamu-tool.exe doctor CARPETA" revisa una instalación;
                     "xamu-tool.exe log" muestra el registro.

Configuración: XAMUwebIP.ini, en la carpeta de instalación, indica los servicios del
proveedor ([XAMUWIN], URLServ=http://...). Conserve el archivo que está allí.
Registro: cada ejecución del lanzador agrega lo que hizo a
%LOCALAPPDATA%\Xamu\launcher.log. Adjunte ese archivo al reportar un problema.
EOF
} | sed 's/$/\r/' >"$staging/README.txt"

# The time of the last commit (or SOURCE_DATE_EPOCH) for every entry, in UTC: zip stores
# local times.
export TZ=UTC
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || stat -c %Y CMakeLists.txt)}
touch -d "@$epoch" "$staging"/*
chmod 755 "$staging"/*.exe
chmod 644 "$staging/README.txt"
rm -f build-windows/xamu-launcher-windows-*.zip
(cd "$staging" && zip -X -D -q -9 "$OLDPWD/$zip" LauncherXamuWEB.exe xamu-tool.exe README.txt)
echo "$zip:"
unzip -l "$zip"
sha256sum "$zip"
