#!/bin/sh
# Shows the crash window of kit_crash under Xvfb and saves a picture of it.
# Needs xvfb-run, xdotool and ImageMagick (import, convert).
#   tools/demos/crash/screenshot.sh [path of kit_crash] [out.png]
set -e
program=${1:-build/release/bin/kit_crash}
out=${2:-tools/demos/crash/example.png}
folder=$(mktemp -d)
xvfb-run -a -s "-screen 0 1024x768x24" sh -c "
    SDL_VIDEODRIVER=x11 '$program' null-write --app --server reports.example:8080 \
        --report-folder '$folder/reports' 2>/dev/null &
    xdotool search --sync --onlyvisible --name '.*' >/dev/null
    sleep 1
    import -window root '$folder/screen.png'
    xdotool key Escape
    wait" || true
convert "$folder/screen.png" -trim +repage "$out"
rm -rf "$folder"
