#!/bin/sh
# Starts the main menu's demonstration under Xvfb on a first start and takes
# pictures as a player goes through it: the name asked for, the first menu, the
# list of players, the play menu and the save dialog (opened from the console).
# They are put side by side into one picture. Needs xvfb-run, xdotool and
# ImageMagick (import, montage).
#   tools/demos/menudemo/screenshot.sh [path of kit_menudemo] [out.png]
set -e
program=${1:-build/release/bin/kit_menudemo}
out=${2:-tools/demos/menudemo/example.png}
folder=$(mktemp -d)
xvfb-run -a -s "-screen 0 1024x768x24" sh -c "
    XDG_CONFIG_HOME='$folder/config' XDG_DATA_HOME='$folder/data' SDL_VIDEODRIVER=x11 \
    SDL_AUDIODRIVER=dummy '$program' > '$folder/log.txt' 2>&1 &
    window=\$(xdotool search --sync --onlyvisible --name 'Shop Town' | head -1)
    sleep 8
    import -window root '$folder/1.png'
    xdotool type --window \$window --delay 60 'Zo'
    xdotool key --window \$window ediaeresis
    xdotool type --window \$window --delay 60 ' Baker'
    sleep 0.5
    xdotool mousemove 402 432 click 1
    sleep 3
    import -window root '$folder/2.png'
    xdotool mousemove 512 330 click 1
    sleep 3
    import -window root '$folder/3.png'
    xdotool mousemove 512 666 click 1
    sleep 2
    xdotool mousemove 512 276 click 1
    sleep 3
    import -window root '$folder/4.png'
    xdotool key --window \$window F1
    sleep 0.5
    xdotool type --window \$window --delay 20 'generate_save_slots'
    xdotool key --window \$window Return
    xdotool type --window \$window --delay 20 'show_dlg(SaveGame)'
    xdotool key --window \$window Return
    xdotool key --window \$window F1
    sleep 2
    import -window root '$folder/5.png'
    kill \$!
    wait" || true
montage "$folder/1.png" "$folder/2.png" "$folder/3.png" "$folder/4.png" "$folder/5.png" \
    -tile 3x2 -geometry 512x384+4+4 -background '#4a3021' "$out"
rm -rf "$folder"
echo "pictures: $out"
