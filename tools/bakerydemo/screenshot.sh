#!/bin/sh
# Plays the recorded bakery day (tests/fixtures/demo/bakery.dmo) in a window under
# Xvfb and takes two pictures of it: the day in play and the outro with the day's
# accounts. kit_bakerydemo says when ("shot day", "shot outro") and holds that
# frame meanwhile. Run from the repository root. Needs xvfb-run and ImageMagick
# (import). A build with the address sanitizer needs ASAN_OPTIONS=detect_leaks=0.
#   tools/bakerydemo/screenshot.sh [path of kit_bakerydemo] [out folder]
set -e
program=${1:-build/release/bin/kit_bakerydemo}
out=${2:-tools/bakerydemo}
folder=$(mktemp -d)
xvfb-run -a -s "-screen 0 1024x768x24" sh -c "
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy '$program' window tests/fixtures/demo/bakery.dmo \
        > '$folder/log.txt' 2>&1 &
    demo=\$!
    shot() {
        until grep -q \"shot \$1\" '$folder/log.txt'; do
            kill -0 \$demo 2>/dev/null || return 1
            sleep 0.2
        done
        sleep 0.4
        import -window root \"$out/\$1.png\"
        echo \"picture: $out/\$1.png\"
    }
    shot day && shot outro
    kill \$demo" || true
rm -rf "$folder"
