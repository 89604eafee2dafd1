#!/usr/bin/env bash
# Installs every Debian package the suite needs to build, run and test.
# Does nothing (and needs no network) when they are all present.
set -euo pipefail

packages=(
  build-essential cmake ccache pkg-config clang
  qtbase5-dev libqt5sql5-sqlite libqt5charts5-dev qtwebengine5-dev
  libqt5serialport5-dev libqt5svg5-dev qtpositioning5-dev qttools5-dev-tools
  liblua5.3-dev zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  tshark iproute2
  xvfb xauth x11-utils
  xz-utils gzip
  iso-codes famfamfam-flag-png breeze-icon-theme librsvg2-bin
  sqlite3 python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages (${missing[*]}); run as root to install them" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
# tshark asks whether non-root users may capture; answer for it.
echo "wireshark-common wireshark-common/install-setuid boolean false" | debconf-set-selections
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
