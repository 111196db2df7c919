# shellcheck shell=bash
# Driving the real game program as a person plays it, for the live test
# (play-live.sh) and the live screenshots (tools/demos/live): the program under an
# Xvfb display of its own, clicked with xdotool, followed through the trace it
# writes (KIT_GAME_TRACE), each run listing the files it asks for (KIT_FILES_READ).
# Source it, then call live_setup.
#
# Every step waits on the trace, never on the clock alone: the waits are generous,
# as loading on a busy two-core machine is slow, but bounded (KIT_LIVE_LOAD_WAIT,
# KIT_LIVE_STEP_WAIT, KIT_LIVE_DAY_WAIT, in seconds). Points are those of the
# game's 1024 x 768 window.

# live_setup <shoptown> [folder to keep the traces, logs and pictures in]
# A scratch folder with a profile of its own (settings, saves and crash reports
# under it), removed at the end after its contents are copied to the kept folder.
live_setup() {
    program=$(realpath "$1")
    keep=${2:-}
    scratch=$(mktemp -d)
    pid=0
    xvfb=0
    window=
    trap live_cleanup EXIT
    for tool in Xvfb xdotool; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
    done
    export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
    export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch"
    export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
    unset KIT_DEMO_RECORD KIT_DEMO_PLAY KIT_HEADLESS_SECONDS
    mkdir -p "$HOME"
    LOAD_WAIT=${KIT_LIVE_LOAD_WAIT:-240}
    STEP_WAIT=${KIT_LIVE_STEP_WAIT:-90}
    DAY_WAIT=${KIT_LIVE_DAY_WAIT:-300}
    run=first
    menu_at="904 729"
    trace="$scratch/trace-first.txt"
    steps="$scratch/steps.txt"
    # The trace lines already matched: each wait looks only at the lines after the
    # last match, so that a line of an earlier screen never answers a later step.
    seen=0
}

live_cleanup() {
    [ "$pid" -gt 0 ] && kill -KILL "$pid" 2>/dev/null
    [ "$xvfb" -gt 0 ] && kill "$xvfb" 2>/dev/null
    if [ -n "$keep" ]; then mkdir -p "$keep" && cp -r "$scratch"/. "$keep"/; fi
    rm -rf "$scratch"
}

step() { echo "[$SECONDS s, $run run] $*" >>"$steps"; }

fail() {
    echo "FAIL ($run run, after $SECONDS s): $*"
    if [ "$xvfb" -gt 0 ] && ! kill -0 "$xvfb" 2>/dev/null; then
        echo "  our Xvfb ($DISPLAY) has ended: $(cat "$scratch/xvfb.txt")"
    fi
    [ -n "${window:-}" ] && command -v import >/dev/null && import -window root "$scratch/failure-$run.png" 2>/dev/null
    echo "  steps:"
    tail -12 "$steps" 2>/dev/null | sed 's/^/  | /'
    echo "  trace:"
    tail -40 "$trace" 2>/dev/null | sed 's/^/  | /'
    echo "  output:"
    grep -v 'Loading progress' "$scratch/out-$run.txt" 2>/dev/null | tail -20 | sed 's/^/  | /'
    exit 1
}

# start_display [WIDTHxHEIGHT] [first number] [last number]: an Xvfb display of
# our own (1280x800, and 90 to 140 or KIT_LIVE_DISPLAYS, "first last", by default)
# as DISPLAY, once it answers. Another
# server may take the number we try at the same moment (a test or a tool that
# starts Xvfb beside us): the socket may then be theirs while ours is still dying,
# and a display that goes away with them would be used. The number is ours only
# when its lock file holds our Xvfb's pid. The server does not reset when its last
# client leaves (-noreset): a program started again at once, as the live test's
# second run is, could otherwise find it resetting and no X11 to open.
start_display() {
    local size=${1:-1280x800} n range
    read -r -a range <<<"${KIT_LIVE_DISPLAYS:-90 140}"
    for n in $(seq "${2:-${range[0]}}" "${3:-${range[1]}}"); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset >"$scratch/xvfb.txt" 2>&1 &
        xvfb=$!
        if display_ours "$n" "$size"; then
            export DISPLAY=":$n"
            return 0
        fi
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
        xvfb=0
    done
    echo "FAIL: no Xvfb display could be started"
    cat "$scratch/xvfb.txt"
    exit 1
}

# restart_display WIDTHxHEIGHT: our display ended and another of that size
# started in its place, between two runs of the game.
restart_display() {
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    xvfb=0
    start_display "$1"
}

# full_screen: the game shows itself full screen (it prints the display mode it
# took, where a window prints its own size).
full_screen() {
    grep -q '^Display is' "$scratch/out-$run.txt" || fail "it did not go full screen"
    step "full screen"
}

