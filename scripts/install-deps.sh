#!/usr/bin/env bash
# Installs the distribution packages the program needs to build, run and test (only those missing).
set -euo pipefail
PACKAGES=(
  cmake ninja-build g++ ccache lld pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6sql6-sqlite qt6-charts-dev qt6-serialport-dev
  libxlsxwriter-dev libfreexl-dev libzip-dev libsodium-dev libsqlite3-dev zip unzip libcups2-dev zlib1g-dev libjpeg-dev
  fonts-noto-cjk fonts-dejavu-core fonts-dejavu-extra unicode-data poppler-utils xvfb xauth libgl-dev
  qt6-translations-l10n
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
