#!/usr/bin/env bash
# The files only a whole location played to its end reads (the accounts' check,
# the ending's movie, a late day's lesson, a sound or two), which the live test's
# runs and so the live sweep (tools/demos/live/hostile-files.sh --sweep) do not
# reach: each tried as a pipe, a device (a link to /dev/zero), a folder and a
# sparse file of 2,100 MiB in a copy of Data/, while the game's own players play
# the three locations headless (kit_campaign --play), from the repository root.
#
#   tools/demos/campaign/hostile-files.sh <build dir> [file list]
#
# The list is one file of Data/ a line; without one, the files the three
# campaigns ask of the game's file door (KIT_FILES_READ) that no live run's list
# (tests/Game/Program/play-live.sh's files-<run>.txt, in KIT_LIVE_LISTS, a folder)
# names, or all of them when no folder is given. Prints a line for each file and
# form with the campaigns' exit codes and the game's line naming it; fails when a
# campaign asked for the file and no line names it, a campaign does not end with
# exit code 0 within two minutes, or none of the three asked for it.
set -u
root="$(cd "$(dirname "$0")/../../.." && pwd)"
campaign="$(realpath "$1")/bin/kit_campaign"
[ -x "$campaign" ] || { echo "FAIL: no $campaign"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
locations="bakery pizza boutique"

# Each run in a home of its own, from the copy of Data/ at $1.
play() { # <data folder's parent> <location>
    mkdir -p "$1/home"
    (cd "$1" && HOME="$1/home" XDG_CONFIG_HOME="$1/home/config" XDG_DATA_HOME="$1/home/data" \
        timeout 120 "$campaign" --play "$2")
}

normalise() { grep -v '^?' | sed 's|^.*/Data/|Data/|; s|//*|/|g' | grep '^Data/' | sort -u; }

list="${2:-}"
if [ -z "$list" ]; then
    mkdir -p "$scratch/sample"
    cp -r "$root/Data" "$scratch/sample/Data"
    for location in $locations; do
        KIT_FILES_READ="$scratch/read.txt" play "$scratch/sample" "$location" >/dev/null 2>&1
    done
    normalise <"$scratch/read.txt" >"$scratch/campaigns.txt"
    if [ -n "${KIT_LIVE_LISTS:-}" ]; then
        cat "$KIT_LIVE_LISTS"/files-*.txt | normalise >"$scratch/live.txt"
        comm -23 "$scratch/campaigns.txt" "$scratch/live.txt" >"$scratch/list.txt"
    else
        cp "$scratch/campaigns.txt" "$scratch/list.txt"
    fi
    list="$scratch/list.txt"
fi

failed=0
while read -r file; do
    [ -n "$file" ] || continue
    for form in pipe device folder oversize; do
        work="$scratch/case"
        rm -rf "$work"
        mkdir -p "$work"
        cp -r "$root/Data" "$work/Data"
        rm -rf "${work:?}/$file"
        case $form in
        pipe) mkfifo "$work/$file"; label="a pipe" ;;
        device) ln -s /dev/zero "$work/$file"; label="a device" ;;
        folder) mkdir "$work/$file"; label="a folder" ;;
        oversize) truncate -s 2100M "$work/$file"; label="a file of 2,100 MiB" ;;
        esac
        told="" asked=0 line="$file as $label:"
        for location in $locations; do
            rm -f "$work/read.txt"
            out=$(KIT_FILES_READ="$work/read.txt" play "$work" "$location" 2>&1)
            status=$?
            grep -qF "$file" <(normalise <"$work/read.txt" 2>/dev/null) || continue
            asked=1
            told=$(grep -F "$file" <<<"$out" | grep -v '^update' | head -1)
            line="$line $location exit $status;"
            if [ "$status" -ne 0 ] || [ -z "$told" ]; then
                line="$line NOT TOLD OR FAILED;"
                failed=1
            fi
        done
        if [ "$asked" -eq 0 ]; then
            line="$line asked by no campaign"
            failed=1
        fi
        echo "$line ${told:-}"
    done
done <"$list"
[ "$failed" -eq 0 ] && echo "every file told in every form" || echo "FAIL: see the lines above"
exit "$failed"