# display_ours <number> <WIDTHxHEIGHT>: our Xvfb ($xvfb) holds the number's lock
# and answers on it with a screen of that size, within ten seconds.
display_ours() {
    local n=$1 owner
    for _ in $(seq 100); do
        kill -0 "$xvfb" 2>/dev/null || return 1
        owner=$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")
        if [ -n "$owner" ]; then
            [ "$owner" = "$xvfb" ] || return 1
            [ "$(DISPLAY=":$n" timeout 5 xdotool getdisplaygeometry 2>/dev/null)" = "${2/x/ }" ] && return 0
        fi
        sleep 0.1
    done
    return 1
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

# Waits as await does, but leaves the line to a later wait; prints it.
await_peek() {
    local pattern=$1 limit=${2:-$STEP_WAIT} line
    local deadline=$((SECONDS + limit))
    step "looking out for \"$pattern\""
    while [ "$SECONDS" -le "$deadline" ]; do
        line=$(match "$pattern")
        [ -n "$line" ] && { sed -n "${line}p" "$trace"; return 0; }
        alive || fail "the game ended while waiting for \"$pattern\""
        sleep 0.1
    done
    fail "no \"$pattern\" within $limit s"
}

# A click at a point of the game's window, as a person makes it.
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

# start_game <name of the run>: the program started with a trace of its own,
# its window found, up to the main menu.
start_game() {
    run=$1
    trace="$scratch/trace-$run.txt"
    seen=0
    kill -0 "$xvfb" 2>/dev/null || fail "our Xvfb display $DISPLAY has ended: $(cat "$scratch/xvfb.txt")"
    step "starting $program"
    # Every file the run asks for, listed beside its trace (see hostile-files.sh).
    KIT_FILES_READ="$scratch/files-$run.txt" KIT_GAME_TRACE="$trace" "$program" >"$scratch/out-$run.txt" 2>&1 &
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

# SIGTERM, the way a session's end stops the game; it must end cleanly.
stop_game() {
    step "SIGTERM"
    kill -TERM "$pid"
    finish
}

# desktop_box <title>: a desktop message box of that title (an extended regular
# expression), once it is there (empty until then). A box is a window of its own
# without the game's class; xdotool's search misses it (its name is a UTF-8
# property), so the window tree is read.
desktop_box() {
    xwininfo -root -tree 2>/dev/null | awk -v title="$1" '$0 ~ ("\"" title "\": \\(\\)") { print $1; exit }'
}

# await_box <title> <pid>: waits for that process's box of that title, at most
# STEP_WAIT seconds; sets box to its window.
await_box() {
    local deadline=$((SECONDS + STEP_WAIT))
    box=
    step "waiting for the box \"$1\""
    while [ -z "$box" ]; do
        [ "$SECONDS" -le "$deadline" ] || fail "no box \"$1\" within $STEP_WAIT s"
        kill -0 "$2" 2>/dev/null || fail "it ended while waiting for the box \"$1\""
        box=$(desktop_box "$1")
        [ -n "$box" ] || sleep 0.2
    done
}

# second_copy_leaves: a second start on the saves of the game that runs, from
# another session (its runtime folder another one): its line, its box, which
# SIGTERM closes as a logout would, and its own end with exit code 0. The game
# that runs goes on, its window given the focus back.
second_copy_leaves() {
    local copy code out="$scratch/out-second-copy.txt"
    step "a second copy"
    XDG_RUNTIME_DIR="$scratch/other-session" "$program" >"$out" 2>&1 &
    copy=$!
    await_box 'Shop Town' "$copy"
    grep -q 'is already running' "$out" || fail "the second copy did not say that the game is already running"
    kill -TERM "$copy"
    for _ in $(seq $((STEP_WAIT * 10))); do
        kill -0 "$copy" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$copy" 2>/dev/null && fail "the second copy did not end within $STEP_WAIT s of SIGTERM"
    wait "$copy"
    code=$?
    [ "$code" -eq 0 ] || fail "the second copy ended with exit code $code"
    alive || fail "the game ended with the second copy"
    xdotool windowfocus --sync "$window" || fail "the game's window cannot take the focus"
    step "the second copy left with exit code 0"
}

# held_save_stopped <save file>: the save damaged (no backup): a start holds it and
# asks what to do in a box; SIGTERM while the box waits ends the game its own way
# (exit code 0) with the save as it was. Sets stop_ms to the milliseconds from
# SIGTERM to the end.
held_save_stopped() {
    local save=$1 before started
    run=held
    trace="$scratch/trace-$run.txt"
    seen=0
    rm -f "$save.bak"
    printf 'damaged' >"$save"
    before=$(ls -l --time-style=+%s.%N "$save")
    step "starting $program on a damaged save"
    KIT_GAME_TRACE="$trace" "$program" >"$scratch/out-$run.txt" 2>&1 &
    pid=$!
    await_box 'Shop Town: saved games' "$pid"
    step "SIGTERM"
    started=$(date +%s%N)
    kill -TERM "$pid"
    finish
    stop_ms=$((($(date +%s%N) - started) / 1000000))
    [ "$(ls -l --time-style=+%s.%N "$save")" = "$before" ] && [ "$(cat "$save")" = damaged ] ||
        fail "the held save was changed"
    [ -z "$(find "$(dirname "$save")" -name "$(basename "$save").*" ! -name '*.lock')" ] ||
        fail "something was written beside the held save: $(ls "$(dirname "$save")")"
}

# lock_box_on_the_smallest_screen: on a desktop of the smallest size the game is
# played on (800 x 600), a start whose lock cannot be taken (a folder at its name,
# deep in a data folder whose path is longer than a line of the box) says so in a
# box that lies within the screen, its text wrapped (lock-box.png where
# ImageMagick's import is there); SIGTERM closes it and the game ends its own way.
lock_box_on_the_smallest_screen() {
    local data="$scratch/profiles-of-the-company/department-of-customer-relations/marguerite-de-la-fontaine/synced"
    local lock x y width height
    lock="$data/Quillon Games/Shop Town/SaveSlots.qz.lock"
    run=lock-box
    trace="$scratch/trace-$run.txt"
    seen=0
    restart_display 800x600
    mkdir -p "$lock"
    step "starting $program with a folder at its lock's name"
    XDG_DATA_HOME="$data" KIT_GAME_TRACE="$trace" "$program" >"$scratch/out-$run.txt" 2>&1 &
    pid=$!
    await_box 'Shop Town[^"]*' "$pid"
    grep -q 'cannot be taken (it is a folder)' "$scratch/out-$run.txt" || fail "no line that the lock cannot be taken"
    # The box's window manager frame is none here: the window is what a person sees.
    read -r x y width height < <(xwininfo -id "$box" | awk '
        /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
    step "the lock's box at $x,$y, $width x $height"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + width)) -le 800 ] && [ $((y + height)) -le 600 ] ||
        fail "the lock's box at $x,$y, $width x $height is not within the 800 x 600 screen"
    if command -v import >/dev/null; then
        sleep 0.5
        import -window root "$scratch/lock-box.png" || fail "no picture of the screen"
    fi
    kill -TERM "$pid"
    finish
    rm -rf "$lock"
}

