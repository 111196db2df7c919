#!/usr/bin/env bash
# Pictures of the real game as a person plays it: shoptown itself (not a demo
# program) in its 1024 x 768 window on an Xvfb display of its own, driven with
# xdotool and followed through its trace, as the live test drives it
# (tests/Game/Program/live-lib.sh). Each picture is taken once the trace shows
# what it is of:
#   mainmenu.png  the main menu of a new player
#   intro.png     the intro movie after New game
#   day1.png      the bakery's first day, its lesson on serving and a customer
#   progress.png  the bakery's map of a returning player, a played day's results
#   town.png      the town map with the three shops revealed
#   day4.png      the decorating station, the froster and the automatic server
#   day5.png      special customers, one of them in ice or smoke
#   day6.png      the television and the bin
#   day7.png      more special customers: the VIP kept waiting locks the others
#   shop.png      the equipment shop between days 7 and 8, a piece's dialog open
#   day8.png      the cookie oven, the drink and flower machines and the telephone
#   outro.png     the ending, started from the developer console (F1) on the main
#                 menu: a person meets it only after the boutique's last day
#   pizzashop.png the pizza shop's component shop before its second day
#   pizza.png     the pizza shop's second day, a pizza being built with the mouse
#   collectionshop.png  the boutique's collection shop before its second day
#   boutique.png  the boutique's second day, customers waiting with their wishes
#   exit.png      the question whether to leave the game, over the boutique's day
# The returning player's save is prepared as the live test prepares it (the days
# before the last of DAYS won, and the first day of the pizza shop and of the
# boutique). Needs Xvfb, xdotool and ImageMagick (import), and
# kit_savefile beside the program. Run from the repository root:
#   tools/demos/live/screenshots.sh [shoptown] [out folder]
# (defaults: build/release/bin/shoptown, tools/demos/live); KIT_LIVE_* waits as
# the live test's.
set -u
program=${1:-build/release/bin/shoptown}
out=$(realpath "${2:-tools/demos/live}")
# shellcheck source=tests/Game/Program/live-lib.sh
source tests/Game/Program/live-lib.sh
live_setup "$program" "${KIT_LIVE_KEEP:-}"
command -v import >/dev/null || { echo "FAIL: ImageMagick's import is missing"; exit 1; }
# The days pictured for the returning player; the last is played as the next day.
DAYS="4 5 6 7 8"
mkdir -p "$out"
start_display 1024x768

# --- A new player: the main menu, the first day with its lessons.
start_game new
await 'dialog CreatePlayer shown'
click 512 330
xdotool type --window "$window" --delay 60 'Zoe Baker'
click_until 'player Zoe Baker' 402 432 # OK
xdotool mousemove --window "$window" 700 600
snapshot "$out/mainmenu.png" 2
click_until 'layer PlayMenu' 512 276                                     # Play
click_until 'loading a screen|screen (MovieLauncher|TownScreen)' 512 330 # New game
# The intro movie, a few seconds in: the town wakes up; it plays to its end.
sed -n "${seen}p" "$trace" | grep -q 'screen MovieLauncher$' || await 'screen MovieLauncher' "$LOAD_WAIT"
xdotool mousemove --window "$window" 1020 760
snapshot "$out/intro.png" 7
await 'screen TownScreen' "$LOAD_WAIT"
await 'dialog TutorialFirstTimeTownScreen shown'
click_until 'dialog TutorialFirstTimeTownScreen hidden' 345 611
town_to_bakery_map
map_to_first_day
# The lesson on serving shows as the first customer comes.
enter_day 1
snapshot "$out/day1.png" 2
leave
save=$(find "$XDG_DATA_HOME" -name 'SaveSlots.qz' -type f | head -1)
[ -n "$save" ] || fail "no save file was written"

# --- A returning player: the maps, then each day.
last=$(echo "$DAYS" | awk '{ print $NF }')
prepare_returning_player 'Rosa Returning' $((last - 1)) "$save"
start_game returning
await 'player Rosa Returning'
continue_game
# shellcheck disable=SC2046 # the point is two words
xdotool mousemove --window "$window" $(map_day_point 4)
snapshot "$out/progress.png" 3
map_to_town
xdotool mousemove --window "$window" 880 650
snapshot "$out/town.png" 3
town_to_bakery_map
for day in $DAYS; do
    if [ "$day" -lt "$last" ]; then
        replay_day "$day"
    else
        # The equipment shop between days, an offered piece's dialog open beside it.
        map_to_shop
        open_shop_dialog ghost
        snapshot "$out/shop.png" 2
        close_shop_dialog
        shop_to_day
    fi
    enter_day "$day"
    case $day in
    5) await 'customer effects: .*(ice|smoke)' "$DAY_WAIT" ;;
    7) await 'customer effects: .*lock' "$DAY_WAIT" ;;
    *) await 'customer arrived' "$DAY_WAIT" ;;
    esac
    xdotool mousemove --window "$window" 512 700
    snapshot "$out/day$day.png" 1
    day_to_main_menu
    if [ "$day" -lt "$last" ]; then
        continue_game
    fi
done

# The ending, which comes after the boutique's last day, from the console.
xdotool key --window "$window" F1
sleep 1
xdotool type --window "$window" --delay 60 'load_screen(MovieLauncher,Main,Outro,MainMenu)'
xdotool key --window "$window" Return
sleep 0.5
xdotool key --window "$window" F1
await 'screen MovieLauncher$' "$LOAD_WAIT"
xdotool mousemove --window "$window" 1020 760
snapshot "$out/outro.png" 8
await 'screen MainMenu' "$LOAD_WAIT"

# The pizza shop: its component shop, then its second day with a pizza on the way.
continue_game
map_to_town
town_to_pizza_map
map_to_book_shop PizzaShopScreen
xdotool mousemove --window "$window" 600 560
snapshot "$out/pizzashop.png" 2
book_shop_to_day PizzaShop
enter_day 2 PizzaShop
hand_menu
# Two layers on the oven's mouth and the third on the cursor, over the oven.
for layer in 1 2 3; do
    line=$(await_peek '^update [0-9]+: order seat [0-9]+: next ' "$DAY_WAIT")
    from=$(echo "$line" | sed -E 's/.* from ([0-9]+),([0-9]+) .*/\1 \2/')
    to=$(echo "$line" | sed -E 's/.* to ([0-9]+),([0-9]+)$/\1 \2/')
    # shellcheck disable=SC2086 # the points are two words, x and y
    click_until 'cursor holds [A-Z]' $from
    if [ "$layer" -lt 3 ]; then
        # shellcheck disable=SC2086
        click_until 'cursor holds nothing' $to
    else
        # shellcheck disable=SC2086
        xdotool mousemove --window "$window" $to
        xdotool mousemove_relative -- 30 -60
    fi
done
await 'customer arrived' "$DAY_WAIT"
snapshot "$out/pizza.png" 2
day_to_main_menu

# The boutique: its collection shop, then its second day.
continue_game
map_to_town
town_to_boutique_map
map_to_book_shop CollectionShopScreen
# Back a page and on again, so that the book has settled on the collection on sale.
turn_book_page
turn_book_page
xdotool mousemove --window "$window" 600 560
snapshot "$out/collectionshop.png" 3
book_shop_to_day FashionShop
enter_day 2 FashionShop
hand_menu
await 'customer arrived' "$DAY_WAIT"
xdotool mousemove --window "$window" 512 600
snapshot "$out/boutique.png" 3
# The question whether to leave, above the veil that dims the day.
exit_question
snapshot "$out/exit.png" 2
answer_leave
echo "pictures in $out (after $SECONDS s)"
