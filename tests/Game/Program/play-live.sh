#!/usr/bin/env bash
# The game as a person plays it: the real program under its own Xvfb, driven by
# xdotool, checked through the trace the game writes (KIT_GAME_TRACE). A first
# start with a new player through the main menu, the town map and the bakery's
# map into its first day (the intro, the day running with its clock, a customer
# arriving).
#
#   play-live.sh <shoptown> [folder for the traces, logs and pictures]
# Run it from the folder that holds Data/. Needs Xvfb and xdotool.
set -u
program=$(realpath "$1")
keep=${2:-}
scratch=$(mktemp -d)
pid=0
xvfb=0
cleanup() {
    [ "$pid" -gt 0 ] && kill -KILL "$pid" 2>/dev/null
    [ "$xvfb" -gt 0 ] && kill "$xvfb" 2>/dev/null
    if [ -n "$keep" ]; then mkdir -p "$keep" && cp -r "$scratch"/. "$keep"/; fi
    rm -rf "$scratch"
}
trap cleanup EXIT
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done

# A profile of its own: settings, saves and crash reports under the scratch folder.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
unset KIT_DEMO_RECORD KIT_DEMO_PLAY KIT_HEADLESS_SECONDS
mkdir -p "$HOME"

# Waits are generous, as loading on a busy machine is slow, but bounded.
LOAD_WAIT=${KIT_LIVE_LOAD_WAIT:-180}
STEP_WAIT=${KIT_LIVE_STEP_WAIT:-60}
run=first
trace="$scratch/trace-first.txt"

fail() {
    echo "FAIL ($run run): $*"
    [ -n "${window:-}" ] && command -v import >/dev/null && import -window root "$scratch/failure-$run.png" 2>/dev/null
    echo "  trace:"
    sed 's/^/  | /' "$trace" 2>/dev/null | tail -40
    echo "  output:"
    grep -v 'Loading progress' "$scratch/out-$run.txt" 2>/dev/null | tail -20 | sed 's/^/  | /'
    exit 1
}

# The display: the first free number, ready once its socket exists.
start_display() {
    for n in $(seq 90 140); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >"$scratch/xvfb.txt" 2>&1 &
        xvfb=$!
        for _ in $(seq 100); do
            [ -e "/tmp/.X11-unix/X$n" ] && { export DISPLAY=":$n"; return 0; }
            kill -0 "$xvfb" 2>/dev/null || break
            sleep 0.1
        done
        kill "$xvfb" 2>/dev/null
        xvfb=0
    done
    echo "FAIL: no Xvfb display could be started"
    cat "$scratch/xvfb.txt"
    exit 1
}

# Waits until the trace has a line matching the pattern (grep -E), at most $2 s.
await() {
    local pattern=$1 limit=${2:-$STEP_WAIT}
    for _ in $(seq $((limit * 10))); do
        grep -qE "$pattern" "$trace" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for \"$pattern\""
        sleep 0.1
    done
    fail "no \"$pattern\" within $limit s"
}

# A click at a point of the game's 1024 x 768 window, as a person makes it.
click() {
    xdotool mousemove --window "$window" "$1" "$2" || fail "xdotool could not move the mouse"
    sleep 0.3
    xdotool click --window "$window" 1
    sleep 0.5
}

# Clicks until the trace shows the pattern: a screen that has just come may
# still lie under the loading animation's last frames, which take the clicks, as
# they would a person's.
click_until() {
    local pattern=$1 x=$2 y=$3
    for _ in $(seq 12); do
        click "$x" "$y"
        for _ in $(seq 50); do
            grep -qE "$pattern" "$trace" 2>/dev/null && return 0
            kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for \"$pattern\""
            sleep 0.1
        done
    done
    fail "clicks at $x,$y brought no \"$pattern\""
}

start_game() {
    run=$1
    trace="$scratch/trace-$run.txt"
    KIT_GAME_TRACE="$trace" "$program" >"$scratch/out-$run.txt" 2>&1 &
    pid=$!
    window=
    for _ in $(seq $((LOAD_WAIT * 10))); do
        window=$(xdotool search --onlyvisible --name 'Shop Town' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || fail "it ended before its window opened"
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window within $LOAD_WAIT s"
    await 'screen MainMenu' "$LOAD_WAIT"
}

# Waits for the game to end by itself (bounded: a hang, or a crash window that
# waits for an answer, would go on for ever); then the exit code and the crash
# reports.
finish() {
    local code
    for _ in $(seq $((STEP_WAIT * 10))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "it did not end within $STEP_WAIT s"
    wait "$pid"
    code=$?
    pid=0
    [ "$code" -eq 0 ] || fail "exit code $code"
    if [ -n "$(find "$XDG_DATA_HOME" -path '*crash-reports*' -type f 2>/dev/null)" ]; then
        fail "a crash report was written"
    fi
}

# The bakery's first day from its map: Play, the intro's Start, the day running
# (after the first day's lesson) with its clock ticking, a customer arriving.
play_first_day() {
    click_until 'screen Bakery|screen MovieLauncher' 904 738
    await 'screen Bakery' "$LOAD_WAIT"
    await 'dialog IntroDialog shown'
    click_until 'dialog IntroDialog hidden' 512 514
    await 'day running' 120
    await 'customer arrived' 120
    # The clock starts once the lesson is over; two of its marks show it running.
    await 'clock [0-9]+ s left' 120
    local first
    first=$(grep -oE 'clock [0-9]+ s left' "$trace" | head -1)
    await "clock [0-9]+ s left" 30
    for _ in $(seq 200); do
        [ "$(grep -cE 'clock [0-9]+ s left' "$trace")" -ge 2 ] && return 0
        sleep 0.1
    done
    fail "the clock stands at \"$first\""
}

start_display

# --- A first start: a new player, a new game, the town, the bakery's first day.
start_game first
await 'dialog CreatePlayer shown'
sleep 1
xdotool type --window "$window" --delay 60 'Zoe Baker'
click_until 'player Zoe Baker' 402 432
click 512 276            # Play
click_until 'screen MovieLauncher|screen TownScreen' 512 330 # New game
await 'screen TownScreen' "$LOAD_WAIT"
await 'dialog TutorialFirstTimeTownScreen shown'
click_until 'dialog TutorialFirstTimeTownScreen hidden' 345 611 # its first-visit message closed
click_until 'dialog PlayDialog shown' 240 400                     # the bakery
click_until 'dialog ConfirmPlayCompleted shown' 402 428           # Play
click_until 'dialog GameFader shown|screen ProgressScreen' 402 398 # Yes
await 'screen ProgressScreen' "$LOAD_WAIT"
play_first_day
# Not yet: the way out (Menu, Quit, Leave) and a second run stopped by SIGTERM.
kill -KILL "$pid"
wait "$pid" 2>/dev/null
pid=0
echo "The bakery's first day started in a live run: intro, lesson, clock, customers."
