#!/usr/bin/env bash
# The real game with files that are not files, or far too large, where it reads
# its settings, its save and its data, as a player whose folders were tampered
# with would meet them: for each case a fresh home and a copy of Data/, a first
# start (a new player, Play, New game, the intro skipped with Escape) to the town
# map, and SIGTERM there, on an Xvfb display of its own. Prints, for each case,
# the seconds from the start to the main menu and from the New game click to the
# town map, the seconds SIGTERM took to end the game, its peak memory
# (/usr/bin/time -v) and the log's line about the file; fails when the town map
# does not come, the game does not end on SIGTERM with exit code 0, a crash report
# is written, or a temporary file is left beside the save (what was in the way goes
# aside as *.unreadable, which is no temporary file).
#
#   tools/demos/live/hostile-files.sh <shoptown> [display number] [cases: a grep pattern]
#   tools/demos/live/hostile-files.sh --sweep <shoptown> [display number] [forms: a grep pattern]
#
# The cases: settings.ini as a pipe, as a link to /dev/zero and holding a volume
# of 4294967295; the save file as a pipe and as a sparse file of 1.9 GB (held and
# told in a message box at the start, answered No: the game ends without writing);
# intro.json, theme.ogg and Strings.xml as sparse files of 1.9 GB; theme.ogg as a
# pipe; beside them the sample data. The names the game writes: the save's, its
# backup's and the settings' temporary names (SaveSlots.qz.tmp, SaveSlots.qz.bak.tmp,
# settings.ini.tmp) as pipes, and the backup (SaveSlots.qz.bak) as a pipe, a device,
# a folder and a sparse file of 2,100 MiB, each met by the saves of a first start
# and the exit's. Files changed while the game runs: main.pak (packed from the
# data copy by kit_pak, beside the game) cut to 100,000 bytes or written over with
# as many zeros at the main menu, and the save replaced by a pipe on the town map,
# before SIGTERM.
#
# The sweep tries every file the game reads, on the live test's ways through it,
# in four forms: a pipe, a device (a link to /dev/zero), a folder and a sparse file
# of 2,100 MiB (beyond the largest file of every kind, main.pak's 2 GiB included).
# A first run with the sample data lists what the game asks of its one file door on
# a first start (KIT_FILES_READ: the data, main.pak though a developer's data has
# none, the settings and the save); KIT_HOSTILE_LIST names another list instead
# (the live test keeps one for each of its runs, files-<run>.txt, and their union
# names every file its runs read; or the pending-<form>.txt of a kept sweep, to go
# on with what it had not reached, whole or in parts side by side; KIT_HOSTILE_KEEP
# names a folder to keep a sweep's files in). Then, form by form, runs in which
# every listed file not yet tried takes that form at once, each driven along one
# stage as far as the game goes and ended with SIGTERM. The stages (KIT_HOSTILE_STAGES
# picks some, in this order) are the live test's ways, each short:
#   first     a first start: the main menu, a new player, New game, the intro, the
#             town map, the bakery's map and its first day, its lesson and a
#             customer;
#   menus     a returning player (the bakery's days 1 to 7 and the pizza shop's 1
#             and 2 won, the boutique's 1; see prepare_returning_player): the high
#             scores, the trophy room, the town map, the bakery's map and its save
#             slots, the game saved into the first;
#   bakery-N  the same player's bakery day N (4 to 7) replayed from the map, its
#             intro, the day running and a customer coming;
#   shop      Play on the bakery's map: the equipment shop (a piece's dialog opened
#             and closed) and day 8;
#   pizza     the pizza shop's map, its book shop (a page turned, the cooler's
#             upgrade bought), its third day, a cookie and a pizza served;
#   boutique  the boutique's map, its collection shop (a collection bought), its
#             second day, a customer handed the menu.
# A desktop box ends the drive (SIGTERM coming while it is up), and so does a screen
# that could not be loaded. A file the run asked for must be named in a line of the
# game's output with the reason it is not read; SIGTERM must end the game within a
# second (it is killed after 10 s); no crash report may be written (one is kept as
# crash-<run>/). Once the stage's end is reached the run goes on until its list of
# files asked stops growing. The listed files a run did not ask for take the form
# again in the stage's next run, until a run asks for none of them (one that also
# fell short of the stage's end is tried once more); then the next stage. Prints a line for each run, for
# each stage and for each form: files asked and told, the seconds SIGTERM took,
# the exit codes, what was not told and what was not reached; fails when a file
# asked for is not told, a listed file is not reached, SIGTERM takes longer than a
# second or a crash report is written.
set -u
sweep=0
if [ "${1:-}" = --sweep ]; then
    sweep=1
    shift
