#!/bin/sh
# Starts the game under Xvfb, opens the developer console with F1, types two
# play_sound commands into it and saves a picture of the screen. The sound goes
# to SDL's disk driver; the script reports whether the output held any sound.
# Needs xvfb-run, xdotool and ImageMagick (import).
#   tools/demos/game/screenshot.sh [path of shoptown] [out.png]
set -e
program=${1:-build/release/bin/shoptown}
out=${2:-tools/demos/game/example.png}
folder=$(mktemp -d)
xvfb-run -a -s "-screen 0 1024x768x24" sh -c "
    XDG_CONFIG_HOME='$folder/config' XDG_DATA_HOME='$folder/data' SDL_VIDEODRIVER=x11 \
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='$folder/audio.raw' '$program' > '$folder/log.txt' 2>&1 &
    window=\$(xdotool search --sync --onlyvisible --name 'Shop Town' | head -1)
    sleep 1
    xdotool key --window \$window F1
    sleep 0.3
    xdotool type --window \$window --delay 20 'play_sound(SOUND_FANFARE)'
    xdotool key --window \$window Return
    xdotool type --window \$window --delay 20 'play_sound(SOUND_POP,iterate)'
    xdotool key --window \$window Return
    sleep 1
    import -window root '$out'
    xdotool key --window \$window F1
    kill \$!
    wait" || true
grep 'Loading progress' "$folder/log.txt" | tail -1
if od -An -v -tx1 "$folder/audio.raw" | grep -q '[1-9a-f]'; then echo "sound: heard"; else echo "sound: silent"; fi
rm -rf "$folder"
