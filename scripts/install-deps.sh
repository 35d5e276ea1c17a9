#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and benchmarks with.
# Idempotent: packages already present are left as they are. Run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
  zlib1g-dev liblzma-dev libarchive-dev lzma-dev
  libcurl4-openssl-dev libssl-dev libpugixml-dev
  qt6-base-dev qt6-qpa-plugins libcpp-httplib-dev libcli11-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  p7zip-full xvfb netpbm fonts-dejavu-core dpkg-dev jq zip unzip
  openssl osslsigncode eatmydata
  qt6-translations-l10n lintian
  libproxy-dev libproxy1-plugin-gsettings libproxy1-plugin-webkit
  g++-mingw-w64-x86-64-posix wine wine64 fonts-wine libz-mingw-w64-dev googletest librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