# The window as a PNG (needs ImageMagick's import), after a moment for the
# frame to be drawn.
snapshot() {
    command -v import >/dev/null || fail "ImageMagick's import is missing"
    sleep "${2:-1}"
    step "picture $1"
    import -window "$window" "$1" || fail "no picture of the window"
}

# --- The game's screens, as a person goes through them ---------------------------

# The main menu's Play and Continue: the saved player's location on its map.
continue_game() {
    click_until 'layer PlayMenu' 512 276                                         # Play
    click_until 'loading a screen|screen (MovieLauncher|ProgressScreen)' 512 276 # Continue
    await 'screen ProgressScreen' "$LOAD_WAIT"
    await '^update [0-9]+: map [A-Za-z]+:'
}

# From the main menu, the Play menu's High scores; close_high_scores goes back.
open_high_scores() {
    click_until 'layer PlayMenu' 512 276               # Play
    click_until 'dialog HighScoreDialog shown' 512 438 # High scores
}
close_high_scores() {
    click_until 'dialog HighScoreDialog hidden' 512 582 # Close
    click_until 'layer FirstMenu' 512 492               # Back
}

# town_to_map <location> <x> <y>: from the town map, the location's building (at
# the point) for its play dialog, Play, Yes, and its progress map.
town_to_map() {
    click_until 'dialog PlayDialog shown' "$2" "$3"          # the building
    click_until 'dialog ConfirmPlayCompleted shown' 402 428  # Play
    click_until 'dialog ConfirmPlayCompleted hidden' 402 398 # Yes
    await 'screen ProgressScreen' "$LOAD_WAIT"
    await "^update [0-9]+: map $1:"
}
town_to_bakery_map() { town_to_map Bakery 240 400; }
town_to_pizza_map() { town_to_map PizzaShop 670 265; }
town_to_boutique_map() { town_to_map FashionShop 810 485; }

# From a progress map to the town map.
map_to_town() {
    click_until 'loading a screen|screen TownScreen' 120 738 # Town map
    await 'screen TownScreen' "$LOAD_WAIT"
}

# The point of a played day's icon on the map the last "map" line describes.
map_day_point() {
    last_map_line | grep -oE " $1 at [0-9]+,[0-9]+" | sed -E 's/.* at ([0-9]+),([0-9]+)/\1 \2/'
}
last_map_line() { head -n "$seen" "$trace" | grep -E '^update [0-9]+: map ' | tail -1; }

# A played day picked on the map for a replay, and Replay on the question.
replay_day() {
    local point
    point=$(map_day_point "$1")
    [ -n "$point" ] || fail "the map offers no day $1 to replay: $(last_map_line)"
    # shellcheck disable=SC2086 # the point is two words, x and y
    click_until 'dialog ConfirmReplaySublevel shown' $point
    click_until 'loading a screen|screen MovieLauncher$' 402 398 # Replay
    await 'screen Bakery$' "$LOAD_WAIT"
}

# Play on the map for the first day: the day itself, no shop before it.
map_to_first_day() {
    click_until 'loading a screen|screen MovieLauncher$' 904 738 # Play
    await 'screen Bakery$' "$LOAD_WAIT"
}

# map_to_book_shop <shop screen>: Play on the map of the pizza shop or the boutique
# after a won day: its book shop between days, open at a page.
map_to_book_shop() {
    click_until 'loading a screen|screen MovieLauncher$' 904 738 # Play
    await "screen $1\$" "$LOAD_WAIT"
    await "^update [0-9]+: book $1: page "
}

