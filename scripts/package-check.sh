#!/usr/bin/env bash
# Builds the Debian package from a Release build, checks it with lintian, installs it on this
# machine, uses the installed copy as a user would, then purges it and checks nothing is left.
# Needs root or sudo (it installs and removes the package); scripts/deps.sh provides the tools.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
step() { printf '\n== %s\n' "$*"; }

step "Release build with Debian's hardening flags, tests off"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Debian's flags as a package build gets them; without -g, as the package is stripped anyway.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELQUIST_TESTS=OFF "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-deb -j "$jobs"
rm -f build-deb/velquist_*.deb
(cd build-deb && cpack >/dev/null)
deb=$(ls build-deb/velquist_*.deb)
echo "$deb"

step "lintian"
lintian --fail-on error,warning "$deb"
echo "lintian: no errors, no warnings"

step "Install"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "./$deb" >/dev/null
owned=$(mktemp)
trap 'rm -f "$owned"' EXIT
dpkg -L velquist >"$owned"

step "The installed files"
version=$(/usr/bin/velquist --version)
echo "$version"
# The program's own version is the package's upstream version.
packaged=$(dpkg-query -W -f='${Version}' velquist)
[[ "$version" == "Velquist ${packaged%-*}"$'\n'*"GPL-3.0-or-later"* ]]
/usr/bin/velquist-publish --help >/dev/null
echo "velquist-publish --help: fine"
desktop-file-validate /usr/share/applications/org.velquist.velquist.desktop
appstreamcli validate --pedantic --no-net /usr/share/metainfo/org.velquist.velquist.metainfo.xml
MANPAGER=cat MANWIDTH=80 man velquist | grep "desktop catalogue of Easter eggs" >/dev/null
MANPAGER=cat MANWIDTH=80 man velquist-publish | grep "update server" >/dev/null
echo "man velquist, man velquist-publish: $(man -w velquist velquist-publish | tr '\n' ' ')"
# The icon as a desktop finds it: GTK's lookup in the hicolor theme, its cache refreshed by dpkg's trigger.
/usr/bin/python3 - <<'EOF'
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk

theme = Gtk.IconTheme.new()
theme.set_custom_theme("hicolor")
for size in (16, 24, 32, 48, 64, 128, 256):
    info = theme.lookup_icon("velquist", size, Gtk.IconLookupFlags.NO_SVG)
    found = info and info.get_filename()
    assert found == "/usr/share/icons/hicolor/%dx%d/apps/velquist.png" % (size, size), (size, found)
# Between the drawn sizes the scalable picture is the nearest; it must also render.
info = theme.lookup_icon("velquist", 100, Gtk.IconLookupFlags.FORCE_SVG)
found = info and info.get_filename()
assert found == "/usr/share/icons/hicolor/scalable/apps/velquist.svg", found
picture = info.load_icon()
assert (picture.get_width(), picture.get_height()) == (100, 100), picture
print("icon theme lookup: velquist at 16 to 256 pixels and scalable")
EOF

step "The installed program under Xvfb, a fresh home"
python3 tests/journeys/run.py --program /usr/bin/velquist --artifacts build-deb/journeys installed_package

step "Purge"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get purge -y -qq velquist >/dev/null
left=0
while IFS= read -r path; do
    [ "$path" != "/." ] || continue
    [ -e "$path" ] || [ -L "$path" ] || continue
    # Folders other packages own too (/usr/share/man/man1, the icon theme's) stay, as they should.
    if [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then
        continue
    fi
    echo "left after purge: $path"
    left=1
done <"$owned"
[ "$left" -eq 0 ]
echo "purged: nothing of the package's $(wc -l <"$owned") paths left"