fi
root="$(cd "$(dirname "$0")/../../.." && pwd)"
# shellcheck source=tests/Game/Program/live-lib.sh
source "$root/tests/Game/Program/live-lib.sh"
game=$(realpath "$1")
live_setup "$game" "${KIT_HOSTILE_KEEP:-}" # KIT_HOSTILE_KEEP: a folder to keep the traces and logs in
# The sanitizer build's display libraries leak, which is not ours to check.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
start_display 1280x800 "${2:-91}" "${2:-141}"
command -v /usr/bin/time >/dev/null || { echo "FAIL: /usr/bin/time is missing"; exit 1; }

# The game started through /usr/bin/time, its figures written beside the trace.
program="$scratch/timed.sh"
printf '#!/bin/sh\nexec /usr/bin/time -v -o "$KIT_TIME_FILE" "%s" "$@"\n' "$game" >"$program"
chmod +x "$program"
# A failing run leaves the game under /usr/bin/time: it goes with the wrapper.
trap '[ "$pid" -gt 0 ] && pkill -KILL -P "$pid"; live_cleanup' EXIT

settings_folder() { echo "$XDG_CONFIG_HOME/quillon-games/shop-town"; }
save_folder() { echo "$XDG_DATA_HOME/Quillon Games/Shop Town"; }

# make_case <name>: the hostile file of the case, in the fresh home or the data copy.
make_case() {
    local settings save
    settings="$(settings_folder)/settings.ini"
    save="$(save_folder)/SaveSlots.qz"
    mkdir -p "$(settings_folder)" "$(save_folder)"
    case $1 in
    settings-pipe) mkfifo "$settings" ;;
    settings-dev-zero) ln -s /dev/zero "$settings" ;;
    settings-volume) printf 'MusicVolume=dword:4294967295\nSfxVolume=dword:50\n' >"$settings" ;;
    save-pipe) mkfifo "$save" ;;
    save-tmp-pipe) mkfifo "$save.tmp" ;;
    backup-tmp-pipe) mkfifo "$save.bak.tmp" ;;
    settings-tmp-pipe) mkfifo "$settings.tmp" ;;
    backup-pipe) mkfifo "$save.bak" ;;
    backup-device) ln -s /dev/zero "$save.bak" ;;
    backup-folder) mkdir -p "$save.bak/kept" ;;
    backup-2100mib) truncate -s 2100M "$save.bak" ;;
    pak-cut | pak-overwritten) "$(dirname "$game")/kit_pak" build Data main.pak >/dev/null || fail "kit_pak failed" ;;
    save-1.9gb) truncate -s 1900M "$save" ;;
    intro-1.9gb) truncate -s 1900M Data/Movies/intro.json ;;
    theme-1.9gb) truncate -s 1900M Data/Music/theme.ogg ;;
    theme-pipe) rm Data/Music/theme.ogg && mkfifo Data/Music/theme.ogg ;;
    strings-1.9gb) truncate -s 1900M Data/Resources/Strings.xml ;;
    esac
}

# change_while_running <name> <moment>: the case's change of a file the running
# game has opened or will write, at the main menu ("menu") or on the town map
# before SIGTERM ("town").
change_while_running() {
    case $1:$2 in
    pak-cut:menu) truncate -s 100000 main.pak ;;
    pak-overwritten:menu) head -c "$(stat -c %s main.pak)" /dev/zero >main.pak.zero && cat main.pak.zero >main.pak ;;
    save-pipe-while-running:town) rm "$(save_folder)/SaveSlots.qz" && mkfifo "$(save_folder)/SaveSlots.qz" ;;
    esac
}

