#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the compatibility checks need.
# Idempotent: apt-get skips what is already installed.
set -euo pipefail
PKGS="build-essential cmake ninja-build ccache lld pkg-config qt6-base-dev libzip-dev libcurl4-openssl-dev
      libgtest-dev libgmock-dev libbenchmark-dev libxlsxwriter-dev libsodium-dev
      python3 python3-dbfread python3-dbf libdbd-xbase-perl xvfb xauth openbox x11-utils x11-xserver-utils
      bindfs fuse3
      ledger hledger poppler-utils"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
