#!/usr/bin/env bash
# The real game with its intro movie replaced by a hostile one, as a player who
# was sent the file would meet it: for each case a copy of Data/ whose
# Movies/intro.json is the case, a first start (a new player, Play, New game)
# through the intro to the town map, on an Xvfb display of its own. Prints, for
# each case, the seconds from the New game click to the town map's trace line,
# the game's peak memory (/usr/bin/time -v) and the log's line about the movie;
# fails when the town map does not come.
#
#   tools/demos/live/hostile-movies.sh <shoptown> [display number] [cases: a grep pattern]
#
# The cases are written here at the game's 1,024 x 768: compositions each holding
# the next (5,000), parent chains (5,000 and 90,000 layers), 499 track mattes, a
# dash pattern of 0.0001 on a full-screen stroke, a repeater of 100,000 copies,
# pictures naming files (/etc/passwd, a way out of the folder, a 1 GB sparse
# file, a folder, /dev/zero, a pipe) and a 16,384 x 16,384 picture in 32 KB;
# beside them the sample intro, skipped with Escape after a second, and a movie
# of pictures at the limits (4,096 x 4,096 pixels), played to its end (4 s).
set -u
root="$(cd "$(dirname "$0")/../../.." && pwd)"
# shellcheck source=tests/Game/Program/live-lib.sh
source "$root/tests/Game/Program/live-lib.sh"
game=$(realpath "$1")
live_setup "$game"
start_display 1280x800 "${2:-90}" "${2:-140}"
command -v /usr/bin/time >/dev/null || { echo "FAIL: /usr/bin/time is missing"; exit 1; }

# The game started through /usr/bin/time, its figures written beside the trace.
program="$scratch/timed.sh"
printf '#!/bin/sh\nexec /usr/bin/time -v -o "$KIT_TIME_FILE" "%s" "$@"\n' "$game" >"$program"
chmod +x "$program"

cases="$scratch/cases"
mkdir -p "$cases"
python3 - "$cases" "$root/tests/fixtures/movies/huge.png" <<'EOF'
import base64, json, os, sys
out, huge = sys.argv[1], sys.argv[2]
W, H = 1024, 768

def movie(layers, assets=()):
    return {"v": "5.5.2", "fr": 25, "ip": 0, "op": 100, "w": W, "h": H, "assets": list(assets), "layers": layers}

def rectangle():
    return {"ty": "rc", "p": {"k": [W / 2, H / 2]}, "s": {"k": [W, H]}}

def shape_layer(shapes, **extra):
    return dict({"ty": 4, "ip": 0, "op": 100, "st": 0, "ks": {}, "shapes": shapes}, **extra)

def fill():
    return {"ty": "fl", "c": {"k": [1, 0, 0, 1]}, "o": {"k": 100}}

def picture(folder, name):
    return movie([{"ty": 2, "refId": "pic", "ip": 0, "op": 100, "st": 0, "ks": {}}],
                 [{"id": "pic", "w": W, "h": H, "u": folder, "p": name}])

def composition_chain(n):
    use = lambda i: {"ty": 0, "refId": "c%d" % i, "ip": 0, "op": 100, "ks": {}, "w": W, "h": H}
    assets = [{"id": "c%d" % i, "layers": [use(i + 1) if i + 1 < n else shape_layer([rectangle(), fill()])]}
              for i in range(n)]
    return movie([use(0)], assets)

def parent_chain(n):
    return movie([shape_layer([rectangle(), fill()], ind=i, **({"parent": i + 1} if i + 1 < n else {}))
                  for i in range(n)])

def mattes(n):
    layers = []
    for _ in range(n):
        layers += [shape_layer([rectangle(), fill()], td=1), shape_layer([rectangle(), fill()], tt=1)]
    return movie(layers)

dash = {"ty": "st", "c": {"k": [0, 0, 0, 1]}, "o": {"k": 100}, "w": {"k": 4},
        "d": [{"n": "d", "v": {"k": 0.0001}}, {"n": "g", "v": {"k": 0.0001}}]}