# The book shop's page turned, back when there is a page before, else on; the
# trace's next "book" line is the page the leaf lands on.
turn_book_page() {
    local page
    page=$(head -n "$seen" "$trace" | grep -E '^update [0-9]+: book ' | tail -1 | sed -E 's/.*: page ([0-9]+) .*/\1/')
    [ -n "$page" ] || fail "no book shop's page in the trace"
    if [ "$page" -gt 1 ]; then
        click_until '^update [0-9]+: book .*: page ' 232 658 # PrevPage
    else
        click_until '^update [0-9]+: book .*: page ' 792 658 # NextPage
    fi
}

# The last "book" line of the trace seen so far.
last_book_line() { head -n "$seen" "$trace" | grep -E '^update [0-9]+: book ' | tail -1; }

# buy_book_equipment <piece>: the book shop's equipment section (through its mode
# button unless the book is open there), its pages turned on until one lists the piece, the piece picked, Buy,
# and Buy on the piece's dialog; the section lists the piece as the player's.
buy_book_equipment() {
    local piece=$1 point turns=0
    last_book_line | grep -q ', equipment:' ||
        click_until '^update [0-9]+: book .*, equipment:' 512 658 # ModeButton
    while ! last_book_line | grep -qE " $piece [a-z]+ at "; do
        turns=$((turns + 1))
        [ "$turns" -le 8 ] || fail "no page of the equipment section lists $piece: $(last_book_line)"
        click_until '^update [0-9]+: book .*, equipment:' 792 658 # NextPage
    done
    point=$(last_book_line | grep -oE " $piece [a-z]+ at [0-9]+,[0-9]+" | sed -E 's/.* at ([0-9]+),([0-9]+)/\1 \2/')
    # shellcheck disable=SC2086 # the point is two words, x and y
    click_until "^update [0-9]+: book .*, item $piece," $point
    click_until 'dialog BuyEquipmentDialog shown' 660 728                # Buy
    click_until "^update [0-9]+: book .* $piece sell at " 512 508 # the dialog's Buy
    await 'dialog BuyEquipmentDialog hidden'
}

# buy_book_item: Buy on the book's page and Buy on the question; the item bought
# ($bought_item) is then listed as the player's; the cash before it is kept
# ($cash_before_buying).
buy_book_item() {
    bought_item=$(last_book_line | sed -E 's/.*, item ([^,]+), .*/\1/')
    # shellcheck disable=SC2034 # read by the script that sources this file
    cash_before_buying=$(book_cash)
    [ -n "$bought_item" ] || fail "the book shows no item to buy"
    click_until 'dialog ConfirmBuyRecipe shown' 660 728 # Buy
    click_until "$(owned_pattern "$bought_item")" 412 432 # the question's Buy
}

# owned_pattern <item>: a "book" line that lists the item as the player's.
owned_pattern() { echo "^update [0-9]+: book .*, owned ([^ ]*[+])?$1([+,]|\$)"; }

# book_cash: the cash of the book shop's line last seen.
book_cash() { last_book_line | sed -E 's/.*, cash ([^,]+),.*/\1/'; }

# book_gave_back <item> <cash>: the book shop's line last seen lists the item as
# not the player's, with the cash it had before the item was bought.
book_gave_back() {
    ! last_book_line | grep -qE "$(owned_pattern "$1")" ||
        fail "the book shop still lists $1 as the player's: $(last_book_line)"
    [ "$(book_cash)" = "$2" ] || fail "the book shop's cash is not $2 again: $(last_book_line)"
    step "the book shop gave $1 back for $2"
}

# book_shop_to_day <location>: the book shop's Play, the location's next day.
book_shop_to_day() {
    click_until 'loading a screen|screen MovieLauncher$' 904 728 # PlayGame
    await "screen $1\$" "$LOAD_WAIT"
}

# Play on the map after a won day: the bakery's equipment shop between days, its
# room with the pieces the player owns and those offered.
map_to_shop() {
    click_until 'loading a screen|screen MovieLauncher$' 904 738 # Play
    await 'screen BakeryShopScreen$' "$LOAD_WAIT"
    await '^update [0-9]+: shop Bakery: cash [0-9]+, .*owned '
}

# The shop's room as the last "shop" line describes it, without its update.
shop_room() {
    head -n "$seen" "$trace" | grep -E '^update [0-9]+: shop Bakery:' | tail -1 | sed -E 's/^update [0-9]+: //'
}

# The point of the first piece of the shop the last "shop" line describes that
# is in the state given (owned, ghost, broken).
shop_item_point() {
    head -n "$seen" "$trace" | grep -E '^update [0-9]+: shop Bakery:' | tail -1 |
        grep -oE ", $1 [^ ]+ at [0-9]+,[0-9]+" | head -1 | sed -E 's/.* at ([0-9]+),([0-9]+)/\1 \2/'
}

# A click on a piece of the shop opens its dialog beside it.
open_shop_dialog() {
    local point
    point=$(shop_item_point "$1")
    [ -n "$point" ] || fail "the shop shows no $1 piece"
    # shellcheck disable=SC2086 # the point is two words, x and y
    click_until '^update [0-9]+: shop dialog [A-Za-z]+Dialog' $point
}

# The open dialog's Close: back to the room without a trade.
close_shop_dialog() {
    local point
    point=$(head -n "$seen" "$trace" | grep -E '^update [0-9]+: shop dialog ' | tail -1 |
        grep -oE 'close at [0-9]+,[0-9]+' | sed -E 's/close at ([0-9]+),([0-9]+)/\1 \2/')
    [ -n "$point" ] || fail "the shop's dialog shows no Close"
    # shellcheck disable=SC2086 # the point is two words, x and y
    click_until '^update [0-9]+: shop dialog closed' $point
}

