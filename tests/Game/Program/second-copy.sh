#!/usr/bin/env bash
# Two copies of the game on one save folder, headless (SDL's dummy drivers). The
# first runs on a save of the player "Ann New" and waits at the main menu; a
# second one started meanwhile from another session (its runtime folder another
# one, unset, or a file, as an su, cron or ssh start sees it) must leave by itself
# with its line and exit code 0, having written nothing in the save folder; the
# first then ends with SIGTERM (exit code 0), its save still holding the player.
# Then a lock that cannot be taken (a folder at its name): the game says so and
# runs, and its exit writes no save.
#
#   second-copy.sh <shoptown> <kit_savefile>
# Run it from the folder that holds Data/.
set -u
program=$1
savefile=$2
scratch=$(mktemp -d)
first=0
cleanup() {
    [ "$first" -gt 0 ] && kill -KILL "$first" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Leaks are left to the other tests: a second copy leaves from its start-up, its
# objects unreleased, and the display's libraries are not ours to check.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
unset KIT_DEMO_RECORD KIT_DEMO_PLAY KIT_HEADLESS_SECONDS
# The save folder and file the sample Config.xml names.
saves="$XDG_DATA_HOME/Quillon Games/Shop Town"
save="$saves/SaveSlots.qz"
mkdir -p "$HOME" "$saves"

fail() {
    echo "FAIL: $*"
    for out in "$scratch"/out-*.txt; do
        echo "  $(basename "$out"):"
        grep -v 'Loading progress' "$out" | tail -15 | sed 's/^/  | /'
    done
    exit 1
}

# What the save folder holds, byte for byte, and when each file was written (a
# save of the same bytes is a write too).
save_folder() { (cd "$saves" && find . -type f -printf '%p %T@ ' -exec md5sum {} \; | sort); }

# start_first <name> <trace>: the game in the background, up to its main menu.
start_first() {
    local trace=$2
    XDG_RUNTIME_DIR="$scratch/run-first" KIT_GAME_TRACE="$trace" "$program" >"$scratch/out-$1.txt" 2>&1 &
    first=$!
    for _ in $(seq 2400); do
        grep -q '^update [0-9]*: screen MainMenu' "$trace" 2>/dev/null && return 0
        kill -0 "$first" 2>/dev/null || fail "$1: it ended before its main menu"
        sleep 0.1
    done
    fail "$1: no main menu within 240 s"
}

# stop_first <name>: SIGTERM, and the game's own end with exit code 0.
stop_first() {
    local code
    kill -TERM "$first"
    for _ in $(seq 1200); do
        kill -0 "$first" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$first" 2>/dev/null && fail "$1: still running 120 s after SIGTERM"
    wait "$first"
    code=$?
    first=0
    [ "$code" -eq 0 ] || fail "$1: exit code $code after SIGTERM"
}

# second_copy <name> <runtime folder, or "unset">: a second start on the same
# saves, which must leave by itself.
second_copy() {
    local name=$1 runtime=$2 code before
    before=$(save_folder)
    if [ "$runtime" = unset ]; then
        env -u XDG_RUNTIME_DIR timeout 120 "$program" >"$scratch/out-$name.txt" 2>&1
    else
        XDG_RUNTIME_DIR="$runtime" timeout 120 "$program" >"$scratch/out-$name.txt" 2>&1
    fi
    code=$?
    [ "$code" -eq 0 ] || fail "$name: exit code $code, not 0"
    grep -q 'is already running' "$scratch/out-$name.txt" || fail "$name: no line that the game is already running"
    [ "$(save_folder)" = "$before" ] || fail "$name: the save folder changed"
    kill -0 "$first" 2>/dev/null || fail "$name: the first copy has ended"
}

plain="$scratch/ann.xml"
{
    echo '<PlayerManagerDocument currentPlayer="Ann New">'
    echo '  <Players><Player name="Ann New"><Settings ID="-1" points="40" curLocationID="0" curSubLevelID="1" /></Player></Players>'
    echo '</PlayerManagerDocument>'
} >"$plain"
"$savefile" write "$plain" "$save" >"$scratch/out-savefile.txt" 2>&1 || fail "kit_savefile did not write the save"

start_first first "$scratch/trace-first.txt"
mkdir -p "$scratch/run-other"
: >"$scratch/run-file"
second_copy other-session "$scratch/run-other"
second_copy no-session unset
second_copy runtime-a-file "$scratch/run-file"
stop_first first
"$savefile" show "$save" >"$scratch/read.txt" 2>&1 || fail "kit_savefile could not show the save"
grep -q 'Player name="Ann New"' "$scratch/read.txt" || fail "the save no longer holds Ann New"

# A folder where the lock file goes: told, played, nothing saved.
rm -f "$save.lock"
mkdir "$save.lock"
before=$(save_folder)
start_first unlocked "$scratch/trace-unlocked.txt"
stop_first unlocked
grep -q "Instance lock: $save.lock cannot be taken (it is a folder)" "$scratch/out-unlocked.txt" ||
    fail "unlocked: no line that the lock cannot be taken"
grep -q 'nothing will be saved' "$scratch/out-unlocked.txt" || fail "unlocked: the player was not told"
[ "$(save_folder)" = "$before" ] || fail "unlocked: the save folder changed"

echo "Second copies with another runtime folder, none and a file left with exit code 0 and wrote nothing;" \
    "the first kept its player; a lock that cannot be taken was told and nothing was saved."