# The desktop box the game shows (see damaged-town.sh; the held save's is titled
# "Shop Town: saved games"), answered with Return.
message_box() { desktop_box 'Shop Town(: saved games)?'; }
answer_box() {
    local box='' deadline=$((SECONDS + STEP_WAIT))
    while [ -z "$box" ]; do
        [ "$SECONDS" -le "$deadline" ] || fail "no message box within $STEP_WAIT s"
        alive || fail "the game ended while waiting for the message box"
        box=$(message_box)
        [ -n "$box" ] || sleep 0.2
    done
    while alive && [ "$(message_box)" = "$box" ]; do
        [ "$SECONDS" -le "$deadline" ] || fail "the message box did not go within $STEP_WAIT s"
        xdotool windowfocus --sync "$box" 2>/dev/null
        xdotool key Return
        sleep 0.5
    done
}

# run_case <name>
run_case() {
    local name=$1 data="$scratch/play-$1" started menu town ended line peak
    rm -rf "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$data"
    mkdir -p "$HOME" "$data"
    cp -r "$root/Data" "$data/Data"
    cd "$data" || fail "no folder $data"
    make_case "$name"
    export KIT_TIME_FILE="$scratch/time-$name.txt"
    started=$(date +%s.%N)
    if [ "$name" = save-pipe ] || [ "$name" = save-1.9gb ]; then
        # Held at the start: told in a box whose default answer, No, leaves the
        # game without writing anything.
        run=$name
        trace="$scratch/trace-$run.txt"
        seen=0
        KIT_GAME_TRACE="$trace" "$program" >"$scratch/out-$run.txt" 2>&1 &
        pid=$!
        answer_box
        menu=$(echo "$(date +%s.%N) - $started" | bc)
        finish
        town="-"
        ended="-"
        if [ "$name" = save-pipe ]; then
            [ -p "$(save_folder)/SaveSlots.qz" ] || fail "the held save was changed"
        else
            [ "$(stat -c %s "$(save_folder)/SaveSlots.qz")" -eq $((1900 << 20)) ] || fail "the held save was changed"
        fi
    else
        start_game "$name"
        menu=$(echo "$(date +%s.%N) - $started" | bc)
        change_while_running "$name" menu
        await 'dialog CreatePlayer shown'
        click 512 330
        xdotool type --window "$window" --delay 60 'Zoe Baker'
        click_until 'player Zoe Baker' 402 432
        click_until 'layer PlayMenu' 512 276
        local clicked
        clicked=$(date +%s.%N)
        click_until 'loading a screen|screen (MovieLauncher|TownScreen)' 512 330 # New game
        if [ "$name" != intro-1.9gb ]; then
            sed -n "${seen}p" "$trace" | grep -q 'screen MovieLauncher$' || await 'screen MovieLauncher' "$LOAD_WAIT"
            sleep 1
            xdotool key --window "$window" Escape
        fi
        await 'screen TownScreen' "$LOAD_WAIT"
        town=$(printf '%.1f' "$(echo "$(date +%s.%N) - $clicked" | bc)")
        change_while_running "$name" town
        # SIGTERM to the game itself (the child of /usr/bin/time), which then
        # writes its figures; the game saves on the way out.
        local stopping
        stopping=$(date +%s.%N)
        pkill -TERM -P "$pid"
        finish
        ended=$(printf '%.1f' "$(echo "$(date +%s.%N) - $stopping" | bc)")
        [ -z "$(find "$(save_folder)" -name '*.tmp*' ! -name '*.unreadable')" ] ||
            fail "a temporary file is left: $(ls -a "$(save_folder)")"
        [ -f "$(save_folder)/SaveSlots.qz" ] || fail "no save was written"
    fi
    cd "$root" || fail "no folder $root"
    peak=$(awk -F': ' '/Maximum resident set size/ { printf "%d", $2 / 1024 }' "$KIT_TIME_FILE")
    line=$(grep -a -m1 -E 'is not read|not between|cannot be played|is skipped|is damaged \(|in the way of the write|changed while the game ran' \
        "$scratch/out-$name.txt" || echo '(no line)')
    printf '%-24s menu %5.1f s  town %5s s  SIGTERM %5s s  %5s MiB  %s\n' "$name" "$menu" "$town" "$ended" \
        "$peak" "${line:0:160}"
}

# --- The sweep -------------------------------------------------------------------

