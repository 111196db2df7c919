#!/usr/bin/env bash
# The real game with files that are not files, or far too large, where it reads
# its settings, its save and its data, as a player whose folders were tampered
# with would meet them: for each case a fresh home and a copy of Data/, a first
# start (a new player, Play, New game, the intro skipped with Escape) to the town
# map, and SIGTERM there, on an Xvfb display of its own. Prints, for each case,
# the seconds from the start to the main menu and from the New game click to the
# town map, the seconds SIGTERM took to end the game, its peak memory
# (/usr/bin/time -v) and the log's line about the file; fails when the town map
# does not come, the game does not end on SIGTERM with exit code 0, or a
# temporary file is left beside the save.
#
#   tools/demos/live/hostile-files.sh <shoptown> [display number] [cases: a grep pattern]
#
# The cases: settings.ini as a pipe, as a link to /dev/zero and holding a volume
# of 4294967295; the save file as a pipe and as a sparse file of 1.9 GB (held and
# told in a message box at the start, answered No: the game ends without writing);
# intro.json, theme.ogg and Strings.xml as sparse files of 1.9 GB; theme.ogg as a
# pipe; beside them the sample data.
set -u
root="$(cd "$(dirname "$0")/../../.." && pwd)"
# shellcheck source=tests/Game/Program/live-lib.sh
source "$root/tests/Game/Program/live-lib.sh"
game=$(realpath "$1")
live_setup "$game"
# The sanitizer build's display libraries leak, which is not ours to check.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
start_display 1280x800 "${2:-91}" "${2:-141}"
command -v /usr/bin/time >/dev/null || { echo "FAIL: /usr/bin/time is missing"; exit 1; }

# The game started through /usr/bin/time, its figures written beside the trace.
program="$scratch/timed.sh"
printf '#!/bin/sh\nexec /usr/bin/time -v -o "$KIT_TIME_FILE" "%s" "$@"\n' "$game" >"$program"
chmod +x "$program"
# A failing run leaves the game under /usr/bin/time: it goes with the wrapper.
trap '[ "$pid" -gt 0 ] && pkill -KILL -P "$pid"; live_cleanup' EXIT

settings_folder() { echo "$XDG_CONFIG_HOME/quillon-games/shop-town"; }
save_folder() { echo "$XDG_DATA_HOME/Quillon Games/Shop Town"; }

# make_case <name>: the hostile file of the case, in the fresh home or the data copy.
make_case() {
    local settings save
    settings="$(settings_folder)/settings.ini"
    save="$(save_folder)/SaveSlots.qz"
    mkdir -p "$(settings_folder)" "$(save_folder)"
    case $1 in
    settings-pipe) mkfifo "$settings" ;;
    settings-dev-zero) ln -s /dev/zero "$settings" ;;
    settings-volume) printf 'MusicVolume=dword:4294967295\nSfxVolume=dword:50\n' >"$settings" ;;
    save-pipe) mkfifo "$save" ;;
    save-1.9gb) truncate -s 1900M "$save" ;;
    intro-1.9gb) truncate -s 1900M Data/Movies/intro.json ;;
    theme-1.9gb) truncate -s 1900M Data/Music/theme.ogg ;;
    theme-pipe) rm Data/Music/theme.ogg && mkfifo Data/Music/theme.ogg ;;
    strings-1.9gb) truncate -s 1900M Data/Resources/Strings.xml ;;
    esac
}

# The desktop box the game shows (see damaged-town.sh; the held save's is titled
# "Shop Town: saved games"), answered with Return.
message_box() {
    xwininfo -root -tree 2>/dev/null | awk '/"Shop Town(: saved games)?": \(\)/ { print $1; exit }'
}
answer_box() {
    local box='' deadline=$((SECONDS + STEP_WAIT))
    while [ -z "$box" ]; do
        [ "$SECONDS" -le "$deadline" ] || fail "no message box within $STEP_WAIT s"
        alive || fail "the game ended while waiting for the message box"
        box=$(message_box)
        [ -n "$box" ] || sleep 0.2
    done
    while alive && [ "$(message_box)" = "$box" ]; do
        [ "$SECONDS" -le "$deadline" ] || fail "the message box did not go within $STEP_WAIT s"
        xdotool windowfocus --sync "$box" 2>/dev/null
        xdotool key Return
        sleep 0.5
    done
}

