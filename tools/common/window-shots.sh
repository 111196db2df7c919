#!/bin/sh
# Plays a recorded demo in a window under Xvfb and takes the pictures the program
# asks for: it prints "shot <name>" and holds that frame a moment meanwhile.
# Needs xvfb-run and ImageMagick (import). Run from the repository root.
#   tools/common/window-shots.sh <program> <file.dmo> <out folder> <name>:<file.png>...
# A build with the address sanitizer needs ASAN_OPTIONS=detect_leaks=0.
set -e
program=$1
demo=$2
out=$3
shift 3
folder=$(mktemp -d)
xvfb-run -a -s "-screen 0 1024x768x24" sh -c "
    XDG_CONFIG_HOME='$folder/config' XDG_DATA_HOME='$folder/data' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        '$program' window '$demo' > '$folder/log.txt' 2>&1 &
    running=\$!
    for wanted in $*; do
        name=\${wanted%%:*}
        file=\${wanted#*:}
        until grep -q \"shot \$name\" '$folder/log.txt'; do
            kill -0 \$running 2>/dev/null || exit 1
            sleep 0.2
        done
        sleep 0.4
        import -window root \"$out/\$file\"
        echo \"picture: $out/\$file\"
    done
    kill \$running" || true
rm -rf "$folder"
