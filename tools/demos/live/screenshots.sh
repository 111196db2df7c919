#!/usr/bin/env bash
# Pictures of the real game as a person plays it: shoptown itself (not a demo
# program) in its 1024 x 768 window on an Xvfb display of its own, driven with
# xdotool and followed through its trace, as the live test drives it
# (tests/Game/Program/live-lib.sh). Each picture is taken once the trace shows
# what it is of. A new player's first start:
#   newplayer.png the main menu asking a new player's name
#   wrongname.png the message for an empty name (OK with the field empty)
#   mainmenu.png  the main menu of a new player
#   players.png   the main menu's list of players
#   options.png   the options dialog over the main menu
#   intro.png     the intro movie after New game
#   day1.png      the bakery's first day, its lesson on serving and a customer
# A returning player (the bakery's days before the last of DAYS won, and the first
# day of the pizza shop and of the boutique; trophies opened and one new):
#   highscores.png the high scores from the main menu's Play menu
#   trophies.png  the trophy room, the new trophy revealed
#   town.png      the town map with the three shops revealed
#   playdialog.png the bakery's play dialog over the town map
#   progress.png  the bakery's map, a played day's results under the mouse
#   save.png      the save slots on the bakery's map (then saved into the first)
#   replay.png    the question before a played day is played again
#   day2.png      the daily special's day: its counters beside the clock, the
#                 heroine carrying a chocolate cake from the mixer
#   dayintro.png  the intro of day 4 over the day it pauses
#   day4.png      the decorating station, the froster and the automatic server
#   menu.png      the menu of a day (Resume, Options, Main menu, Quit)
#   day5.png      special customers, one of them in ice or smoke
#   day6.png      the television and the bin
#   day7.png      more special customers: the VIP kept waiting locks the others
#   shop.png      the equipment shop between days 7 and 8, a piece's dialog open
#   day8.png      the cookie oven, the drink and flower machines and the telephone
#   load.png      the main menu's saved games, the slot saved on the map
#   outro.png     the ending, started from the developer console (F1) on the main
#                 menu: a person meets it only after the boutique's last day
#   shop1.png, shop2.png  the shop movies after the bakery's and the pizza shop's
#                 last day, started from the console the same way
#   pizzamap.png  the pizza shop's map, its won first day's results under the mouse
#   pizzashop.png the pizza shop's component shop before its second day
#   bookequipment.png  its equipment section, a piece's dialog open over the book
#   pizza.png     the pizza shop's second day, a pizza being built with the mouse
#   accounts.png  that day's accounts, the day run out with its goal not reached
#                 (Jack, who never loses patience, served after closing)
#   boutiquemap.png the boutique's map
#   collectionshop.png  the boutique's collection shop before its second day, the
#                 question before a collection is bought open over it
#   boutique.png  the boutique's second day, customers waiting with their wishes
#   exit.png      the question whether to leave the game, over the boutique's day
# Needs Xvfb, xdotool and ImageMagick (import), and kit_savefile beside the
# program. Run from the repository root:
#   tools/demos/live/screenshots.sh [shoptown] [out folder] [picture ...]
# (defaults: build/release/bin/shoptown, tools/demos/live, every picture); named
# pictures (without .png) take only those, and only the parts of the run that
# lead to them: `screenshots.sh build/test/bin/shoptown tools/demos/live town
# save` starts the returning player alone and leaves the other pictures as they
# are. KIT_LIVE_* waits as the live test's.
set -u
program=${1:-build/release/bin/shoptown}
out=$(realpath "${2:-tools/demos/live}")
shift $(($# < 2 ? $# : 2))
asked=" $* "
# shellcheck source=tests/Game/Program/live-lib.sh
source tests/Game/Program/live-lib.sh
live_setup "$program" "${KIT_LIVE_KEEP:-}"
command -v import >/dev/null || { echo "FAIL: ImageMagick's import is missing"; exit 1; }
# The days pictured for the returning player; the last is played as the next day.
DAYS="2 4 5 6 7 8"
# The pictures of each part of the run, in the order taken.
FIRST_START="newplayer wrongname mainmenu players options intro day1"
BAKERY="highscores trophies town playdialog progress save replay day2 dayintro day4 menu day5 day6 day7 shop day8 load"
MOVIES="outro shop1 shop2"
PIZZA="pizzamap pizzashop bookequipment pizza accounts"
BOUTIQUE="boutiquemap collectionshop boutique exit"
for name in $asked; do
    case " $FIRST_START $BAKERY $MOVIES $PIZZA $BOUTIQUE " in
    *" $name "*) ;;
    *) echo "FAIL: no picture called $name"; exit 1 ;;
    esac