# run_case <name>
run_case() {
    local name=$1 data="$scratch/play-$1" started menu town ended line peak
    rm -rf "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$data"
    mkdir -p "$HOME" "$data"
    cp -r "$root/Data" "$data/Data"
    cd "$data" || fail "no folder $data"
    make_case "$name"
    export KIT_TIME_FILE="$scratch/time-$name.txt"
    started=$(date +%s.%N)
    if [ "$name" = save-1.9gb ]; then
        # Held at the start: told in a box whose default answer, No, leaves the
        # game without writing anything.
        run=$name
        trace="$scratch/trace-$run.txt"
        seen=0
        KIT_GAME_TRACE="$trace" "$program" >"$scratch/out-$run.txt" 2>&1 &
        pid=$!
        answer_box
        menu=$(echo "$(date +%s.%N) - $started" | bc)
        finish
        town="-"
        ended="-"
        [ "$(stat -c %s "$(save_folder)/SaveSlots.qz")" -eq $((1900 << 20)) ] || fail "the held save was changed"
    else
        start_game "$name"
        menu=$(echo "$(date +%s.%N) - $started" | bc)
        await 'dialog CreatePlayer shown'
        click 512 330
        xdotool type --window "$window" --delay 60 'Zoe Baker'
        click_until 'player Zoe Baker' 402 432
        click_until 'layer PlayMenu' 512 276
        local clicked
        clicked=$(date +%s.%N)
        click_until 'loading a screen|screen (MovieLauncher|TownScreen)' 512 330 # New game
        if [ "$name" != intro-1.9gb ]; then
            sed -n "${seen}p" "$trace" | grep -q 'screen MovieLauncher$' || await 'screen MovieLauncher' "$LOAD_WAIT"
            sleep 1
            xdotool key --window "$window" Escape
        fi
        await 'screen TownScreen' "$LOAD_WAIT"
        town=$(printf '%.1f' "$(echo "$(date +%s.%N) - $clicked" | bc)")
        # SIGTERM to the game itself (the child of /usr/bin/time), which then
        # writes its figures; the game saves on the way out.
        local stopping
        stopping=$(date +%s.%N)
        pkill -TERM -P "$pid"
        finish
        ended=$(printf '%.1f' "$(echo "$(date +%s.%N) - $stopping" | bc)")
        [ -z "$(find "$(save_folder)" -name '*.tmp*')" ] || fail "a temporary file is left: $(ls -a "$(save_folder)")"
        [ -f "$(save_folder)/SaveSlots.qz" ] || fail "no save was written"
    fi
    cd "$root" || fail "no folder $root"
    peak=$(awk -F': ' '/Maximum resident set size/ { printf "%d", $2 / 1024 }' "$KIT_TIME_FILE")
    line=$(grep -a -m1 -E 'is not read|not between|cannot be played|is skipped' "$scratch/out-$name.txt" || echo '(no line)')
    printf '%-18s menu %5.1f s  town %5s s  SIGTERM %5s s  %5s MiB  %s\n' "$name" "$menu" "$town" "$ended" \
        "$peak" "${line:0:160}"
}

echo "Load: $(cut -d' ' -f1-3 /proc/loadavg)"
only=${3:-.}
for name in sample settings-pipe settings-dev-zero settings-volume save-pipe save-1.9gb intro-1.9gb \
    theme-1.9gb theme-pipe strings-1.9gb; do
    echo "$name" | grep -q -E "$only" && run_case "$name"
done
echo "Load: $(cut -d' ' -f1-3 /proc/loadavg)"
