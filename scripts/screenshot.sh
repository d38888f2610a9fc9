#!/usr/bin/env bash
# Makes docs/main-window.png: the main window over the starter catalogue with an entry shown, under
# a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELQUIST_TESTS=OFF >/dev/null
cmake --build build --target velquist velquist_starter

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# The catalogue and pictures a first start copies, without the first start's warning in the way;
# the partner banner hidden (adds=1) so that the entry's text shows whole.
cp build/starter/Velquist.dat "$data/"
cp -r build/starter/ScreenShots "$data/"
printf '[Main]\r\nSplashScreen=0\r\nRunCount=7\r\nadds=1\r\n' > "$data/Options.ini"

out="$PWD/docs/main-window.png"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
    build/velquist --data-dir '$data' &
    pid=\$!
    sleep 3
    # The window is centred on the 1024 x 768 screen; there is no window manager to frame it.
    # A click into the search box and the first letters of a title select it and show its text.
    xdotool mousemove 287 125 click 1
    xdotool type --delay 80 Excel
    sleep 1
    import -window root -crop 721x551+151+108 +repage '$out'
    kill \$pid
"
echo "wrote $out"
