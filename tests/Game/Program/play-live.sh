#!/usr/bin/env bash
# The game as a person plays it: the real program under its own Xvfb, driven by
# xdotool, checked through the trace the game writes (KIT_GAME_TRACE). A first
# start with a new player through the main menu, the town map and the bakery's
# map into its first day (the intro, the day running, a customer arriving, the
# clock ticking once the lessons are over), left through Menu, Quit and Leave;
# then a second start that finds the saved player, goes back through Continue to
# the bakery's day and is stopped by SIGTERM while the day runs. Each run must
# end by itself with exit code 0 and leave no crash report.
#
#   play-live.sh <shoptown> [folder for the traces, logs and pictures]
# Run it from the folder that holds Data/. Needs Xvfb and xdotool.
#
# Every step waits on the trace, never on the clock alone: the waits are
# generous, as loading on a busy two-core machine is slow, but bounded
# (KIT_LIVE_LOAD_WAIT, KIT_LIVE_STEP_WAIT, KIT_LIVE_DAY_WAIT, in seconds).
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

LOAD_WAIT=${KIT_LIVE_LOAD_WAIT:-240}
STEP_WAIT=${KIT_LIVE_STEP_WAIT:-90}
DAY_WAIT=${KIT_LIVE_DAY_WAIT:-300}
run=first
trace="$scratch/trace-first.txt"
steps="$scratch/steps.txt"
# The trace lines already matched: each wait looks only at the lines after the
# last match, so that a line of an earlier screen never answers a later step.
seen=0

step() { echo "[$SECONDS s, $run run] $*" >>"$steps"; }

