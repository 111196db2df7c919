#!/usr/bin/env bash
# The game without a display to open its window on: a video driver that does not
# exist, and the X11 driver with a display that does not exist. Each run must say
# that its window cannot be made and why, end by itself with the fatal exit code
# (1) and leave no crash report.
#
#   no-video.sh <shoptown>
# Run it from the folder that holds Data/.
set -u
program=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0

# A display number no server holds (neither socket nor lock).
absent=900
while [ -e "/tmp/.X11-unix/X$absent" ] || [ -e "/tmp/.X$absent-lock" ]; do
    absent=$((absent + 1))
done

# run <name> <expected reason> <environment...>
run() {
    local name=$1 reason=$2 code
    shift 2
    rm -rf "${scratch:?}/home"
    mkdir -p "$scratch/home"
    # Leaks are left to the other tests: the display's libraries are not ours to check.
    env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/config" XDG_DATA_HOME="$scratch/home/data" \
        XDG_CACHE_HOME="$scratch/home/cache" SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
        "$@" timeout 120 "$program" >"$scratch/out.txt" 2>&1
    code=$?
    if [ "$code" -ne 1 ]; then
        echo "FAIL ($name): exit code $code, not 1"
        status=1
    fi
    if ! grep -q "Window: cannot be made (SDL video: $reason not available); the game ends" "$scratch/out.txt"; then
        echo "FAIL ($name): no message that the window cannot be made"
        status=1
    fi
    if [ -n "$(find "$scratch/home" -path '*crash-reports*' -type f)" ]; then
        echo "FAIL ($name): a crash report was written"
        status=1
    fi
    [ "$status" -eq 0 ] || sed 's/^/  | /' "$scratch/out.txt" | grep -v 'Loading progress' | tail -20
}

run "no such video driver" no-such-driver SDL_VIDEODRIVER=no-such-driver
run "no such display" x11 SDL_VIDEODRIVER=x11 DISPLAY=":$absent"
[ "$status" -eq 0 ] && echo "Both runs without a display said so and ended with exit code 1, no crash report."
exit "$status"