# The shop's Play: the next day with what the player has.
shop_to_day() {
    click_until 'loading a screen|screen MovieLauncher$' 904 728 # the shop's Play
    await 'screen Bakery$' "$LOAD_WAIT"
}

# enter_day <day> [location]: a day (the bakery's by default) loading after a
# replay or Play: the day named, the intro and its Start, the day running and a
# customer arriving. The shops served with the cursor have their Menu button at
# the top, the bakery at the bottom.
enter_day() {
    local day=$1 location=${2:-Bakery}
    menu_at="904 729"
    [ "$location" = Bakery ] || menu_at="904 42"
    await "playing $location day $day "
    # A daily special's day has an intro of its own, IntroDialog1.
    await 'dialog IntroDialog1? shown'
    click_until 'dialog IntroDialog1? hidden|day running' 512 514 # Start
    if [ "$location $day" = "Bakery 1" ]; then
        # The first day runs once its lesson's first step is done.
        bakery_lesson
    else
        # The intro goes and the day runs on the same update, in either order.
        await 'dialog IntroDialog1? hidden|day running' "$DAY_WAIT"
    fi
    await 'customer arrived' "$DAY_WAIT"
}

# The bakery's first day opens with its lesson, whose steps wait for what they
# ask: the mixer's Vanilla button, then, once the cake is ready, the day running
# and the customers coming (on one update, in either order), the cake taken
# from the mixer.
bakery_lesson() {
    click_until 'dialog TutorialBakeryMix hidden' 200 307 # the mixer's Vanilla button
    await 'day running|dialog TutorialBakeryServe shown' "$DAY_WAIT"
    await 'day running|dialog TutorialBakeryServe shown' "$DAY_WAIT"
    click_until 'dialog TutorialBakeryServe hidden' 218 407 # the cake on the mixer
}

# The clock starts once the first day's lessons are over; two of its marks show
# it running.
await_clock() {
    await 'clock [0-9]+ s left' "$DAY_WAIT"
    await 'clock [0-9]+ s left'
}

# A customer of a shop served with the cursor whose bubble shows the menu card is
# handed the menu with a click (the latest "menu wanted" line gives the point,
# also for a customer who moved to a freed seat or orders without the menu while
# kept waiting): the trace's "menu given" line names that customer, which only the
# click brings.
hand_menu() {
    local deadline=$((SECONDS + DAY_WAIT)) wanted x y
    step "handing the menu to a customer who waits for it"
    while [ "$SECONDS" -le "$deadline" ]; do
        wanted=$(awk -v from="$seen" 'NR > from && /^update [0-9]+: menu wanted / { last = $0 } END { print last }' "$trace")
        if [[ "$wanted" =~ \ at\ ([0-9]+),([0-9]+) ]]; then
            x=${BASH_REMATCH[1]} y=${BASH_REMATCH[2]}
            click "$x" "$y"
            for _ in $(seq 40); do
                found "^update [0-9]+: menu given at (.* )?$x,$y( |\$)" && return 0
                alive || fail "the game ended while handing the menu"
                sleep 0.1
            done
        else
            alive || fail "the game ended while waiting for a customer who wants the menu"
            sleep 0.1
        fi
    done
    fail "no click handed a waiting customer the menu within $DAY_WAIT s"
}

# The pizza shop: the first waiting customer's pizza built with the mouse, layer
# by layer as its bubble shows them (the trace's "order" line gives the next
# layer's bowl and the oven), baked and taken, and its money collected from the
# counter.
serve_pizza() {
    local line from to
    for _ in $(seq 12); do
        line=$(await_peek '^update [0-9]+: order seat [0-9]+: (next|baking)' "$DAY_WAIT")
        case $line in *baking) break ;; esac
        from=$(echo "$line" | sed -E 's/.* from ([0-9]+),([0-9]+) .*/\1 \2/')
        to=$(echo "$line" | sed -E 's/.* to ([0-9]+),([0-9]+)$/\1 \2/')
        # shellcheck disable=SC2086 # the points are two words, x and y
        click_until 'cursor holds [A-Z]' $from # the bowl
        # shellcheck disable=SC2086
        click_until 'cursor holds nothing' $to # the oven's mouth
    done
    await 'order seat [0-9]+: baking'
    # A click on the baking oven's mouth with an empty hand: the oven keeps its
    # pizza until the bake ends.
    if [ -n "${to:-}" ]; then
        local baking=$seen
        # shellcheck disable=SC2086 # the point is two words, x and y
        click $to
        sleep 1
        [ -z "$(match 'cursor holds [A-Z]')" ] || fail "a click on the baking oven put its pizza on the cursor"
        seen=$baking
    fi
    # The customer counts as served once gone, before or after the money is taken.
    local baked=$seen
    line=$(await_peek '^update [0-9]+: money left at ' "$DAY_WAIT")
    # shellcheck disable=SC2046 # the point is two words, x and y
    click_until 'money taken' $(echo "$line" | sed -E 's/.* at ([0-9]+),([0-9]+).*/\1 \2/')
    seen=$baked
    await 'customers served [1-9]' "$DAY_WAIT"
}

