#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Velquist need, if any is missing.
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev curl
    sqlite3 xvfb xauth imagemagick poppler-utils fonts-dejavu-core fonts-liberation
    qt6-translations-l10n xdotool x11-xserver-utils x11-utils openbox tesseract-ocr tesseract-ocr-rus python3
    clang libclang-rt-14-dev desktop-file-utils appstream
    qt6-multimedia-dev libqt6multimedia6 libopenmpt-dev libopenmpt0 libstemmer-dev libsqlite3-dev
    dpkg-dev file gzip lintian man-db
    python3-gi gir1.2-gtk-3.0 hicolor-icon-theme gtk-update-icon-cache librsvg2-common
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