fail() {
    echo "FAIL ($run run, after $SECONDS s): $*"
    [ -n "${window:-}" ] && command -v import >/dev/null && import -window root "$scratch/failure-$run.png" 2>/dev/null
    echo "  steps:"
    tail -12 "$steps" 2>/dev/null | sed 's/^/  | /'
    echo "  trace:"
    tail -40 "$trace" 2>/dev/null | sed 's/^/  | /'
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

alive() { kill -0 "$pid" 2>/dev/null; }

# The number of the first trace line after the seen ones that matches the
# pattern (an extended regular expression); empty when none does yet.
match() {
    awk -v from="$seen" -v pattern="$1" 'NR > from && $0 ~ pattern { print NR; exit }' "$trace" 2>/dev/null
}

# Checks once for the pattern; a match becomes the last line seen.
found() {
    local line
    line=$(match "$1")
    [ -n "$line" ] || return 1
    seen=$line
}

# Waits until a new trace line matches the pattern, at most $2 seconds.
await() {
    local pattern=$1 limit=${2:-$STEP_WAIT}
    local deadline=$((SECONDS + limit))
    step "waiting for \"$pattern\""
    while [ "$SECONDS" -le "$deadline" ]; do
        found "$pattern" && return 0
        alive || fail "the game ended while waiting for \"$pattern\""
        sleep 0.1
    done
    fail "no \"$pattern\" within $limit s"
}

# A click at a point of the game's 1024 x 768 window, as a person makes it.
click() {
    xdotool mousemove --window "$window" "$1" "$2" || fail "xdotool could not move the mouse"
    sleep 0.3
    xdotool click --window "$window" 1
}

# Clicks until the trace shows the pattern, every few seconds: a control that
# has just come may still be sliding in, or lie under a fading screen, and take
# no click yet, as it would take none of a person's.
click_until() {
    local pattern=$1 x=$2 y=$3
    local deadline=$((SECONDS + STEP_WAIT))
    step "clicking $x,$y for \"$pattern\""
    while [ "$SECONDS" -le "$deadline" ]; do
        click "$x" "$y"
        for _ in $(seq 40); do
            found "$pattern" && return 0
            alive || fail "the game ended while waiting for \"$pattern\""
            sleep 0.1
        done
    done
    fail "clicks at $x,$y brought no \"$pattern\" within $STEP_WAIT s"
}

start_game() {
    run=$1
    trace="$scratch/trace-$run.txt"
    seen=0
    step "starting $program"
    KIT_GAME_TRACE="$trace" "$program" >"$scratch/out-$run.txt" 2>&1 &
    pid=$!
    window=
    local deadline=$((SECONDS + LOAD_WAIT))
    while [ -z "$window" ] && [ "$SECONDS" -le "$deadline" ]; do
        window=$(xdotool search --onlyvisible --name 'Shop Town' 2>/dev/null | head -1)
        alive || fail "it ended before its window opened"
        [ -n "$window" ] || sleep 0.2
    done
    [ -n "$window" ] || fail "no window within $LOAD_WAIT s"
    await 'screen MainMenu' "$LOAD_WAIT"
}

# Waits for the game to end by itself (bounded: a hang, or a crash window that
# waits for an answer, would go on for ever); then the exit code and the crash
# reports.
finish() {
    local code deadline=$((SECONDS + STEP_WAIT))
    step "waiting for the end"
    while alive && [ "$SECONDS" -le "$deadline" ]; do
        sleep 0.1
    done
    alive && fail "it did not end within $STEP_WAIT s"
    wait "$pid"
    code=$?
    pid=0
    [ "$code" -eq 0 ] || fail "exit code $code"
    if [ -n "$(find "$XDG_DATA_HOME" -path '*crash-reports*' -type f 2>/dev/null)" ]; then
        fail "a crash report was written"
    fi
    step "ended with exit code 0"
}

# The bakery's first day from its map: Play, the intro's Start, the day running
# (its first lesson shown) and a customer arriving.
play_first_day() {
    click_until 'loading a screen|screen (Bakery|MovieLauncher)' 904 738 # Play
    await 'screen Bakery' "$LOAD_WAIT"
    await 'dialog IntroDialog shown'
    click_until 'dialog IntroDialog hidden' 512 514 # Start
    await 'day running' "$DAY_WAIT"
    await 'customer arrived' "$DAY_WAIT"
}

# The clock starts once the first day's lessons are over; two of its marks show
# it running.
await_clock() {
    await 'clock [0-9]+ s left' "$DAY_WAIT"
    await 'clock [0-9]+ s left'
}

# The way out as a person takes it: Menu, Quit, and Leave on the question; the
# game then ends by itself.
leave() {
    click_until 'dialog MenuDialog shown' 904 729      # Menu
    click_until 'dialog ExitDialogShure shown' 512 487 # Quit
    local deadline=$((SECONDS + STEP_WAIT))
    step "clicking Leave"
    while alive && [ "$SECONDS" -le "$deadline" ]; do
        click 412 450 # Leave
        for _ in $(seq 50); do
            alive || break
            sleep 0.1
        done
    done
    finish
}

start_display

# --- A first start: a new player, a new game, the town, the bakery's first day.
start_game first
await 'dialog CreatePlayer shown'
click 512 330 # into the name field
xdotool type --window "$window" --delay 60 'Zoe Baker'
click_until 'player Zoe Baker' 402 432                           # OK
click_until 'layer PlayMenu' 512 276                             # Play
click_until 'loading a screen|screen (MovieLauncher|TownScreen)' 512 330 # New game
await 'screen TownScreen' "$LOAD_WAIT"
await 'dialog TutorialFirstTimeTownScreen shown'
click_until 'dialog TutorialFirstTimeTownScreen hidden' 345 611  # its first-visit message closed
click_until 'dialog PlayDialog shown' 240 400                    # the bakery
click_until 'dialog ConfirmPlayCompleted shown' 402 428          # Play
click_until 'dialog ConfirmPlayCompleted hidden' 402 398        # Yes
await 'screen ProgressScreen' "$LOAD_WAIT"
play_first_day
await_clock
leave
save=$(find "$XDG_DATA_HOME" -name 'SaveSlots.qz' -type f | head -1)
[ -n "$save" ] || fail "no save file was written"

# --- A second start: the saved player is back; the bakery's map through Play and
# Continue, its day, and SIGTERM while the day runs.
start_game second
await 'player Zoe Baker'
click_until 'layer PlayMenu' 512 276                             # Play
click_until 'loading a screen|screen (MovieLauncher|ProgressScreen)' 512 276 # Continue
await 'screen ProgressScreen' "$LOAD_WAIT"
play_first_day
step "SIGTERM"
kill -TERM "$pid"
finish
echo "The bakery's first day came in both live runs (after $SECONDS s); each ended with exit code 0 and no crash report."
