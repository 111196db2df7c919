#!/bin/sh
# Shows the sample street in a window under Xvfb and takes its picture after the
# mouse has crossed it (the mouse trail behind it). Run from the repository root. Needs xvfb-run, xdotool and
# ImageMagick (import). A build with the address sanitizer needs
# ASAN_OPTIONS=detect_leaks=0 (the X libraries leave a few bytes behind).
#   tools/demos/streetdemo/screenshot.sh [path of kit_streetdemo] [out.png]
set -e
program=${1:-build/release/bin/kit_streetdemo}
out=${2:-tools/demos/streetdemo/screenshot.png}
folder=$(mktemp -d)
xvfb-run -a -s "-screen 0 1024x768x24" sh -c "
    XDG_CONFIG_HOME='$folder/config' XDG_DATA_HOME='$folder/data' SDL_VIDEODRIVER=x11 \
    SDL_AUDIODRIVER=dummy '$program' > '$folder/log.txt' 2>&1 &
    demo=\$!
    sleep 6
    xdotool mousemove 200 500 sleep 0.2 mousemove 400 450 sleep 0.2 mousemove 600 420 sleep 0.2 mousemove 700 400
    sleep 0.3
    import -window root '$out'
    kill \$demo" || true
rm -rf "$folder"
test -s "$out" && echo "picture: $out"
