#!/usr/bin/env bash
# The drawing figures of docs/benchmarks.md for one build or several side by side,
# the builds taking turns in every round so that the machine's load weighs on each
# alike. Every line names the commit its build was made from and ends with the
# machine's one-minute load.
#
#   tools/demos/live/figures.sh still <build folder> [build folder ...]
#       each still screen in a 1024 x 768 window under Xvfb and headless
#       (tools/demos/live/idlecpu.sh, one scene at a time, each build in turn):
#       the share of a core, the frames drawn and the peak memory;
#   tools/demos/live/figures.sh busy <build folder> [build folder ...]
#       the busy frames of the bakery, the pizza shop and the boutique (the
#       user's path, median of 3 repetitions, wall time of an update and a
#       draw), and the boutique's frame over the bakery's, per round;
#   tools/demos/live/figures.sh wholerun <build folder> [build folder ...]
#       the recorded whole run replayed (twice in one process) under /usr/bin/time:
#       wall and processor seconds and the peak memory.
#
# A build folder is a Release build of its own checkout (the checkout is read from
# its CMakeCache.txt, and every program runs from there). KIT_FIGURES_ROUNDS sets
# the rounds (still 1, busy 6, wholerun 3), KIT_FIGURES_SECONDS the seconds a
# still screen is measured (20), KIT_FIGURES_SCENES the still screens
# (menu town bakery pizza boutique bookshop shop; idlecpu.sh's list has every
# still screen); KIT_IDLE_CPUS the cores every run is held to (default 2,3) and KIT_IDLE_DISPLAY the Xvfb display number (idlecpu.sh).
set -u
part=${1:?usage: figures.sh still|busy|wholerun <build folder> [build folder ...]}
shift
[ $# -ge 1 ] || { echo "usage: figures.sh still|busy|wholerun <build folder> [build folder ...]"; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
export KIT_IDLE_CPUS=${KIT_IDLE_CPUS:-2,3}
seconds=${KIT_FIGURES_SECONDS:-20}
scenes=${KIT_FIGURES_SCENES:-menu town bakery pizza boutique bookshop shop}

builds=()
for build in "$@"; do
    [ -f "$build/CMakeCache.txt" ] || { echo "$build: no build folder"; exit 2; }
    builds+=("$(cd "$build" && pwd)")
done

checkout() { sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt"; }
commit() { git -C "$(checkout "$1")" rev-parse --short=8 HEAD; }
load() { cut -d' ' -f1 /proc/loadavg; }
scratch=$(mktemp)
trap 'rm -f "$scratch"' EXIT

# The median wall time of a busy frame in milliseconds and its share of frames
# drawn: "<ms> <drawn>".
busy_frame() {
    local build=$1 program=$2 filter=$3
    (cd "$(checkout "$build")" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy taskset -c "$KIT_IDLE_CPUS" \
        "$build/bin/$program" --benchmark_filter="$filter" --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null) |
        jq -r '.benchmarks[] | select(.aggregate_name == "median")
               | "\(.real_time / (if .time_unit == "us" then 1000 else 1000000 end)) \(.drawn)"'
}

still() {
    local round scene build failed=0
    for round in $(seq "${KIT_FIGURES_ROUNDS:-1}"); do
        for scene in $scenes; do
            for build in "${builds[@]}"; do
                # The game's own talk on the error stream is shown only when a run fails.
                (cd "$(checkout "$build")" && "$here/idlecpu.sh" "$build" "$seconds" "$scene" 2>"$scratch") |
                    sed "s/^/round $round, $(commit "$build"): /"
                [ "${PIPESTATUS[0]}" -eq 0 ] || { cat "$scratch"; failed=1; }
            done
        done
    done
    return $failed
}

busy() {
    local round build bakery pizza boutique
    for round in $(seq "${KIT_FIGURES_ROUNDS:-6}"); do
        for build in "${builds[@]}"; do
            bakery=$(busy_frame "$build" bench_bakery_day 'BusyBakeryFrame/path:0')
            pizza=$(busy_frame "$build" bench_pizza_frame 'path:0')
            boutique=$(busy_frame "$build" bench_fashion_frame 'path:0')
            if [ -z "$bakery" ] || [ -z "$pizza" ] || [ -z "$boutique" ]; then
                echo "$build: a benchmark failed"
                exit 1
            fi
            read -r bakery_ms bakery_drawn <<<"$bakery"
            read -r pizza_ms pizza_drawn <<<"$pizza"
            read -r boutique_ms boutique_drawn <<<"$boutique"
            printf 'round %d, %s: bakery %.3f ms (drawn %.2f), pizza %.3f ms (drawn %.2f), boutique %.3f ms (drawn %.2f); boutique / bakery %.2f; load %s\n' \
                "$round" "$(commit "$build")" "$bakery_ms" "$bakery_drawn" "$pizza_ms" "$pizza_drawn" \
                "$boutique_ms" "$boutique_drawn" "$(jq -n "$boutique_ms / $bakery_ms")" "$(load)"
        done
    done
}

wholerun() {
    local round build
    for round in $(seq "${KIT_FIGURES_ROUNDS:-3}"); do
        for build in "${builds[@]}"; do
            (cd "$(checkout "$build")" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy taskset -c "$KIT_IDLE_CPUS" \
                /usr/bin/time -f '%e %U %S %M' -o "$scratch" "$build/bin/kit_wholegame" replay \
                tests/fixtures/demo/wholegame.dmo tests/fixtures/demo/wholegame.checksum >/dev/null 2>&1) ||
                { echo "$build: the whole run's replay failed"; exit 1; }
            read -r wall user system kib <"$scratch"
            printf 'round %d, %s: %s s, processor %.1f s (user %s, system %s), peak memory %.0f MiB; load %s\n' \
                "$round" "$(commit "$build")" "$wall" "$(jq -n "$user + $system")" "$user" "$system" \
                "$(jq -n "$kib / 1024")" "$(load)"
        done
    done
}

case $part in
still | busy | wholerun) "$part" ;;
*) echo "usage: figures.sh still|busy|wholerun <build folder> [build folder ...]"; exit 2 ;;
esac
