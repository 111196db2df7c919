#!/usr/bin/env bash
# The real game with a damaged town picture, as an unlucky player meets it: a
# copy of Data/ whose Images/Town/map.png is cut short, a first start (a new
# player, Play, New game, the intro skipped with Escape), the town's load failing,
# its message answered with Return, the main menu back and usable (Quit and Yes
# on its question end the game with exit code 0). Run several times; prints one
# line a run and fails at the first run that does not come back to the menu or
# does not end cleanly.
#
#   tools/demos/live/damaged-town.sh <shoptown> [runs (6)] [display number]
set -u
root="$(cd "$(dirname "$0")/../../.." && pwd)"
# shellcheck source=tests/Game/Program/live-lib.sh
source "$root/tests/Game/Program/live-lib.sh"
live_setup "$1"
# As the live test runs the sanitizer build: the display's libraries leak, which
# is not ours to check.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
runs=${2:-6}
start_display 1280x800 "${3:-90}" "${3:-140}"

data="$scratch/play"
mkdir -p "$data"
cp -r "$root/Data" "$data/Data"
truncate -s 2000 "$data/Data/Images/Town/map.png"
cd "$data" || fail "no folder $data"

# The desktop box the game shows, once it is there (empty until then).
message_box() { desktop_box 'Shop Town'; }

# Waits for the box, answers it with Return (no window manager gives it the
# focus: it is given by hand) and waits for it to go.
answer_box() {
    local box='' deadline=$((SECONDS + STEP_WAIT))
    step "waiting for the message box"
    while [ -z "$box" ]; do
        [ "$SECONDS" -le "$deadline" ] || fail "no message box within $STEP_WAIT s"
        alive || fail "the game ended while waiting for the message box"
        box=$(message_box)
        [ -n "$box" ] || sleep 0.2
    done
    step "answering the message box $box"
    while [ "$(message_box)" = "$box" ]; do
        [ "$SECONDS" -le "$deadline" ] || fail "the message box did not go within $STEP_WAIT s"
        xdotool windowfocus --sync "$box" 2>/dev/null
        xdotool key Return
        sleep 0.5
    done
    # The focus back to the game's window, as a window manager gives it when the
    # box closes: without the focus the game takes no click.
    xdotool windowfocus --sync "$window" || fail "the game's window cannot take the focus"
}

for n in $(seq "$runs"); do
    rm -rf "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
    mkdir -p "$HOME"
    start=$SECONDS
    start_game "damaged-$n"
    new_player_new_game
    sleep 1
    xdotool key --window "$window" Escape
    answer_box
    await 'screen MainMenu' "$LOAD_WAIT"
    grep -q 'could not be loaded' "$scratch/out-damaged-$n.txt" || fail "the log does not tell the town's failure"
    # Quit (Back first, where the menu came back at its Play menu) and Yes.
    click_until 'dialog ExitDialog shown' 512 492
    click_until_ended Yes 412 442
    echo "run $n: the town's failure told, the main menu back, exit code 0 ($((SECONDS - start)) s)"
done
echo "$runs of $runs runs came back to the main menu and ended with exit code 0."