# The pizza shop: the first waiting customer ordered a cookie; it is taken from
# the cookie oven once one is baked and given with a click on the customer's oven
# (the trace's "order" line gives both points), and its money collected.
serve_cookie() {
    local line
    line=$(await_peek '^update [0-9]+: order seat [0-9]+: next Cookie from ' "$DAY_WAIT")
    # shellcheck disable=SC2046 # the points are two words, x and y
    click_until 'cursor holds Cookie' $(echo "$line" | sed -E 's/.* from ([0-9]+),([0-9]+) .*/\1 \2/')
    # shellcheck disable=SC2046
    click_until 'cursor holds nothing' $(echo "$line" | sed -E 's/.* to ([0-9]+),([0-9]+)$/\1 \2/')
    local given=$seen
    line=$(await_peek '^update [0-9]+: money left at ' "$DAY_WAIT")
    # shellcheck disable=SC2046
    click_until 'money taken' $(echo "$line" | sed -E 's/.* at ([0-9]+),([0-9]+).*/\1 \2/')
    seen=$given
    await 'customers served [1-9]' "$DAY_WAIT"
}

# A returning player's menus, from the main menu: the high scores opened from the
# Play menu and closed, the trophy room from the main menu's Trophies and the town
# map from it; on the bakery's map the save slots, the game saved into the first.
returning_menus_visit() {
    open_high_scores
    close_high_scores
    click_until 'loading a screen|screen TrophyRoom' 512 384 # Trophies
    await 'screen TrophyRoom' "$LOAD_WAIT"
    click_until 'loading a screen|screen TownScreen' 512 720 # Town map
    await 'screen TownScreen' "$LOAD_WAIT"
    town_to_bakery_map
    click_until 'dialog SaveGame shown' 512 738         # Save game
    click_until 'dialog ConfirmSaveSlot shown' 512 235  # the first slot
    click_until 'dialog ConfirmSaveSlot hidden' 412 442 # Yes
    click_until 'dialog SaveGame hidden' 512 574        # Close
}

# A returning player's visit to the pizza shop, from the main menu: its book shop
# (a page turned, the cooler bought), day 3, and a cookie and a pizza served.
pizza_shop_visit() {
    continue_game
    map_to_town
    town_to_pizza_map
    map_to_book_shop PizzaShopScreen
    turn_book_page
    buy_book_equipment ColaFridge
    book_shop_to_day PizzaShop
    enter_day 3 PizzaShop
    hand_menu
    serve_cookie
    hand_menu
    serve_pizza
}

# A returning player's visit to the boutique, from the main menu: its collection
# shop (a collection bought, a page turned) and day 2 begun.
boutique_visit() {
    continue_game
    map_to_town
    town_to_boutique_map
    map_to_book_shop CollectionShopScreen
    buy_book_item
    turn_book_page
    book_shop_to_day FashionShop
    enter_day 2 FashionShop
}

# Menu and Main menu: from a day back to the main menu.
day_to_main_menu() {
    # shellcheck disable=SC2086 # the point is two words, x and y
    click_until 'dialog MenuDialog shown' $menu_at # Menu
    click_until 'loading a screen|screen MainMenu' 512 418 # Main menu
    await 'screen MainMenu' "$LOAD_WAIT"
}

# Menu and Quit: the question whether to leave the game.
exit_question() {
    # shellcheck disable=SC2086 # the point is two words, x and y
    click_until 'dialog MenuDialog shown' $menu_at     # Menu
    click_until 'dialog ExitDialogShure shown' 512 487 # Quit
}

# answer_lifting_the_veil <dialog> <x> <y>: the dialog's button clicked until it
# goes, and the veil under it with it (on the same update, in either order).
answer_lifting_the_veil() {
    local before=$seen gone
    click_until "dialog $1 hidden" "$2" "$3"
    gone=$seen
    seen=$before
    await 'dialog GameFader hidden'
    [ "$seen" -ge "$gone" ] || seen=$gone
}

# The day's menu interrupted as a quick hand interrupts it, each time back to the
# day running under no veil: Quit and Escape a tenth of a second later (Escape
# keeps to the question on its way, which comes and answers its Stay); and the
# Menu button clicked twice in a row (one menu, whose Resume lifts the veil).
interrupted_menus() {
    # shellcheck disable=SC2086 # the point is two words, x and y
    click_until 'dialog MenuDialog shown' $menu_at # Menu
    step "Quit, and Escape 0.1 s later"
    xdotool mousemove --window "$window" 512 487
    sleep 0.3
    xdotool click --window "$window" 1
    sleep 0.1
    xdotool key --window "$window" Escape
    await 'dialog ExitDialogShure shown'
    answer_lifting_the_veil ExitDialogShure 612 452 # Stay
    step "Menu clicked twice"
    # shellcheck disable=SC2086
    xdotool mousemove --window "$window" $menu_at
    sleep 0.3
    xdotool click --window "$window" --repeat 2 --delay 60 1
    await 'dialog MenuDialog shown'
    answer_lifting_the_veil MenuDialog 512 278 # Resume
    # The day's clock goes on (a mark every five seconds), and no dialog came back.
    local resumed=$seen
    await 'clock [0-9]+ s left'
    local ticking=$seen
    seen=$resumed
    [ -z "$(match 'dialog (MenuDialog|ExitDialogShure) shown')" ] || fail "a dialog came back after its way out"
    seen=$ticking
}

