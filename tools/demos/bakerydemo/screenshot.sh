#!/bin/sh
# Plays the recorded bakery day (tests/fixtures/demo/bakery.dmo) in a window under
# Xvfb and takes two pictures of it: the day in play and the outro with the day's
# accounts. kit_bakerydemo says when ("shot day", "shot outro") and holds that
# frame meanwhile (tools/common/window-shots.sh). Run from the repository root.
#   tools/demos/bakerydemo/screenshot.sh [path of kit_bakerydemo] [out folder]
set -e
program=${1:-build/release/bin/kit_bakerydemo}
out=${2:-tools/demos/bakerydemo}
"$(dirname "$0")/../../common/window-shots.sh" "$program" tests/fixtures/demo/bakery.dmo "$out" \
    day:day.png outro:outro.png