repeater = {"ty": "rp", "c": {"k": 100000}, "o": {"k": 0}, "tr": {"ty": "tr", "so": {"k": 100}, "eo": {"k": 100}}}
with open(huge, "rb") as f:
    embedded = "data:image/png;base64," + base64.b64encode(f.read()).decode()

def png(side):
    import struct, zlib
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    rows = (b"\x00" + b"\x00" * ((side + 7) // 8)) * side
    header = struct.pack(">IIBBBBB", side, side, 1, 0, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    return "data:image/png;base64," + base64.b64encode(data).decode()
cases = {
    "compositions-5000": composition_chain(5000),
    "parents-5000": parent_chain(5000),
    "parents-90000": parent_chain(90000),
    "mattes-499": mattes(499),
    "dashes-0.0001": movie([shape_layer([rectangle(), dash])]),
    "repeater-100000": movie([shape_layer([rectangle(), fill(), repeater])]),
    "picture-etc-passwd": picture("", "/etc/passwd"),
    "picture-way-out": picture("../../..", "/etc/passwd"),
    "picture-sparse-1gb": picture("", "big.png"),
    "picture-folder": picture("", "folder.png"),
    "picture-dev-zero": picture("/dev/", "zero"),
    "picture-pipe": picture("", "pipe.png"),
    "picture-16384px": picture("", embedded),
    "pictures-at-limit": picture("", png(4096)),
}
for name, body in cases.items():
    with open(os.path.join(out, name + ".json"), "w") as f:
        json.dump(body, f, separators=(",", ":"))
EOF

# run_case <name> <intro movie or empty for the sample's>
run_case() {
    local name=$1 intro=$2 data="$scratch/play-$1"
    mkdir -p "$data"
    cp -r "$root/Data" "$data/Data"
    if [ -n "$intro" ]; then
        cp "$intro" "$data/Data/Movies/intro.json"
        # What the picture cases name, beside the movie.
        mkdir "$data/Data/Movies/folder.png"
        mkfifo "$data/Data/Movies/pipe.png"
        truncate -s 1G "$data/Data/Movies/big.png"
    fi
    rm -rf "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
    mkdir -p "$HOME"
    export KIT_TIME_FILE="$scratch/time-$name.txt"
    cd "$data" || fail "no folder $data"
    start_game "$name"
    await 'dialog CreatePlayer shown'
    click 512 330
    xdotool type --window "$window" --delay 60 'Zoe Baker'
    click_until 'player Zoe Baker' 402 432
    click_until 'layer PlayMenu' 512 276
    local start
    start=$(date +%s.%N)
    click_until 'loading a screen|screen (MovieLauncher|TownScreen)' 512 330 # New game
    if [ -z "$intro" ]; then
        sed -n "${seen}p" "$trace" | grep -q 'screen MovieLauncher$' || await 'screen MovieLauncher' "$LOAD_WAIT"
        sleep 1
        xdotool key --window "$window" Escape
    fi
    await 'screen TownScreen' "$LOAD_WAIT"
    local seconds
    seconds=$(echo "$(date +%s.%N) - $start" | bc)
    # The game itself, under /usr/bin/time, which then writes its figures.
    pkill -TERM -P "$pid"
    wait "$pid" || true
    pid=0
    cd "$root" || fail "no folder $root"
    local peak line
    peak=$(awk -F': ' '/Maximum resident set size/ { printf "%d", $2 / 1024 }' "$KIT_TIME_FILE")
    line=$(grep -a -m1 -E '^Movie .*(cannot be played|is skipped)' "$scratch/out-$name.txt" || echo '(played)')
    printf '%-20s %5.1f s %5s MiB  %s\n' "$name" "$seconds" "$peak" "${line:0:150}"
}

echo "Load: $(cut -d' ' -f1-3 /proc/loadavg)"
only=${3:-.}
echo sample-intro | grep -q -E "$only" && run_case sample-intro ""
for intro in "$cases"/*.json; do
    name=$(basename "$intro" .json)
    echo "$name" | grep -q -E "$only" && run_case "$name" "$intro"
done
echo "Load: $(cut -d' ' -f1-3 /proc/loadavg)"