# The main menu's Options, and Players 0.3 s and then 0.55 s later as the options
# grow (at 0.55 s they are drawn whole over the button): the options take the
# click, the menu under them stays as it was (no players' list), and they answer
# their Cancel.
options_take_the_clicks_under_them() {
    # The options opened and closed once: the menu's buttons have popped up and
    # take clicks (one that comes as they pop up is lost).
    click_until 'dialog MenuOption shown' 512 438
    click_until 'dialog MenuOption hidden' 622 558
    local delay before shown
    for delay in 0.3 0.55; do
        sleep 2 # its picture gone, the button's pause after a click over
        step "Options, and Players $delay s later"
        before=$seen
        xdotool mousemove --window "$window" 512 438 sleep 0.3 click 1 sleep "$delay" \
            mousemove --window "$window" 512 330 click 1
        await 'dialog MenuOption shown'
        sleep 1 # a menu switched under them would be in the trace by now
        shown=$seen
        seen=$before
        [ -z "$(match 'layer Player$')" ] || fail "Players, $delay s after Options, switched the menu under the options"
        seen=$shown
        click_until 'dialog MenuOption hidden' 622 558 # Cancel
    done
}

# The way out as a person takes it: Menu, Quit, and Leave on the question; the
# game then ends by itself.
leave() {
    exit_question
    answer_leave
}

# Leave on the question; the game then ends by itself.
answer_leave() {
    click_until_ended Leave 412 450
}

# click_until_ended <label> <x> <y>: clicks the button that ends the game, again
# every 5 s while the game runs, then waits for its end (finish).
click_until_ended() {
    local deadline=$((SECONDS + STEP_WAIT))
    step "clicking $1"
    while alive && [ "$SECONDS" -le "$deadline" ]; do
        click "$2" "$3" # the button
        for _ in $(seq 50); do
            alive || break
            sleep 0.1
        done
    done
    finish
}

# From the main menu of a first start: a new player named Zoe Baker, Play and New
# game, up to the intro movie. With "no-name-first", Return on the empty field
# first: the empty-name message, Escape over it and the exit question's No; then
# Return closes the message, its keys given back without a click, and the name
# typed goes into the field.
new_player_new_game() {
    type_new_player "${1:-}"
    await 'player Zoe Baker'
    play_new_game
}

# The first start's new player dialog: the name Zoe Baker typed, and Return, which
# in the dialog's one text field is its OK.
type_new_player() {
    await 'dialog CreatePlayer shown'
    click 512 330 # into the name field
    if [ "${1:-}" = no-name-first ]; then
        step "Return on no name, Escape over its message, and No"
        xdotool key --window "$window" Return
        await 'dialog WrongName shown'
        xdotool key --window "$window" Escape
        await 'dialog ExitDialog shown'
        click_until 'dialog ExitDialog hidden' 611 442 # No
        step "Return on the message"
        xdotool key --window "$window" Return
        await 'dialog WrongName hidden'
    fi
    xdotool type --window "$window" --delay 60 'Zoe Baker'
    xdotool key --window "$window" Return
}

# new_player_with_the_lock_lost <picture> [no-name-first]: the lock of the running
# game's saves replaced by a folder, then the new player made (as
# new_player_new_game types it): a desktop box says at once that
# the lock is lost and the player not saved (its picture, over the game's window,
# kept), and Return closes it. Escape then brings the exit question, which says
# the same in the game's dialog (its picture kept beside the box's, as
# <picture>-question.png), answered No. The folder removed, the question is as it
# always was, and the next save takes the lock again and saves the player.
new_player_with_the_lock_lost() {
    local lock
    lock=$(find "$XDG_DATA_HOME" -name 'SaveSlots.qz.lock' | head -1)
    [ -n "$lock" ] || fail "no lock file beside the saves"
    rm -f "$lock" && mkdir "$lock" || fail "the lock could not be replaced by a folder"
    step "the lock replaced by a folder"
    type_new_player "${2:-}"
    await_box 'Shop Town: saved games' "$pid"
    grep -q "Save file: .* is not written: the lock $lock is lost (it is a folder)" "$scratch/out-$run.txt" ||
        fail "no line that the lock is lost"
    sleep 1 # drawn
    ! command -v import >/dev/null || import -window root "$1" || fail "no picture of the box"
    xdotool key --window "$box" Return
    await 'player Zoe Baker'
    [ -z "$(desktop_box 'Shop Town: saved games')" ] || fail "the box did not answer Return"
    # The exit question says what the desktop box said: the progress is not saved,
    # why and whose; answered No.
    xdotool key --window "$window" Escape
    await 'dialog ExitDialog asks: .*Your progress is NOT saved: the lock of the saved games is lost [(]it is a folder[)][.].*Not saved: Zoe Baker[.]'
    sleep 1 # drawn
    ! command -v import >/dev/null || import -window root "${1%.png}-question.png" || fail "no picture of the exit question"
    click_until 'dialog ExitDialog hidden' 611 442 # No
    rmdir "$lock"
    step "the folder removed"
    # The lock taken again, the exit would save: the question as it always was.
    xdotool key --window "$window" Escape
    await 'dialog ExitDialog asks: .*Close Shop Town[?].*Your progress is saved[.]$'
    click_until 'dialog ExitDialog hidden' 611 442 # No
}