done

# wanted <picture>: every picture when none was named.
wanted() { [ "$asked" = "  " ] || [[ $asked == *" $1 "* ]]; }
# any_wanted <pictures>: a part of the run is gone through for any of its own.
any_wanted() {
    local name
    for name in $1; do wanted "$name" && return 0; done
    return 1
}
# shot <picture> [seconds]: the window as <picture>.png when it is wanted.
shot() { [ -n "$1" ] && wanted "$1" && snapshot "$out/$1.png" "${2:-1}"; return 0; }
mkdir -p "$out"
start_display 1024x768

# A day of the bakery's with its intro pictured, then its Start, as enter_day goes on.
enter_day_pictured() {
    local day=$1 picture=$2
    menu_at="904 729"
    await "playing Bakery day $day "
    await 'dialog IntroDialog shown'
    xdotool mousemove --window "$window" 700 700
    shot "$picture" 3
    click_until 'dialog IntroDialog hidden|day running' 512 514 # Start
    await 'dialog IntroDialog hidden|day running' "$DAY_WAIT"
    await 'customer arrived' "$DAY_WAIT"
}

# From a day to the main menu, the day's menu pictured on the way when asked for.
day_to_main_menu_pictured() {
    # shellcheck disable=SC2086 # the point is two words, x and y
    click_until 'dialog MenuDialog shown' $menu_at # Menu
    xdotool mousemove --window "$window" 700 700
    shot "$1" 2
    click_until 'loading a screen|screen MainMenu' 512 418 # Main menu
    await 'screen MainMenu' "$LOAD_WAIT"
}

# --- A new player: the name asked for, the main menu, the first day's lessons.
first_start() {
    start_game new
    await 'dialog CreatePlayer shown'
    xdotool mousemove --window "$window" 700 600
    shot newplayer 2
    if wanted wrongname; then
        click_until 'dialog WrongName shown' 402 432 # OK, the name field empty
        shot wrongname 2
        click_until 'dialog WrongName hidden' 512 442 # OK
    fi
    click 512 330
    xdotool type --window "$window" --delay 60 'Zoe Baker'
    click_until 'player Zoe Baker' 402 432 # OK
    xdotool mousemove --window "$window" 700 600
    shot mainmenu 2
    if wanted players; then
        click_until 'layer Player' 512 330 # Players
        xdotool mousemove --window "$window" 700 700
        shot players 2
        click_until 'layer FirstMenu' 512 668 # Back
    fi
    if wanted options; then
        click_until 'dialog MenuOption shown' 512 438 # Options
        xdotool mousemove --window "$window" 900 700
        shot options 2
        click_until 'dialog MenuOption hidden' 622 558 # Cancel
    fi
    click_until 'layer PlayMenu' 512 276                                     # Play
    click_until 'loading a screen|screen (MovieLauncher|TownScreen)' 512 330 # New game
    # The intro movie, a few seconds in: the town wakes up; it plays to its end.
    sed -n "${seen}p" "$trace" | grep -q 'screen MovieLauncher$' || await 'screen MovieLauncher' "$LOAD_WAIT"
    xdotool mousemove --window "$window" 1020 760
    shot intro 7
    await 'screen TownScreen' "$LOAD_WAIT"
    await 'dialog TutorialFirstTimeTownScreen shown'
    click_until 'dialog TutorialFirstTimeTownScreen hidden' 345 611
    town_to_bakery_map
    map_to_first_day
    # The lesson on serving shows as the first customer comes.
    enter_day 1
    shot day1 2
    leave
}