# The listed paths, relative to the scratch folder (the data copy is play/, the
# settings under config/, the save under data/), from a KIT_FILES_READ list: the
# files that were there, and of those asked for but missing ("? ") main.pak and the
# home's files (a first start has no settings or save yet), not the data's optional
# files looked for in vain (a picture's alpha companion, say). A path asked with a
# doubled separator (a folder name ending in one) is the same file.
sweep_paths() {
    grep -vE "^\? $scratch/play/Data/" "$1" | sed -E 's/^\? //; s|//+|/|g' | grep -F "$scratch/" | sed "s|^$scratch/||" |
        grep -E '^(play/|config/|data/)' | sort -u
}

# make_forms <list> <form>: the files of the list, relative to the scratch folder,
# in the form (a few commands for the whole list: a run makes hundreds).
make_forms() {
    local files="$scratch/forms.txt"
    sed "s|^|$scratch/|" "$1" >"$files"
    sed 's|/[^/]*$||' "$files" | sort -u | xargs -r -d '\n' mkdir -p
    xargs -r -d '\n' rm -rf <"$files"
    case $2 in
    pipe) xargs -r -d '\n' mkfifo <"$files" ;;
    device) xargs -r -d '\n' -n 1 ln -s /dev/zero <"$files" ;;
    folder) xargs -r -d '\n' mkdir <"$files" ;;
    oversize) xargs -r -d '\n' truncate -s 2100M <"$files" ;;
    esac
}

# named <list> <output>: the paths of the list whose file name the output mentions,
# in any letter case; told looks at these alone.
named() {
    awk 'NR == FNR { text = text tolower($0) "\n"; next }
         { n = split($0, parts, "/"); if (index(text, tolower(parts[n]))) print }' "$2" "$1"
}

# fresh_run_folders <stage>: a fresh home and data copy for a run of the sweep;
# past the first stage, with the returning player's save.
fresh_run_folders() {
    rm -rf "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$scratch/play"
    mkdir -p "$HOME" "$scratch/play" "$(settings_folder)" "$(save_folder)"
    cp -r "$root/Data" "$scratch/play/Data"
    [ "$1" = first ] || cp "$scratch/returning-save.qz" "$(save_folder)/SaveSlots.qz"
}

# The returning player's save, written once from the sample data (the copy a run
# plays may hold the forms): the bakery's days 1 to 7 won, the pizza shop's 1 and
# 2, the boutique's 1, as the live test's returning run has them.
prepare_sweep_save() {
    local timed=$program
    cd "$root" || fail "no folder $root"
    program=$game # kit_savefile stands beside the game
    prepare_returning_player 'Rosa Returning' 7 "$scratch/returning-save.qz" 2
    program=$timed
}

SWEEP_STAGES="first menus bakery-4 bakery-5 bakery-6 bakery-7 shop pizza boutique"

# What a stage's drive reaches when it goes all the way.
stage_goal() {
    case $1 in
    first) echo "a customer on bakery day 1 after its lesson" ;;
    menus) echo "the bakery's map, saved into a slot" ;;
    bakery-*) echo "a customer on bakery day ${1#bakery-}" ;;
    shop) echo "a customer on bakery day 8 after the shop" ;;
    pizza) echo "a cookie and a pizza served on pizza day 3" ;;
    boutique) echo "the menu handed on boutique day 2" ;;
    esac
}

# drive_stage <stage>: from the main menu, the stage's way (see the top).
drive_stage() {
    case $1 in
    first)
        new_player_new_game
        sleep 1
        xdotool key --window "$window" Escape
        await 'screen TownScreen' "$LOAD_WAIT"
        await 'dialog TutorialFirstTimeTownScreen shown'
        click_until 'dialog TutorialFirstTimeTownScreen hidden' 345 611 # its first-visit message closed
        town_to_bakery_map
        map_to_first_day
        enter_day 1
        ;;
    menus)
        returning_menus_visit
        ;;
    bakery-*)
        continue_game
        replay_day "${1#bakery-}"
        enter_day "${1#bakery-}"
        ;;
    shop)
        continue_game
        map_to_shop
        open_shop_dialog ghost
        close_shop_dialog
        shop_to_day
        enter_day 8
        ;;
    pizza) pizza_shop_visit ;;
    boutique)
        boutique_visit
        hand_menu
        ;;
    esac
}