# From the main menu with a player: Play and New game, up to the intro movie.
play_new_game() {
    click_until 'layer PlayMenu' 512 276                                     # Play
    click_until 'loading a screen|screen (MovieLauncher|TownScreen)' 512 330 # New game
    sed -n "${seen}p" "$trace" | grep -q 'screen MovieLauncher$' || await 'screen MovieLauncher' "$LOAD_WAIT"
}

# The intro movie: a person watches a little of it and skips the rest with Escape,
# up to the town map's first-visit message. A movie that ended by itself (it
# skips ahead when its frames come late, as on a loaded machine) takes no Escape:
# on the town map Escape is the close button. One that ends as the key goes
# brings the exit question over the town map, answered No.
skip_intro_movie() {
    local escaped=0 before line
    sleep 2
    if [ -z "$(match 'loading a screen|screen TownScreen')" ]; then
        step "Escape over the intro movie"
        xdotool key --window "$window" Escape
        escaped=1
    fi
    await 'screen TownScreen' "$LOAD_WAIT"
    await 'dialog TutorialFirstTimeTownScreen shown'
    [ "$escaped" = 1 ] || return 0
    before=$seen
    # The question comes once the town map's loading picture has played out.
    for _ in $(seq 50); do
        line=$(match 'dialog ExitDialog shown')
        [ -n "$line" ] && break
        sleep 0.1
    done
    if [ -n "$line" ]; then
        step "the Escape came as the movie ended: the exit question answered No"
        seen=$line
        click_until 'dialog ExitDialog hidden' 611 442 # No
    else
        seen=$before
    fi
}

# --- A returning player ----------------------------------------------------------

# prepare_returning_player <name> <last day won> <save file> [pizza days won]: the
# save file, in the game's own format (written scrambled by kit_savefile, beside
# the program), of a player with the bakery's days 1 to the last won, each with
# the equipment its day file brings as the player's record of it, the pizza shop's
# first days (the first by default) and the boutique's first day won (so that
# their maps lead to their book shops), the town's shops revealed and the lessons
# done. The save file's path is the one the game wrote in an earlier
# run; that save and its backup are replaced.
prepare_returning_player() {
    local name=$1 last=$2 save=$3 pizza=${4:-1} plain="$scratch/returning-player.xml" day file location won
    local tool
    tool="$(dirname "$program")/kit_savefile"
    [ -x "$tool" ] || fail "kit_savefile is missing beside $program"
    {
        echo "<PlayerManagerDocument currentPlayer=\"$name\">"
        echo "  <Players>"
        echo "    <Player name=\"$name\">"
        echo "      <Settings ID=\"-1\" points=\"$((last * 40))\" curLocationID=\"0\" curSubLevelID=\"$last\">"
        echo "        <Trophies />"
        echo "        <TownMap money=\"$((last * 30))\"><Bakery upgrade=\"2\" /><PizzaShop upgrade=\"2\" /><FashionShop upgrade=\"2\" /></TownMap>"
        echo "        <Tutorials>$(tutorials_done)</Tutorials>"
        echo "        <Location ID=\"0\" Money=\"$((last * 30))\" BrokenEquipmentStarted=\"true\">"
        for day in $(seq "$last"); do
            file=$(printf 'Data/Resources/Levels/Bakery/Day%02d.xml' "$day")
            [ -f "$file" ] || fail "$file is missing"
            echo "          <Sublevel ID=\"$day\" MoneyEarned=\"30\" PointsEarned=\"40\">"
            echo "            <ShopExpences MoneySpend=\"0\" MoneyGet=\"0\" />"
            echo "            <ScreenEquipment>"
            sed -n '/<AutoBuyEquipment>/,/<\/AutoBuyEquipment>/p' "$file" | grep 'workspot='
            echo "            </ScreenEquipment>"
            echo "          </Sublevel>"
        done
        echo "        </Location>"
        for location in 1 2; do
            won=1
            [ "$location" = 1 ] && won=$pizza
            echo "        <Location ID=\"$location\" Money=\"150\">"
            for day in $(seq "$won"); do
                echo "          <Sublevel ID=\"$day\" MoneyEarned=\"150\" PointsEarned=\"40\">"
                echo "            <ShopExpences MoneySpend=\"0\" MoneyGet=\"0\" />"
                echo "          </Sublevel>"
            done
            echo "        </Location>"
        done
        echo "      </Settings>"
        echo "    </Player>"
        echo "  </Players>"
        echo "</PlayerManagerDocument>"
    } >"$plain"
    rm -f "$save" "$save.bak"
    "$tool" write "$plain" "$save" >"$scratch/savefile.txt" 2>&1 ||
        fail "kit_savefile did not write the returning player: $(cat "$scratch/savefile.txt")"
}

# The game-wide lessons, which a player who has won a few days has seen.
tutorials_done() { grep -oE '<Tutorial[A-Z][A-Za-z]+' Data/Resources/Tutorials.xml | sed 's|$| />|' | tr -d '\n'; }
