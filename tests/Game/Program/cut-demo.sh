#!/usr/bin/env bash
# The game replaying a demo file cut short (KIT_DEMO_PLAY), headless (SDL's dummy
# drivers), over a good save of four days. A recorded run of a second reads
# its settings and the save at its start; the replay hands back what the demo file
# holds of those reads. Cut short, the file no longer holds them: the replay must
# end at the read with exit code 1 and a line naming the demo file, the update and
# what is missing, before the game acts on the read. The game once took the save
# for unreadable there ("cannot be read (Input/output error) and has no readable
# backup"), offered to start afresh and moved the good save aside. Each cut must
# leave the save folder as it was, byte for byte, with nothing moved aside, and no
# line may call a save unreadable or damaged:
#   - at 1,000 bytes: inside the save's read;
#   - inside the file's header: the file is refused by name at the start;
#   - inside a settings read, the first thing the run reads;
#   - inside the read of the save's backup (a run recorded over a damaged save);
# and recording over a cut demo file reads nothing of it; the whole recording
# replays without leaving it.
#
#   cut-demo.sh <shoptown> <kit_savefile>
# Run it from the folder that holds Data/.
set -u
program=$1
savefile=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/run" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset KIT_DEMO_RECORD KIT_DEMO_PLAY KIT_GAME_TRACE KIT_FILES_READ KIT_DEMO_FAST_FORWARD
saves="$XDG_DATA_HOME/Quillon Games/Shop Town"
save="$saves/SaveSlots.qz"
mkdir -p "$HOME" "$saves" "$XDG_RUNTIME_DIR"
status=0
name=

fail() {
    echo "FAIL ($name): $*"
    status=1
}

# What the save folder holds, byte for byte (a file moved aside shows as a new name).
save_folder() { (cd "$saves" && find . -type f ! -name '*.lock' -exec md5sum {} \; | sort -k2); }

# run <name> <seconds> [environment...]: the game headless; its output in $out,
# its exit code in $code.
run() {
    name=$1
    local seconds=$2
    shift 2
    out="$scratch/out-${name// /-}.txt"
    env "$@" KIT_HEADLESS_SECONDS="$seconds" timeout 300 "$program" >"$out" 2>&1
    code=$?
}

# The little-endian number of 2 or 4 bytes at an offset of a file.
number_at() { od -An -tu"$3" --endian=little -j "$2" -N"$3" "$1" | tr -d ' '; }

# The demo file's header: the fields before the record stream.
header_length() {
    local text markers
    text=$(number_at "$1" 12 2)
    markers=$(number_at "$1" $((14 + text)) 4)
    echo $((22 + text + markers))
}

# A good save: one player who has won the first four days of the bakery.
plain="$scratch/players.xml"
{
    echo '<PlayerManagerDocument currentPlayer="Ann Baker">'
    echo '  <Players>'
    echo '    <Player name="Ann Baker"><Settings ID="-1" points="1840" curLocationID="0" curSubLevelID="5">'
    echo '      <Location ID="0" Money="2315">'
    for day in 1 2 3 4; do
        echo "        <Sublevel ID=\"$day\" MoneyEarned=\"$((day * 431 + 17))\" PointsEarned=\"$((day * 97 + 3))\"><ShopExpences MoneySpend=\"$((day * 53))\" MoneyGet=\"$((day * 211))\" /></Sublevel>"
    done
    echo '      </Location>'
    echo '    </Settings></Player>'
    echo '  </Players>'
    echo '</PlayerManagerDocument>'
} >"$plain"
"$savefile" write "$plain" "$save" >"$scratch/savefile.txt" 2>&1 || { cat "$scratch/savefile.txt"; exit 1; }

# A first run writes the settings, so that the recording reads each of them.
run "first run" 2
[ "$code" -eq 0 ] || fail "exit code $code, not 0"
# The game reads its settings and the save as it starts, before the run's time is
# counted: a second records them, and few screen switches (each one a checkpoint in
# the demo's header, which grows with them).
demo="$scratch/run.dmo"
run "recording" 1 KIT_DEMO_RECORD="$demo"
[ "$code" -eq 0 ] || fail "exit code $code, not 0"
[ -s "$demo" ] || { echo "FAIL: the recording wrote no demo file"; cat "$out"; exit 1; }
header=$(header_length "$demo")
[ "$header" -lt 900 ] || fail "the demo's header is $header bytes long: a cut at 1,000 bytes falls outside the save's read"

