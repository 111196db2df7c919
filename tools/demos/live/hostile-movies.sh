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
# what decoding and drawing a frame would take without end: a progressive JPEG
# of 2,048 x 2,048 with 6,000 scans, a PNG whose image data inflates to 1.5 GB,
# a stroked path of 120,000 points repeated 100 times in a composition used 4
# times, a dash of 1 on a 15,000,000-unit rectangle in a layer scaled to
# 0.0066 %, a dashed stroke around a group scaled 1,000,000 %, a star of
# 10,000,000 points and 4,500 full-screen shapes at 0.1 frames a second (within
# every count limit: skipped by the frame budget); beside them the sample intro,
# skipped with Escape after a second, and a movie of pictures at the limits
# (2,048 x 2,048 pixels), played to its end (4 s).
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

def movie(layers, assets=(), rate=25, frames=100):
    return {"v": "5.5.2", "fr": rate, "ip": 0, "op": frames, "w": W, "h": H, "assets": list(assets),
            "layers": layers}

def rectangle(w=W, h=H):
    return {"ty": "rc", "p": {"k": [W / 2, H / 2]}, "s": {"k": [w, h]}}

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
def stroke(dash=None):
    line = {"ty": "st", "c": {"k": [0, 0, 0, 1]}, "o": {"k": 100}, "w": {"k": 2}}
    if dash:
        line["d"] = [{"n": "d", "v": {"k": dash}}, {"n": "g", "v": {"k": dash}}]
    return line

def embedded_picture(kind, data):
    return movie([{"ty": 2, "refId": "pic", "ip": 0, "op": 100, "st": 0, "ks": {}}],
                 [{"id": "pic", "w": W, "h": H, "e": 1, "u": "",
                   "p": "data:image/%s;base64,%s" % (kind, base64.b64encode(data).decode())}])

def jpeg_segment(marker, payload):
    import struct
    return b"\xFF" + bytes([marker]) + struct.pack(">H", len(payload) + 2) + payload

def entropy_bits(bits):
    bits += "1" * (-len(bits) % 8)
    return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8)).replace(b"\xFF", b"\xFF\x00")

def progressive_jpeg(side, scans):
    # Grey: a DC scan of zeros, then AC scans that are end-of-band runs only (the
    # code "0", then 14 bits: a run of 2^14 and more), each a pass over every
    # block in a few bytes.
    import struct
    blocks = ((side + 7) // 8) ** 2
    one_code = bytes([1] + [0] * 15)
    data = b"\xFF\xD8" + jpeg_segment(0xDB, b"\x00" + bytes([1] * 64))
    data += jpeg_segment(0xC2, struct.pack(">BHHB", 8, side, side, 1) + b"\x01\x11\x00")
    data += jpeg_segment(0xC4, b"\x00" + one_code + b"\x00") + jpeg_segment(0xC4, b"\x10" + one_code + b"\xE0")
    data += jpeg_segment(0xDA, b"\x01\x01\x00\x00\x00\x00") + entropy_bits("0" * blocks)
    runs = ("0" + "1" * 14) * -(-blocks // 32767)  # runs of 32,767 blocks; the last one's overshoot is harmless
    return data + (jpeg_segment(0xDA, b"\x01\x01\x00\x01\x3F\x00") + entropy_bits(runs)) * scans + b"\xFF\xD9"

def inflating_png(inflated):
    import struct, zlib
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    packer = zlib.compressobj(9)
    megabyte = b"\0" * (1 << 20)
    data = b"".join(packer.compress(megabyte) for _ in range(inflated >> 20)) + packer.flush()
    header = struct.pack(">IIBBBBB", 64, 64, 8, 0, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b"")

def repeated_paths(points, copies, uses):
    vertices = [[(i * 7) % W, (i * 13) % H] for i in range(points)]
    path = {"ty": "sh", "ks": {"k": {"c": True, "v": vertices, "i": [[0, 0]] * points, "o": [[0, 0]] * points}}}
    repeats = {"ty": "rp", "c": {"k": copies}, "o": {"k": 0}, "tr": {"ty": "tr", "so": {"k": 100}, "eo": {"k": 100}}}
    asset = {"id": "paths", "layers": [shape_layer([path, stroke(), repeats])]}
    use = {"ty": 0, "refId": "paths", "ip": 0, "op": 100, "st": 0, "ks": {}, "w": W, "h": H}
    return movie([use] * uses, [asset])

star = {"ty": "sr", "sy": 1, "pt": {"k": 1e7}, "p": {"k": [W / 2, H / 2]}, "or": {"k": 300}, "ir": {"k": 100},
        "os": {"k": 0}, "is": {"k": 0}, "r": {"k": 0}}
scaled_group = {"ty": "gr", "it": [rectangle(100, 100), {"ty": "tr", "s": {"k": [1e6, 1e6]}}]}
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
    "pictures-at-limit": picture("", png(2048)),
    "jpeg-6000-scans": embedded_picture("jpeg", progressive_jpeg(2048, 6000)),
    "png-inflating-1.5gb": embedded_picture("png", inflating_png(1536 << 20)),
    "paths-120000x100x4": repeated_paths(120000, 100, 4),
    "dash-on-15000000": movie([shape_layer([rectangle(15e6, 15e6), stroke(1)], ks={"s": {"k": [0.0066, 0.0066]}})]),
    "dash-around-scaled-group": movie([shape_layer([scaled_group, stroke(1)], ks={"s": {"k": [0.01, 0.01]}})]),
    "star-10000000": movie([shape_layer([star, fill()])]),
    # The slowest rate a movie may have, so that the frame budget, not the rate, stops it.
    "shapes-4500-at-1fps": movie([shape_layer([rectangle(), fill()] * 2250)], rate=1, frames=10),
    "rate-1e-9": movie([shape_layer([rectangle(), fill()])], rate=1e-9, frames=10),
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
