#!/usr/bin/env bash
# The game under a file-size limit (ulimit -f), headless (SDL's dummy drivers), on
# a save of eight players larger than the limit. The limit's signal once ended the
# game (exit code 153) at its first write or in the exit's save, without a word,
# leaving temporary files behind. Every run must end by itself with exit code 0,
# its save as it was, no temporary file and no crash report anywhere, and say why
# what it could not write was not written:
#   - nothing may be written: the settings and the save are told;
#   - 1,000 bytes: the settings fit, the save and the recorded demo are told;
#   - 500 bytes, with the game's output going straight to a file: the log stops
#     at the limit and the game goes on.
#
#   file-size-limit.sh <shoptown> <kit_savefile>
# Run it from the folder that holds Data/.
set -u
program=$1
savefile=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/run" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# A sanitizer's report goes to a file of its own (its start within the limit): the
# game's output may be a file that the limit has already filled.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:log_path="$scratch/sanitizer"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}:log_path=$scratch/sanitizer"
unset KIT_DEMO_RECORD KIT_DEMO_PLAY KIT_GAME_TRACE KIT_FILES_READ
saves="$XDG_DATA_HOME/Quillon Games/Shop Town"
save="$saves/SaveSlots.qz"
mkdir -p "$HOME" "$saves" "$XDG_RUNTIME_DIR"
status=0
name=

fail() {
    echo "FAIL ($name): $*"
    status=1
}

# Eight players, each with days of their own: a save of a few kilobytes, as a
# family's save grows to (the numbers differ, so that it does not pack small).
plain="$scratch/players.xml"
RANDOM=127
{
    echo '<PlayerManagerDocument currentPlayer="Player 1">'
    echo '  <Players>'
    for player in 1 2 3 4 5 6 7 8; do
        echo "    <Player name=\"Player $player\"><Settings ID=\"-1\" points=\"$RANDOM\" curLocationID=\"0\" curSubLevelID=\"1\">"
        echo "      <Location ID=\"0\" Money=\"$RANDOM\">"
        for day in $(seq 12); do
            echo "        <Sublevel ID=\"$day\" MoneyEarned=\"$RANDOM\" PointsEarned=\"$RANDOM\"><ShopExpences MoneySpend=\"$RANDOM\" MoneyGet=\"$RANDOM\" /></Sublevel>"
        done
        echo '      </Location>'
        echo '    </Settings></Player>'
    done
    echo '  </Players>'
    echo '</PlayerManagerDocument>'
} >"$plain"
"$savefile" write "$plain" "$save" >"$scratch/savefile.txt" 2>&1 || { cat "$scratch/savefile.txt"; exit 1; }
size=$(stat -c %s "$save")
[ "$size" -gt 2000 ] || { echo "FAIL: the save is only $size bytes, not larger than every limit"; exit 1; }
before=$(ls -l --time-style=+%s.%N "$save" && md5sum <"$save")

# run <name> <limit in bytes> <output: pipe or file> [environment...]: the game for
# a few seconds under the limit; its output in $out.
run() {
    local limit=$2 to=$3 code
    name=$1
    shift 3
    out="$scratch/out-$name.txt"
    rm -rf "$XDG_CONFIG_HOME"
    if [ "$to" = pipe ]; then
        # The output passes through cat, which has no limit of its own.
        env "$@" KIT_HEADLESS_SECONDS=4 timeout 300 prlimit --fsize="$limit" "$program" 2>&1 | cat >"$out"
        code=${PIPESTATUS[0]}
    else
        env "$@" KIT_HEADLESS_SECONDS=4 timeout 300 prlimit --fsize="$limit" "$program" >"$out" 2>&1
        code=$?
    fi
    [ "$code" -eq 0 ] || fail "exit code $code, not 0"
    [ "$(ls -l --time-style=+%s.%N "$save" && md5sum <"$save")" = "$before" ] || fail "the save was changed"
    [ -z "$(find "$scratch" -name '*.tmp*')" ] || fail "temporary files were left: $(find "$scratch" -name '*.tmp*')"
    [ -z "$(find "$scratch" -path '*crash-reports*' -type f)" ] || fail "a crash report was written"
}

# told <text>: the run's output has a line with the text.
told() {
    grep -qF -- "$1" "$out" || fail "no line: $1"
}

why() { echo "File too large: the file-size limit (ulimit -f) is $1 bytes"; }

run nothing 0 pipe
told "Settings: $XDG_CONFIG_HOME/quillon-games/shop-town/settings.ini cannot be written ($(why 0))"
told "Save file: could not write $save ($(why 0))"

run "1,000 bytes" 1000 pipe KIT_DEMO_RECORD="$scratch/run.dmo"
[ -s "$XDG_CONFIG_HOME/quillon-games/shop-town/settings.ini" ] || fail "the settings, which fit, were not written"
told "Save file: could not write $save ($(why 1000))"
told "Demo: $scratch/run.dmo cannot be written ($(why 1000)); this recording is not kept"
[ ! -e "$scratch/run.dmo" ] || fail "a demo was written"

run "500 bytes, the output in a file" 500 file
[ "$(stat -c %s "$out")" -le 500 ] || fail "the output file is larger than the limit"

[ "$status" -eq 0 ] && echo "Under file-size limits of 0, 1,000 and 500 bytes the game ended with exit code 0," \
    "its save ($size bytes) as it was and no temporary file left, and said why the settings, the save and the" \
    "demo were not written."
if [ "$status" -ne 0 ]; then
    for out in "$scratch"/out-*.txt "$scratch"/sanitizer*; do
        [ -e "$out" ] || continue
        echo "  $(basename "$out"):"
        grep -v 'Loading progress' "$out" | tail -15 | sed 's/^/  | /'
    done
fi
exit "$status"
