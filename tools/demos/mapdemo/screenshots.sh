#!/bin/sh
# Pictures of the screens between days in a window under Xvfb: kit_mapdemo runs
# each map with its demo player (see tools/demos/mapdemo/main.cpp), xdotool moves and
# clicks the mouse as a player would, and ImageMagick's import takes the screen;
# the recorded loop plays itself and says when to take its pictures.
# Each shot first waits for the game to load and switch from the main menu to the
# map ($delay seconds, KIT_SHOT_WAIT; more for a slow build).
# Needs xvfb-run, xdotool and import. Run from the repository root:
#   tools/demos/mapdemo/screenshots.sh [path of kit_mapdemo] [out folder]
set -e
program=${1:-build/release/bin/kit_mapdemo}
out=${2:-tools/demos/mapdemo}
delay=${KIT_SHOT_WAIT:-4}
folder=$(mktemp -d)
# shot <run> <file> <xdotool steps...>: each step "sleep S", "move X Y" or "click X Y".
shot() {
    run=$1; file=$2; shift 2
    steps=""
    for step in "$@"; do
        set -- $step
        case $1 in
        sleep) steps="$steps sleep $2;" ;;
        move) steps="$steps xdotool mousemove $2 $3;" ;;
        click) steps="$steps xdotool mousemove $2 $3 click 1;" ;;
        esac
    done
    xvfb-run -a -s "-screen 0 1024x768x24" sh -c "
        XDG_CONFIG_HOME='$folder/config' XDG_DATA_HOME='$folder/data' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        '$program' $run > '$folder/$run.log' 2>&1 &
        xdotool search --sync --onlyvisible --name 'Shop Town' > /dev/null
        sleep $delay
        $steps
        import -window root '$out/$file'
        kill \$!
        wait" || true
    echo "$out/$file"
}
# The town: the first-visit message and the two cards closed, the pizza shop revealed.
shot town town.png "sleep 1" "click 345 611" "sleep 1.5" "click 512 444" "sleep 2.5" "click 512 444" \
    "move 880 650" "sleep 2"
# The bakery's map: the hover text of day 1, the first notice on its way.
shot progress progress.png "sleep 1.2" "move 385 535" "sleep 0.5"
# Its notices closed, Save game: the save slots.
shot progress saveslots.png "sleep 1.5" "click 512 444" "sleep 1.7" "click 620 444" "sleep 0.5" \
    "click 512 738" "sleep 1"
# The trophy room while the first new trophy is revealed.
shot trophies trophyroom.png "sleep 2.6"
# The recorded loop (tests/fixtures/demo/gameloop.dmo) after its won bakery day:
# kit_mapdemo says when ("shot notice", "shot reveal") and holds that frame.
"$(dirname "$0")/../../common/window-shots.sh" "$program" tests/fixtures/demo/gameloop.dmo "$out" \
    notice:afterday.png reveal:reveal.png
# The gesture board half-way along the line.
shot tracker mousetracker.png "sleep 2" "click 120 520" "move 180 470" "move 260 400" "move 340 330" \
    "move 420 285" "sleep 0.3"
rm -rf "$folder"
