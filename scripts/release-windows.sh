#!/usr/bin/env bash
# Makes build-windows/xamu-launcher-windows-VERSION.zip, what goes to the users of the Windows
# product: LauncherXamuWEB.exe, xamu-tool.exe and README.txt, which says where they go. The
# Windows build is made first, or brought up to date. The same sources give the same zip: its
# entries in a fixed order, with fixed times and modes and no extra fields. Run as root on
# Debian 12; scripts/check-release-windows.sh checks the zip.
#
# Given the vendor's code-signing certificate and its key (PEM files, XAMU_SIGN_CERT and
# XAMU_SIGN_KEY; XAMU_SIGN_TIMESTAMP, a time-stamping service's address, when there is one),
# both programs are signed with Authenticode by osslsigncode. A signed zip differs from build
# to build by the signing time it carries.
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

Requirements: 64-bit Windows 7 SP1, 8.1, 10 or 11. The users who start XAMU Web must be
able to change files in its installation folder: the launcher updates the programs and the
tables there. A standard user may not write under C:\Program Files: install XAMU Web in a
folder of its own, such as C:\XAMU Web\, or give its users the right to modify the folder
(the folder's Properties, Security). "xamu-tool.exe doctor FOLDER" says whether they can.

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
Another installation folder: c:\XamuINI\eXamu.ini, section [CONTROL], with
RutaAplicacion=C:\XAMU Web\ (its closing backslash included) makes the launcher work on
that folder wherever it is started from; IDClienteInterno and IDUsuarioInterno there set the
identity handed to XAMU Web.
Paths with spaces: in a command prompt, put a path that holds spaces in quotes, without a
closing backslash: xamu-tool.exe doctor "C:\Program Files (x86)\XAMU Web"
Signing: Windows SmartScreen warns before the first start of a program from the internet
that carries no signature ("Windows protected your PC"). Sign LauncherXamuWEB.exe and
xamu-tool.exe with the vendor's Authenticode certificate before giving them out (the release
script does, given XAMU_SIGN_CERT and XAMU_SIGN_KEY; or osslsigncode sign -certs CERT -key KEY
-in FILE -out SIGNED): Windows then names the vendor as their publisher, and once the
certificate has a reputation (at once with an EV certificate) the warning is gone.
Pinned publisher: a signed LauncherXamuWEB.exe installs program files (EXE, DLL, any file
that is a Windows program) only when the same publisher's key signed them: a program
replaced on its way over the network, or by a compromised proxy, is refused with notice 24
and the file in place stays. To pin keys yourself (a key being changed, or a launcher that is
not signed), write in XAMUwebIP.ini, [XAMUWIN], FirmantesProgramas= the SHA-256 of each
signer's public key, separated by commas. "xamu-tool.exe verify FILE" prints a file's signer
and its key; "xamu-tool.exe verify FILE FOLDER" whether that installation would take it;
"xamu-tool.exe doctor FOLDER" which keys are pinned and from where.

------------------------------------------------------------------------------------------

Lanzador de XAMU Web @VERSION@ para Windows

Requisitos: Windows 7 SP1, 8.1, 10 u 11 de 64 bits. Los usuarios que inician XAMU Web deben
poder modificar archivos en su carpeta de instalación: el lanzador actualiza allí los
programas y las tablas. Un usuario estándar no puede escribir en C:\Program Files: instale
XAMU Web en una carpeta propia, como C:\XAMU Web\, o dé a sus usuarios el permiso de
modificar la carpeta (Propiedades de la carpeta, Seguridad). "xamu-tool.exe doctor CARPETA"
indica si pueden.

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
Otra carpeta de instalación: c:\XamuINI\eXamu.ini, sección [CONTROL], con
RutaAplicacion=C:\XAMU Web\ (incluida su barra inversa final) hace que el lanzador trabaje
sobre esa carpeta desde donde se lo inicie; IDClienteInterno e IDUsuarioInterno fijan allí la
identidad que se entrega a XAMU Web.
Rutas con espacios: en un símbolo del sistema, escriba entre comillas una ruta que contenga
espacios, sin barra inversa final: xamu-tool.exe doctor "C:\Program Files (x86)\XAMU Web"
Firma: Windows SmartScreen advierte antes del primer inicio de un programa descargado de
internet que no lleva firma ("Windows protegió su PC"). Firme LauncherXamuWEB.exe y
xamu-tool.exe con el certificado Authenticode del proveedor antes de distribuirlos (el script
de publicación lo hace si recibe XAMU_SIGN_CERT y XAMU_SIGN_KEY; o bien osslsigncode sign
-certs CERT -key CLAVE -in ARCHIVO -out FIRMADO): Windows muestra entonces al proveedor como su
editor y, cuando el certificado tiene reputación (de inmediato con un certificado EV), la
advertencia desaparece.
Editor fijado: un LauncherXamuWEB.exe firmado instala archivos de programa (EXE, DLL,
cualquier archivo que sea un programa de Windows) solo si la clave del mismo editor los
firmó: un programa reemplazado en el camino por la red, o por un proxy comprometido, se
rechaza con el aviso 24 y el archivo instalado se conserva. Para fijar claves usted mismo (una
clave que se cambia, o un lanzador sin firma), escriba en XAMUwebIP.ini, [XAMUWIN],
FirmantesProgramas= el SHA-256 de la clave pública de cada firmante, separados por comas.
"xamu-tool.exe verify ARCHIVO" muestra el firmante de un archivo y su clave;
"xamu-tool.exe verify ARCHIVO CARPETA" si esa instalación lo aceptaría;
"xamu-tool.exe doctor CARPETA" qué claves están fijadas y de dónde.
EOF
} | sed 's/$/\r/' >"$staging/README.txt"

# The time of the last commit (or SOURCE_DATE_EPOCH) for every entry, in UTC: zip stores
# local times.
export TZ=UTC
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || stat -c %Y CMakeLists.txt)}
touch -d "@$epoch" "$staging"/*
if [[ -n ${XAMU_SIGN_CERT:-} || -n ${XAMU_SIGN_KEY:-} ]]; then
  for program in LauncherXamuWEB.exe xamu-tool.exe; do
    osslsigncode sign -certs "$XAMU_SIGN_CERT" -key "$XAMU_SIGN_KEY" -n "XAMU Web" -h sha256 \
      ${XAMU_SIGN_TIMESTAMP:+-ts "$XAMU_SIGN_TIMESTAMP"} \
      -in "$staging/$program" -out "$staging/$program.signed" >/dev/null
    mv "$staging/$program.signed" "$staging/$program"
    echo "signed $program: $(osslsigncode verify -in "$staging/$program" 2>/dev/null |
      sed -n 's/^[[:space:]]*Subject: //p' | head -1)"
  done
  touch -d "@$epoch" "$staging"/*
fi
chmod 755 "$staging"/*.exe
chmod 644 "$staging/README.txt"
rm -f build-windows/xamu-launcher-windows-*.zip
(cd "$staging" && zip -X -D -q -9 "$OLDPWD/$zip" LauncherXamuWEB.exe xamu-tool.exe README.txt)
echo "$zip:"
unzip -l "$zip"
sha256sum "$zip"