# A desktop box of the game's, whatever its title ("FATAL ERROR" before the
# configuration is read, "Shop Town: saved games"): any named window but the game's.
sweep_box() {
    xwininfo -root -tree 2>/dev/null | awk '/^ +0x[0-9a-f]+ "[^"]+": \(\)/ && !/ "Shop Town": / { print $1; exit }'
}

# The way a sweep's run goes, in a subshell of its own: a wait that fails ends the
# subshell there (its FAIL line tells how far the run got) and leaves the game
# running for SIGTERM.
sweep_drive() {
    local stage=$1 deadline=$((SECONDS + LOAD_WAIT))
    while ! found 'screen MainMenu'; do
        alive || fail "the game ended before the main menu"
        [ "$SECONDS" -le "$deadline" ] || fail "no main menu within $LOAD_WAIT s"
        sleep 0.2
    done
    window=$(xdotool search --onlyvisible --name 'Shop Town' 2>/dev/null | head -1)
    [ -n "$window" ] || fail "no window"
    drive_stage "$stage"
    step "reached $(stage_goal "$stage")"
    # The screen goes on reading pictures as they are first shown (a customer's
    # moods, the foods of an order): the run waits until its list of files asked
    # has not grown for 3 s (20 s at most).
    local size=-1 still=0 limit=$((SECONDS + 20))
    while [ "$still" -lt 3 ] && [ "$SECONDS" -lt "$limit" ]; do
        if [ "$(wc -l <"$sweep_list")" = "$size" ]; then
            still=$((still + 1))
        else
            size=$(wc -l <"$sweep_list") still=0
        fi
        sleep 1
    done
}

# sweep_run <name> <list> <stage>: one run of the game with the forms already made,
# driven along the stage; the files it asked for are listed in <list>. Sets how far
# it got, SIGTERM's seconds, the exit code and the crash reports written.
sweep_run() {
    local name=$1 list=$2 stage=$3 stopping ended code far
    run=$name
    trace="$scratch/trace-$run.txt"
    seen=0
    rm -f "$list"
    sweep_list=$list
    cd "$scratch/play" || fail "no folder $scratch/play"
    export KIT_TIME_FILE="$scratch/time-$name.txt"
    KIT_FILES_READ="$list" KIT_GAME_TRACE="$trace" "$program" >"$scratch/out-$run.txt" 2>&1 &
    pid=$!
    # A desktop box ends the drive at once: the game has told what it could not do
    # (a file it cannot start without, the save it holds), and SIGTERM comes while
    # the box is up. So does a screen that could not be loaded (the game goes back
    # to the one before it, where the drive would wait in vain).
    (sweep_drive "$stage") >"$scratch/drive-$run.txt" 2>&1 &
    local drive=$! box stuck
    while kill -0 "$drive" 2>/dev/null; do
        box=$(sweep_box)
        stuck=$(grep -a -m1 'could not be loaded' "$scratch/out-$run.txt")
        if [ -n "$box" ] || [ -n "$stuck" ]; then
            kill "$drive" 2>/dev/null
            [ -n "$box" ] && stuck="a box, $(xwininfo -id "$box" 2>/dev/null | sed -nE 's/.*Window id: 0x[0-9a-f]+ (".*")$/\1/p')"
            echo "FAIL ($run run, after $SECONDS s): $stuck" >>"$scratch/drive-$run.txt"
            break
        fi
        sleep 0.3
    done
    wait "$drive" 2>/dev/null
    far=$(grep '^FAIL' "$scratch/drive-$run.txt" | tail -1 | sed -E 's/^FAIL \([^)]*\): //')
    [ -n "$far" ] || far=$(stage_goal "$stage")
    # A game that ended by itself (a fatal box answered) had no SIGTERM to honour.
    ended=-
    if alive; then
        stopping=$(date +%s.%N)
        pkill -TERM -P "$pid" 2>/dev/null
        local deadline=$((SECONDS + 10))
        while alive && [ "$SECONDS" -le "$deadline" ]; do sleep 0.05; done
        ended=$(printf '%.2f' "$(echo "$(date +%s.%N) - $stopping" | bc)")
        if alive; then
            pkill -KILL -P "$pid" 2>/dev/null
            ended="over 10 (killed)"
        fi
    fi
    wait "$pid" 2>/dev/null
    pid=0
    code=$(awk -F': ' '/Exit status/ { print $2 }' "$KIT_TIME_FILE" 2>/dev/null)
    grep -q 'terminated by signal' "$KIT_TIME_FILE" 2>/dev/null && code="signal $(awk '/terminated by signal/ { print $NF }' "$KIT_TIME_FILE")"
    cd "$root" || fail "no folder $root"
    sweep_far=$far sweep_ended=$ended sweep_code=${code:-signal}
    sweep_crashes=$(find "$XDG_DATA_HOME" -path '*crash-reports*' -type f 2>/dev/null | wc -l)
    # Kept beside the run's trace: the next run starts from a fresh home.
    if [ "$sweep_crashes" != 0 ]; then
        mkdir -p "$scratch/crash-$run"
        find "$XDG_DATA_HOME" -path '*crash-reports*' -type f -exec cp {} "$scratch/crash-$run/" \;
    fi
}

