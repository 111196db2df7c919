#!/usr/bin/env bash
# The game as a person plays it: the real program under its own Xvfb, driven by
# xdotool, checked through the trace the game writes (KIT_GAME_TRACE). A first
# start (a second copy started over its main menu from another session leaving
# with its line, its box closed by SIGTERM) with a new player through the main menu (its name taken with Return), the intro movie (a little of
# it watched, the rest skipped with Escape), the town map and the bakery's
# map into its first day (the intro, its lesson: a vanilla cake mixed and taken,
# a customer arriving, the clock ticking once the lesson is over), its menu
# interrupted as a quick hand interrupts it (Quit and Escape a tenth of a second
# later, the Menu button clicked twice), left through Menu, Quit and Leave;
# then a second start that finds the saved player, clicks the main menu's Options
# and Players 0.3 s later (the options come over the players' list and, after
# Back, open again), goes back through Continue to
# the bakery's day and is stopped by SIGTERM while the day runs. Then a returning
# player (a save prepared with the bakery's earlier days won) goes through
# the trophy room (the main menu's Trophies), the town map and the bakery's map,
# whose save slots save the game into the first, into each of the later days: the
# played ones picked on the map for a replay, each left through Menu and Main
# menu for the next, the last through Play as the next day by way of the
# equipment shop (a piece's dialog opened and closed), left through Menu and Main
# menu, and again through Continue to the same shop, which must show the room of
# the first visit, and its day, left the same way. The same run goes on to the shops served with the cursor, whose first days
# the save has won (the pizza shop's first two, the boutique's first): Continue,
# the town map and the pizza shop's map, its component shop (a page turned, the
# cooler's upgrade bought in its equipment section), Play into its third day (the
# intro, the day running, a customer handed the menu with a click and ordering a
# cookie, given it from the cookie oven and paying; the next handed the menu, its
# pizza built layer by layer with the mouse, baked (a click on the baking oven
# leaves the pizza in it) and paid for), Menu and Main
# menu; then the boutique the same way through its collection shop (a collection
# bought) into its second day, left through Menu, Quit and Leave; the game started
# again, full screen on a desktop of its own size, Continue and Play on the
# boutique's map into the shop before the day is played, where the collection is
# given back (the day was left unwon), and into the day, left through Menu, Quit and Leave.
# Last, the save damaged: SIGTERM while the start's question about it waits must
# end the game its own way with the save as it was; and on an 800 x 600 desktop a
# lock that cannot be taken is told in a box within the screen. Each run must end
# by itself with exit code 0 and leave no crash report.
#
#   play-live.sh <shoptown> [folder for the traces, logs and pictures]
# Run it from the folder that holds Data/; kit_savefile must stand beside the
# program. Needs Xvfb and xdotool. The driving is tests/Game/Program/live-lib.sh.
set -u
# shellcheck source=tests/Game/Program/live-lib.sh
source "$(dirname "$0")/live-lib.sh"
live_setup "$@"

# The bakery's days the returning player visits, in this order; the days before
# the last are won in its save. A new day of the bakery joins this list.
RETURNING_DAYS="4 5 6 7 8"

start_display

# --- A first start: a new player, a new game, the town, the bakery's first day.
start_game first
second_copy_leaves
new_player_new_game
skip_intro_movie
click_until 'dialog TutorialFirstTimeTownScreen hidden' 345 611 # its first-visit message closed
town_to_bakery_map
map_to_first_day
enter_day 1
await_clock
interrupted_menus
leave
save=$(find "$XDG_DATA_HOME" -name 'SaveSlots.qz' -type f | head -1)
[ -n "$save" ] || fail "no save file was written"

# --- A second start: the saved player is back; the options under a switch of the
# menu; the bakery's map through Play and Continue, its day, and SIGTERM while the
# day runs.
start_game second
await 'player Zoe Baker'
options_under_a_menu_switch
continue_game
map_to_first_day
enter_day 1
stop_game

# --- A returning player: the later days, one after the other in one run.
last_won=$(($(echo "$RETURNING_DAYS" | awk '{ print $NF }') - 1))
prepare_returning_player 'Rosa Returning' "$last_won" "$save" 2
start_game returning
await 'player Rosa Returning'
# The high scores, opened from the main menu's Play menu and closed.
returning_menus_visit
for day in $RETURNING_DAYS; do
    if [ "$day" -le "$last_won" ]; then
        replay_day "$day"
        enter_day "$day"
        day_to_main_menu
        continue_game
    else
        # The equipment shop between days: an offered piece's dialog opened and closed.
        map_to_shop
        first_room=$(shop_room)
        open_shop_dialog ghost
        close_shop_dialog
        shop_to_day
        enter_day "$day"
        day_to_main_menu
        # Back to the shop before the day it quit: the room of the first visit,
        # nothing owned that was not bought.
        continue_game
        map_to_shop
        [ "$(shop_room)" = "$first_room" ] ||
            fail "the shop before day $day is not the room of the first visit: $(shop_room) (first: $first_room)"
        shop_to_day
        enter_day "$day"
        day_to_main_menu
    fi
done

# --- The same player in the pizza shop and the boutique, through their book shops.
pizza_shop_visit
day_to_main_menu
boutique_visit
leave
# The game again, back before the day is played: the shop again, the day left
# unwon having given its visit back (the collection not the player's, its price
# back in the cash). This time on a desktop of the game's own size, where it
# goes full screen.
restart_display 1024x768
start_game boutique
full_screen
await 'player Rosa Returning'
continue_game
map_to_book_shop CollectionShopScreen
book_gave_back "$bought_item" "$cash_before_buying"
book_shop_to_day FashionShop
enter_day 2 FashionShop
hand_menu
leave
[ -n "$(find "$XDG_DATA_HOME" -name 'SaveSlots.qz' -newer "$scratch/returning-player.xml" -type f)" ] ||
    fail "the returning player's game was not saved"

# --- The save damaged: SIGTERM while the held save's question waits.
held_save_stopped "$save"

# --- The lock's box on the smallest screen, its text wrapped within it.
lock_box_on_the_smallest_screen
echo "The bakery's first day came in both live runs, the high scores, and days $RETURNING_DAYS for a returning player," \
    "then the pizza shop's book shop (a piece of equipment bought) and third day (a cookie and a pizza served)," \
    "the boutique's book shop (a collection given back after the day left unwon, full screen) and second day;" \
    "a second copy left, and SIGTERM at the held save's question ended the game in $stop_ms ms with the save kept" \
    "(after $SECONDS s); each run ended with exit code 0 and no crash report."
