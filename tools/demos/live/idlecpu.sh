#!/usr/bin/env bash
# What the game costs on its still screens, in a real window and headless: runs
# kit_gameidlecpu on each scene (the main menu, the town map, a paused day of each
# location, each location's map and shop, the trophy room, the high scores, the
# options and a day's accounts), first in a 1024 x 768
# window on an Xvfb display of its own, then with SDL's dummy drivers, and prints
# one line a run with the share of a core, the frames drawn, the loop's waits and
# the machine's load.
# The display is larger than the game (KIT_IDLE_DESKTOP, 1280x1024): on a desktop
# of the game's own size the game goes full screen instead of opening a window.
#
#   tools/demos/live/idlecpu.sh <build folder> [seconds] [scene ...]
# Run it from the repository root. KIT_IDLE_CPUS (default 2-7) names the cores
# the runs are held to (taskset), so that timing on other cores is left alone.
# KIT_IDLE_DAYS, when set, is the number of bakery days before the town map of
# the scene "townafter" (one otherwise; builds before that scene take no --days).
# KIT_IDLE_LOCATION (pizza, boutique), when set, plays that location's days
# instead, the town's player having reached it (the scene "town" too, so that the
# fresh town map is the same player's; builds before it take no --location).
set -u
build=${1:?usage: idlecpu.sh <build folder> [seconds] [scene ...]}
seconds=${2:-5}
shift $(($# >= 2 ? 2 : 1))
scenes=${*:-menu town bakery pizza boutique bookshop collectionshop shop bakerymap pizzamap boutiquemap trophies highscores options accounts}
tool="$build/bin/kit_gameidlecpu"
[ -x "$tool" ] || { echo "no $tool"; exit 1; }
cpus=${KIT_IDLE_CPUS:-2-7}
days=()
[ -n "${KIT_IDLE_DAYS:-}" ] && days=(--days "$KIT_IDLE_DAYS")
[ -n "${KIT_IDLE_LOCATION:-}" ] && days+=(--location "$KIT_IDLE_LOCATION")

scratch=$(mktemp -d)
xvfb=0
trap '[ "$xvfb" -gt 0 ] && kill "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT

# An Xvfb display of our own: on the number asked for (KIT_IDLE_DISPLAY), or on
# the first free one from 150 on.
# shellcheck source=tests/Game/Program/live-lib.sh
source tests/Game/Program/live-lib.sh
start_display "${KIT_IDLE_DESKTOP:-1280x1024}" "${KIT_IDLE_DISPLAY:-150}" "${KIT_IDLE_DISPLAY:-199}"
display=$DISPLAY

status=0
for scene in $scenes; do
    DISPLAY=$display taskset -c "$cpus" "$tool" --window "${days[@]}" "$scene" "$seconds" || status=1
done
for scene in $scenes; do
    env -u DISPLAY taskset -c "$cpus" "$tool" "${days[@]}" "$scene" "$seconds" || status=1
done
exit $status