# told <path> <output>: a line of the output names the file (with its folder, either
# separator: three locations have a Day01.xml) and why it is not read.
told() {
    local base folder
    base=$(basename "$1")
    folder=$(basename "$(dirname "$1")")
    if [ "$folder" = play ]; then
        set -- "$2" -e "$base"
    else
        set -- "$2" -e "$folder/$base" -e "$folder\\$base"
    fi
    # A path may be written with a doubled separator (a folder name ending in one).
    sed 's|//*|/|g' "$1" | grep -aiF "${@:2}" | grep -qiE 'not read|pipe|device|folder|larger than|more than the|not a regular|cannot be read|refused'
}

# sweep_stage <form> <stage>: runs along the stage until one asks for none of the
# pending files; adds to the form's counts.
sweep_stage() {
    local form=$1 stage=$2 pending="$scratch/pending-$1.txt" asked path n_asked n_told stage_runs=0 stage_asked=0
    local retried=0
    while [ -s "$pending" ]; do
        runs=$((runs + 1)) stage_runs=$((stage_runs + 1))
        fresh_run_folders "$stage"
        make_forms "$pending" "$form"
        sweep_run "$form-$runs" "$scratch/files-$form-$runs.txt" "$stage"
        # Asked: through the file door, or told (the save is looked at before it is
        # read, and a file not a regular one is not read at all).
        asked="$scratch/asked-$form-$runs.txt"
        sweep_paths "$scratch/files-$form-$runs.txt" | grep -Fxf "$pending" >"$asked"
        named "$pending" "$scratch/out-$run.txt" | while IFS= read -r path; do
            told "$path" "$scratch/out-$run.txt" && echo "$path"
        done | sort -u - "$asked" -o "$asked"
        n_asked=$(wc -l <"$asked") n_told=0
        while IFS= read -r path; do
            if told "$path" "$scratch/out-$run.txt"; then
                n_told=$((n_told + 1))
            else
                untold="$untold ${path#play/}"
            fi
        done <"$asked"
        asked_total=$((asked_total + n_asked)) stage_asked=$((stage_asked + n_asked))
        told_count=$((told_count + n_told))
        codes="$codes $sweep_code"
        times="$times $sweep_ended"
        crashes=$((crashes + sweep_crashes))
        [[ "$sweep_ended" =~ ^(-|0\.) ]] || slow=1
        printf '  %-12s %-9s %3d of %3d files asked, %3d told; SIGTERM %s s, exit %s%s; reached: %s\n' "$run" "$stage" \
            "$n_asked" "$(wc -l <"$pending")" "$n_told" "$sweep_ended" "$sweep_code" \
            "$([ "$sweep_crashes" = 0 ] || echo ", $sweep_crashes crash reports")" "${sweep_far:0:90}"
        grep -vxFf "$asked" "$pending" >"$pending.next"
        mv "$pending.next" "$pending"
        [ "$n_asked" -gt 0 ] && continue
        # A run that asked for none of the files and still fell short (a click
        # the loaded machine let pass) is tried once more.
        [ "$sweep_far" != "$(stage_goal "$stage")" ] && [ "$retried" = 0 ] && retried=1 && continue
        break
    done
    printf '  %-9s %-9s %d files asked in %d runs\n' "$form" "$stage" "$stage_asked" "$stage_runs"
}

