#!/usr/bin/env bash
# What the game costs on its still screens, in a real window and headless: runs
# kit_gameidlecpu on each scene (the main menu, the town map, a paused day of each
# location, a book shop's page), first in a 1024 x 768 window on an Xvfb display
# of its own, then with SDL's dummy drivers, and prints one line a run with the
# share of a core, the frames drawn, the loop's waits and the machine's load.
#
#   tools/demos/live/idlecpu.sh <build folder> [seconds] [scene ...]
# Run it from the repository root. KIT_IDLE_CPUS (default 2-7) names the cores
# the runs are held to (taskset), so that timing on other cores is left alone;
# KIT_IDLE_DISPLAY the Xvfb display number to use (default: the first free from 150).
set -u
build=${1:?usage: idlecpu.sh <build folder> [seconds] [scene ...]}
seconds=${2:-5}
shift $(($# >= 2 ? 2 : 1))
scenes=${*:-menu town bakery pizza boutique bookshop}
tool="$build/bin/kit_gameidlecpu"
[ -x "$tool" ] || { echo "no $tool"; exit 1; }
cpus=${KIT_IDLE_CPUS:-2-7}

scratch=$(mktemp -d)
xvfb=0
trap '[ "$xvfb" -gt 0 ] && kill "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT

# An Xvfb display on the number asked for, or on the first free one from 150 on.
for n in ${KIT_IDLE_DISPLAY:-$(seq 150 199)}; do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.txt" 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        sleep 0.1
    done
    sleep 0.3
    if kill -0 "$xvfb" 2>/dev/null; then
        display=":$n"
        break
    fi
    xvfb=0
done
[ "$xvfb" -gt 0 ] || { echo "no Xvfb display could be started"; cat "$scratch/xvfb.txt"; exit 1; }

status=0
for scene in $scenes; do
    DISPLAY=$display taskset -c "$cpus" "$tool" --window "$scene" "$seconds" || status=1
done
for scene in $scenes; do
    env -u DISPLAY taskset -c "$cpus" "$tool" "$scene" "$seconds" || status=1
done
exit $status