# --- A returning player: the trophy room, the maps, the save slots, each day.
bakery() {
    # The high scores, from the main menu's Play menu.
    if wanted highscores; then
        open_high_scores
        xdotool mousemove --window "$window" 900 700
        shot highscores 2
        close_high_scores
    fi
    # The trophy room from the main menu's Trophies, its new trophy revealed.
    click_until 'loading a screen|screen TrophyRoom' 512 384 # Trophies
    await 'screen TrophyRoom' "$LOAD_WAIT"
    xdotool mousemove --window "$window" 700 450
    shot trophies 4
    click_until 'loading a screen|screen TownScreen' 512 720 # Town map
    await 'screen TownScreen' "$LOAD_WAIT"
    xdotool mousemove --window "$window" 880 650
    shot town 3
    # The bakery's play dialog, then its map.
    click_until 'dialog PlayDialog shown' 240 400 # the bakery
    shot playdialog 2
    click_until 'dialog ConfirmPlayCompleted shown' 402 428  # Play
    click_until 'dialog ConfirmPlayCompleted hidden' 402 398 # Yes
    await 'screen ProgressScreen' "$LOAD_WAIT"
    await '^update [0-9]+: map Bakery:'
    # shellcheck disable=SC2046 # the point is two words
    xdotool mousemove --window "$window" $(map_day_point 4)
    shot progress 3
    # The save slots: the game saved into the first, for the main menu's Load game.
    click_until 'dialog SaveGame shown' 512 738 # Save game
    xdotool mousemove --window "$window" 900 700
    shot save 2
    click_until 'dialog ConfirmSaveSlot shown' 512 235  # the first slot
    click_until 'dialog ConfirmSaveSlot hidden' 412 442 # Yes
    click_until 'dialog SaveGame hidden' 512 574        # Close
    local day point
    for day in $DAYS; do
        if [ "$day" -lt "$last" ]; then
            point=$(map_day_point "$day")
            [ -n "$point" ] || fail "the map offers no day $day to replay: $(last_map_line)"
            # shellcheck disable=SC2086 # the point is two words, x and y
            click_until 'dialog ConfirmReplaySublevel shown' $point
            if [ "$day" = 4 ] && wanted replay; then
                xdotool mousemove --window "$window" 900 640
                shot replay 2
            fi
            click_until 'loading a screen|screen MovieLauncher$' 402 398 # Replay
            await 'screen Bakery$' "$LOAD_WAIT"
        else
            # The equipment shop between days, an offered piece's dialog open beside it.
            map_to_shop
            open_shop_dialog ghost
            shot shop 2
            close_shop_dialog
            shop_to_day
        fi
        if [ "$day" = 4 ]; then
            enter_day_pictured 4 dayintro
        else
            enter_day "$day"
        fi
        if [ "$day" = 2 ] && wanted day2; then
            # The chocolate batter, and the cake taken from the mixer once mixed.
            click 254 307
            sleep 6
            click 218 407
            xdotool mousemove --window "$window" 512 650
        fi
        case $day in
        5) await 'customer effects: .*(ice|smoke)' "$DAY_WAIT" ;;
        7) await 'customer effects: .*lock' "$DAY_WAIT" ;;
        *) await 'customer arrived' "$DAY_WAIT" ;;
        esac
        xdotool mousemove --window "$window" 512 700
        shot "day$day" "$([ "$day" = 2 ] && echo 2 || echo 1)"
        day_to_main_menu_pictured "$([ "$day" = 4 ] && echo menu)"
        if [ "$day" -lt "$last" ]; then
            continue_game
        fi
    done
    # The main menu's saved games.
    if wanted load; then
        click_until 'layer PlayMenu' 512 276           # Play
        click_until 'dialog LoadGame shown' 512 384    # Load game
        xdotool mousemove --window "$window" 900 700
        shot load 2
        click_until 'dialog LoadGame hidden' 512 574   # Close
        click_until 'layer FirstMenu' 512 492          # Back
    fi
}