sweep_form() {
    local form=$1 stage started=$SECONDS
    local pending="$scratch/pending-$form.txt" runs=0 slow=0 crashes=0
    local tried told_count=0 untold='' asked_total=0 codes='' times=''
    cp "$scratch/listed.txt" "$pending"
    tried=$(wc -l <"$pending")
    for stage in $stages; do
        [ -s "$pending" ] && sweep_stage "$form" "$stage"
    done
    printf '%-9s %d files, %d asked in %d runs, %d told, %d crash reports, %d s; SIGTERM s:%s; exit codes:%s\n' \
        "$form" "$tried" "$asked_total" "$runs" "$told_count" "$crashes" "$((SECONDS - started))" "$times" "$codes"
    [ -z "$untold" ] || echo "  not told:$untold"
    [ -s "$pending" ] && echo "  not reached: $(sed 's|^play/||' "$pending" | tr '\n' ' ')"
    [ -z "$untold" ] && [ "$slow" = 0 ] && [ "$crashes" = 0 ] && [ ! -s "$pending" ]
}

if [ "$sweep" = 1 ]; then
    echo "Load: $(cut -d' ' -f1-3 /proc/loadavg)"
    export KIT_LIVE_LOAD_WAIT=${KIT_LIVE_LOAD_WAIT:-60} KIT_LIVE_STEP_WAIT=${KIT_LIVE_STEP_WAIT:-30}
    export KIT_LIVE_DAY_WAIT=${KIT_LIVE_DAY_WAIT:-60}
    LOAD_WAIT=$KIT_LIVE_LOAD_WAIT STEP_WAIT=$KIT_LIVE_STEP_WAIT DAY_WAIT=$KIT_LIVE_DAY_WAIT
    stages=${KIT_HOSTILE_STAGES:-$SWEEP_STAGES}
    prepare_sweep_save
    if [ -n "${KIT_HOSTILE_LIST:-}" ]; then
        # Lists from other runs (one or more, a union): their paths are the live
        # test's, made relative; as in sweep_paths, the data's optional files looked
        # for in vain are left out.
        # shellcheck disable=SC2086 # a list of files
        grep -hvE '^\? .*/Data/' $KIT_HOSTILE_LIST |
            sed -E 's/^\? //; s|//+|/|g; s|^.*/(Data/)|play/\1|; s|^.*/(main\.pak)$|play/\1|; s|^.*/config/|config/|; s|^.*/data/|data/|' |
            sort -u >"$scratch/listed.txt"
    else
        fresh_run_folders first
        sweep_run list "$scratch/files-list.txt" first
        [ "$sweep_far" = "$(stage_goal first)" ] || fail "the sample run got no further than: $sweep_far"
        sweep_paths "$scratch/files-list.txt" >"$scratch/listed.txt"
    fi
    echo "Listed: $(wc -l <"$scratch/listed.txt") files ($(grep -c '^play/Data/' "$scratch/listed.txt") in Data," \
        "main.pak: $(grep -c '^play/main.pak$' "$scratch/listed.txt"), manifests:" \
        "$(grep -c '^play/Data/Properties/' "$scratch/listed.txt"), settings and save:" \
        "$(grep -cE '^(config|data)/' "$scratch/listed.txt"))"
    status=0
    for form in pipe device folder oversize; do
        echo "$form" | grep -q -E "${3:-.}" || continue
        sweep_form "$form" || status=1
    done
    echo "Load: $(cut -d' ' -f1-3 /proc/loadavg)"
    exit "$status"
fi

echo "Load: $(cut -d' ' -f1-3 /proc/loadavg)"
only=${3:-.}
for name in sample settings-pipe settings-dev-zero settings-volume save-pipe save-1.9gb intro-1.9gb \
    theme-1.9gb theme-pipe strings-1.9gb save-tmp-pipe backup-tmp-pipe settings-tmp-pipe backup-pipe \
    backup-device backup-folder backup-2100mib pak-cut pak-overwritten save-pipe-while-running; do
    echo "$name" | grep -q -E "$only" && run_case "$name"
done
echo "Load: $(cut -d' ' -f1-3 /proc/loadavg)"
