#!/bin/sh
# Plays the game's start under Xvfb and takes its pictures: a logo, the title
# screen with its loading stars, the main menu (after the first player's name),
# the options dialog with a slider moved, the exit dialog, the switch to the town
# square typed into the console (its page turning over the main menu) and the
# square itself; then "Yes" in the exit dialog ends the game,
# and the script checks its exit code (0) and the settings file it wrote. The
# waits follow the game's "Loading progress" lines, so a slow build takes its
# pictures at the same moments. A build with the address sanitizer needs
# ASAN_OPTIONS=detect_leaks=0 for the exit code (the X libraries leave a few bytes
# behind). KEEP_LOG=<file> keeps the game's output. Needs xvfb-run, xdotool and
# ImageMagick (import).
#   tools/demos/gamedemo/screenshot.sh [path of shoptown] [out folder]
set -e
program=${1:-build/release/bin/shoptown}
out=${2:-tools/demos/gamedemo}
folder=$(mktemp -d)
xvfb-run -a -s "-screen 0 1024x768x24" sh -c "
    XDG_CONFIG_HOME='$folder/config' XDG_DATA_HOME='$folder/data' SDL_VIDEODRIVER=x11 \
    SDL_AUDIODRIVER=dummy '$program' > '$folder/log.txt' 2>&1 &
    game=\$!
    window=\$(xdotool search --sync --onlyvisible --name 'Shop Town' | head -1)
    shot() { import -window root \"$out/\$1.png\"; }
    progress() { until grep -q \"Loading progress: \$1\" '$folder/log.txt'; do sleep 0.2; done; }
    sleep 2.5; shot logo
    xdotool key --window \$window Escape
    progress 0.5; shot title
    progress 1.00
    sleep 4
    xdotool type --window \$window --delay 50 'Ann'
    xdotool mousemove 402 432 click 1
    sleep 2; shot menu
    xdotool mousemove 512 438 click 1
    sleep 2
    xdotool mousemove 582 216 mousedown 1 mousemove 540 216 mousemove 500 216 mouseup 1
    sleep 0.5; shot options
    xdotool mousemove 622 558 click 1
    sleep 2
    xdotool key --window \$window Escape
    sleep 2; shot exit
    xdotool mousemove 612 444 click 1
    sleep 2
    xdotool key --window \$window F1
    sleep 0.5
    xdotool type --window \$window --delay 20 'load_screen(SampleSquare)'
    xdotool key --window \$window Return
    xdotool key --window \$window F1
    sleep 1; shot switch
    sleep 8; shot square
    xdotool key --window \$window Escape
    sleep 2
    xdotool mousemove 412 442 click 1
    wait \$game; echo \"exit code: \$?\" >> '$folder/log.txt'" || true
grep 'exit code' "$folder/log.txt" || echo "exit code: (none)"
if find "$folder/config" -name settings.ini | grep -q .; then echo "settings: written"; else echo "settings: missing"; fi
[ -n "$KEEP_LOG" ] && cp "$folder/log.txt" "$KEEP_LOG"
rm -rf "$folder"