# replay_cut <name> <bytes> <told>: the demo's first bytes replayed; the run must
# end with exit code 1 and the line, and leave the save folder as it was.
replay_cut() {
    local bytes=$2 told=$3 before
    local cut="$scratch/cut.dmo"
    head -c "$bytes" "$demo" >"$cut"
    before=$(save_folder)
    run "$1" 3 KIT_DEMO_PLAY="$cut"
    [ "$code" -eq 1 ] || fail "exit code $code, not 1"
    grep -qF -- "${told//@DEMO@/$cut}" "$out" || fail "no line: ${told//@DEMO@/$cut}"
    ! grep -qiE 'cannot be read|unreadable|is damaged|start afresh' "$out" ||
        fail "a save is told as damaged: $(grep -iE 'cannot be read|unreadable|is damaged|start afresh' "$out" | head -2)"
    [ "$(save_folder)" = "$before" ] || fail "the save folder changed: $(diff <(echo "$before") <(save_folder) | tail -4)"
    [ -z "$(find "$scratch" -path '*crash-reports*' -type f)" ] || fail "a crash report was written"
}

left="Demo: this replay left its recording at update 0: the demo file @DEMO@ is cut short: it ends inside"
replay_cut "1,000 bytes" 1000 "$left the recording's file read at update 0 (a read of $save): of its"
replay_cut "inside the header" $((header - 3)) "Demo file @DEMO@ is not played: Invalid demo file."
replay_cut "inside a settings read" $((header + 5)) "$left the recording's setting read at update 0 (a read of the setting InProgress)"

# The whole recording follows itself (the cuts above are what ends them).
run "whole" 3 KIT_DEMO_PLAY="$demo"
[ "$code" -eq 0 ] || fail "exit code $code, not 0"
! grep -q 'left its recording' "$out" || fail "$(grep 'left its recording' "$out" | head -1)"

# Recording over a cut demo reads nothing of it and replaces it by a whole one.
head -c 1000 "$demo" >"$scratch/again.dmo"
run "recording over a cut demo" 1 KIT_DEMO_RECORD="$scratch/again.dmo"
[ "$code" -eq 0 ] || fail "exit code $code, not 0"
! grep -qE 'cut short|left its recording' "$out" || fail "$(grep -E 'cut short|left its recording' "$out" | head -1)"
[ "$(stat -c %s "$scratch/again.dmo")" -gt 1000 ] || fail "the cut demo was not replaced by the recording"

# A run recorded over a damaged save reads its backup after it; cut inside the
# backup's read, the replay ends there and moves neither aside.
cp "$save" "$save.bak"
printf 'not a save at all\n' >"$save"
demo="$scratch/backup.dmo"
run "recording over a damaged save" 1 KIT_DEMO_RECORD="$demo"
[ "$code" -eq 0 ] || fail "exit code $code, not 0"
grep -qF "its backup $save.bak was read instead" "$out" || fail "the recording did not read the backup"
# The backup's bytes lie after the settings and the damaged save's 18 bytes.
backup=$(stat -c %s "$save.bak")
replay_cut "inside the backup's read" $(($(header_length "$demo") + 300 + backup / 2)) \
    "$left the recording's file read at update 0 (a read of $save.bak): of its $backup bytes"

[ "$status" -eq 0 ] && echo "A demo cut at 1,000 bytes, in its header, in a settings read and in the backup's read" \
    "ended its replay with exit code 1 and its line, each time before the game acted on the read: the save" \
    "folder as it was, nothing moved aside, no save told as damaged; recording over a cut demo read none of it."
if [ "$status" -ne 0 ]; then
    for out in "$scratch"/out-*.txt; do
        echo "  $(basename "$out"):"
        grep -v 'Loading progress' "$out" | tail -15 | sed 's/^/  | /'
    done
fi
exit "$status"
