#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Velquist need, if any is missing.
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config clang-format
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev curl
    sqlite3 xvfb xauth imagemagick poppler-utils fonts-dejavu-core fonts-liberation
    qt6-translations-l10n xdotool x11-xserver-utils x11-utils openbox tesseract-ocr tesseract-ocr-rus python3
    clang desktop-file-utils appstream
    qt6-multimedia-dev libqt6multimedia6 libopenmpt-dev libopenmpt0 libstemmer-dev libsqlite3-dev
    dpkg-dev file gzip lintian man-db
    python3-gi gir1.2-gtk-3.0 hicolor-icon-theme gtk-update-icon-cache librsvg2-common
)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
updated=0

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    echo "Installing: ${missing[*]}"
    if [ "$updated" -eq 0 ]; then
        "${sudo_cmd[@]}" apt-get update -qq
        updated=1
    fi
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

install_missing "${packages[@]}"
# The sanitizer and fuzzer runtimes ship apart from clang, named by its major version (14 on
# Debian 12, newer on later releases): take the one that matches the clang just installed.
clang_major=$(clang -dumpversion | cut -d. -f1)
install_missing "libclang-rt-${clang_major}-dev"