# console <command>: typed into the developer console (F1), which closes again.
console() {
    xdotool key --window "$window" F1
    sleep 1
    xdotool type --window "$window" --delay 60 "$1"
    xdotool key --window "$window" Return
    sleep 0.5
    xdotool key --window "$window" F1
}

# --- The movies after a location's last day, from the console on the main menu.
movies() {
    local movie seconds
    for movie in Outro Shop1 Shop2; do
        wanted "${movie,,}" || continue
        seconds=8
        [ "$movie" = Outro ] || seconds=2
        console "load_screen(MovieLauncherX,Main,$movie,MainMenu)"
        await 'screen MovieLauncher' "$LOAD_WAIT"
        xdotool mousemove --window "$window" 1020 760
        shot "${movie,,}" "$seconds"
        await 'screen MainMenu' "$LOAD_WAIT"
    done
}

# --- The pizza shop: its map, component shop, second day with a pizza on the way.
pizza() {
    continue_game
    map_to_town
    town_to_pizza_map
    # shellcheck disable=SC2046 # the point is two words
    xdotool mousemove --window "$window" $(map_day_point 1)
    shot pizzamap 3
    map_to_book_shop PizzaShopScreen
    xdotool mousemove --window "$window" 600 560
    shot pizzashop 2
    if wanted bookequipment; then
        # The equipment section, a piece on offer (bought or upgraded) picked and
        # its dialog opened with Buy.
        click_until '^update [0-9]+: book .*, equipment:' 512 658 # ModeButton
        local piece point
        piece=$(last_book_line | grep -oE ' [A-Za-z]+ (buy|upgrade) at ' | head -1 | awk '{ print $1 }')
        [ -n "$piece" ] || fail "the equipment section offers no piece: $(last_book_line)"
        point=$(last_book_line | grep -oE " $piece [a-z]+ at [0-9]+,[0-9]+" | sed -E 's/.* at ([0-9]+),([0-9]+)/\1 \2/')
        # shellcheck disable=SC2086 # the point is two words, x and y
        last_book_line | grep -q ", item $piece," || click_until "^update [0-9]+: book .*, item $piece," $point
        click_until 'dialog BuyEquipmentDialog shown' 660 728 # Buy
        xdotool mousemove --window "$window" 900 700
        shot bookequipment 2
        click_until 'dialog BuyEquipmentDialog hidden' 512 570 # Close
    fi
    book_shop_to_day PizzaShop
    enter_day 2 PizzaShop
    hand_menu
    # Two layers on the oven's mouth and the third on the cursor, over the oven.
    local layer line from to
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
    shot pizza 2
    if wanted accounts; then
        # The day runs out with its goal far off: the accounts of a day lost. Jack
        # never loses patience, so the closed shop waits for him: the cursor's
        # layer goes into the bin, he is handed the menu (a click on each place
        # until his order shows) and the raw food he wants goes from its bowl into
        # his oven's mouth.
        await 'day closed' "$DAY_WAIT"
        click_until 'cursor holds nothing' 974 700 # the bin
        local jack="" x
        for x in 140 380 620 860; do
            click "$x" 310
            sleep 2
            jack=$(sed -n "$((seen + 1)),\$p" "$trace" | grep -E ': order seat [0-9]+: next .* \(Jack\)$' | tail -1)
            [ -n "$jack" ] && break
        done
        if [ -n "$jack" ]; then
            # shellcheck disable=SC2046 # the points are two words, x and y
            click_until 'cursor holds [A-Z]' $(echo "$jack" | sed -E 's/.* from ([0-9]+),([0-9]+) .*/\1 \2/')
            # shellcheck disable=SC2046
            click_until 'cursor holds nothing' $(echo "$jack" | sed -E 's/.* to ([0-9]+),([0-9]+) .*/\1 \2/')
            # His money, unless the closed shop took it from the counter itself.
            line=$(await_peek '^update [0-9]+: (money left at |dialog (Failed|Success)Dialog shown)' "$DAY_WAIT")
            case $line in
            *"money left at "*)
                # shellcheck disable=SC2046
                click_until 'money taken' $(echo "$line" | sed -E 's/.* at ([0-9]+),([0-9]+).*/\1 \2/')
                ;;
            esac
        fi
        await 'dialog (Failed|Success)Dialog shown' "$DAY_WAIT"
        xdotool mousemove --window "$window" 900 700
        shot accounts 3
        click_until 'loading a screen|screen MainMenu' 632 548 # Main menu
        await 'screen MainMenu' "$LOAD_WAIT"
    else
        day_to_main_menu
    fi
}

# --- The boutique: its map, collection shop, second day and the exit question.
boutique() {
    continue_game
    map_to_town
    town_to_boutique_map
    # shellcheck disable=SC2046 # the point is two words
    xdotool mousemove --window "$window" $(map_day_point 1)
    shot boutiquemap 3
    map_to_book_shop CollectionShopScreen
    # Back a page and on again, so that the book has settled on the collection on sale.
    turn_book_page
    turn_book_page
    # Buy asks first: the question over the book, answered Not now.
    if wanted collectionshop; then
        click_until 'dialog ConfirmBuyRecipe shown' 660 727 # Buy
        xdotool mousemove --window "$window" 900 640
        shot collectionshop 3
        click_until 'dialog ConfirmBuyRecipe hidden' 622 432 # Not now
    fi
    book_shop_to_day FashionShop
    enter_day 2 FashionShop
    hand_menu
    await 'customer arrived' "$DAY_WAIT"
    xdotool mousemove --window "$window" 512 600
    shot boutique 3
    # The question whether to leave, above the veil that dims the day.
    exit_question
    shot exit 2
    answer_leave
}

if any_wanted "$FIRST_START"; then
    first_start
    save=$(find "$XDG_DATA_HOME" -name 'SaveSlots.qz' -type f | head -1)
    [ -n "$save" ] || fail "no save file was written"
else
    # Where the game keeps its save file (Data/Resources/Config.xml's Saving).
    save="$XDG_DATA_HOME/Quillon Games/Shop Town/SaveSlots.qz"
    (umask 077 && mkdir -p "$(dirname "$save")")
fi

if any_wanted "$BAKERY $MOVIES $PIZZA $BOUTIQUE"; then
    last=$(echo "$DAYS" | awk '{ print $NF }')
    prepare_returning_player 'Rosa Returning' $((last - 1)) "$save"
    # Trophies for the trophy room: three opened and one new, revealed as it opens.
    sed -i 's|<Trophies />|<Trophies opened="1,3,9" new="7" />|' "$scratch/returning-player.xml"
    # This computer's high scores: earlier players who finished every location.
    scores="" points=2900 rank=1
    for name in Ada Bruno Cleo Dev Elif Femi Gus Hana; do
        scores+="<Score playerName=\"$name\" scores=\"$points\" day=\"12\" month=\"5\" year=\"2026\" pos=\"$rank\" />"
        points=$((points - 170)) rank=$((rank + 1))
    done
    sed -i "s|</PlayerManagerDocument>|<HighScores><CareerMode>$scores</CareerMode></HighScores></PlayerManagerDocument>|" \
        "$scratch/returning-player.xml"
    "$(dirname "$program")/kit_savefile" write "$scratch/returning-player.xml" "$save" >/dev/null ||
        fail "kit_savefile did not write the returning player's trophies"
    start_game returning
    await 'player Rosa Returning'
    any_wanted "$BAKERY" && bakery
    any_wanted "$MOVIES" && movies
    any_wanted "$PIZZA" && pizza
    any_wanted "$BOUTIQUE" && boutique
    # Unless the boutique's exit question ended it, the main menu's Quit.
    if [ "$pid" -gt 0 ]; then
        click_until 'dialog ExitDialog shown' 512 492 # Quit
        answer_leave
    fi
fi
echo "pictures in $out (after $SECONDS s)"
