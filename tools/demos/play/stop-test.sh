#!/usr/bin/env bash
# Stops kit_play the way the operating system does and checks how it ends. Runs
# headless (SDL's dummy drivers) with its settings, data and lock files in a
# scratch folder; run it from the folder that holds Data/.
#
#   stop-test.sh <kit_play> TERM|INT|HUP   the signal once the program has started:
#                                          exit code 0, the settings of a clean end
#   stop-test.sh <kit_play> record         SIGTERM while recording a demo: exit code 0;
#                                          the demo then plays back to its end and the
#                                          program ends by itself with exit code 0
#   stop-test.sh <kit_play> playback DEMO  SIGTERM while playing DEMO back: exit code 0
set -u
program=$1
mode=$2
scratch=$(mktemp -d)
pid=0
cleanup() {
    [ "$pid" -gt 0 ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset KIT_DEMO_RECORD KIT_DEMO_PLAY KIT_HEADLESS_SECONDS KIT_SOFTWARE_CURSOR

fail() {
    echo "FAIL ($mode): $*"
    sed 's/^/  | /' "$scratch/out"
    exit 1
}

# Starts the program and waits for the line it prints once it has started.
start() {
    "$program" >"$scratch/out" 2>&1 &
    pid=$!
    for _ in $(seq 1200); do
        grep -q 'Settings: music' "$scratch/out" && return 0
        kill -0 "$pid" 2>/dev/null || fail "it ended before it had started"
        sleep 0.05
    done
    fail "it did not start within a minute"
}

# Waits for the program to end, at most 20 seconds (a hang, or a dialog waiting
# for an answer, would go on for ever); sets code and the milliseconds it took.
finish() {
    local begin
    begin=$(date +%s%N)
    (
        sleep 20 &
        trap 'kill $! 2>/dev/null; exit 0' TERM
        wait $!
        kill -KILL "$pid" 2>/dev/null
    ) &
    local watchdog=$!
    wait "$pid"
    code=$?
    kill "$watchdog" 2>/dev/null
    wait "$watchdog" 2>/dev/null
    pid=0
    took=$((($(date +%s%N) - begin) / 1000000))
    [ "$code" -ne 137 ] || fail "still running 20 seconds after the stop"
}

case "$mode" in
TERM | INT | HUP)
    start
    kill -"$mode" "$pid"
    finish
    [ "$code" -eq 0 ] || fail "exit code $code"
    grep -rqx 'InProgress=dword:0' "$scratch/config" || fail "the settings of a clean end were not written"
    echo "SIG$mode: exit code 0 after $took ms, settings written"
    ;;
record)
    export KIT_DEMO_RECORD="$scratch/run.dmo"
    start
    sleep 0.5
    kill -TERM "$pid"
    finish
    [ "$code" -eq 0 ] || fail "recording: exit code $code"
    [ -s "$scratch/run.dmo" ] || fail "no demo file"
    unset KIT_DEMO_RECORD
    export KIT_DEMO_PLAY="$scratch/run.dmo"
    start
    finish
    [ "$code" -eq 0 ] || fail "playback: exit code $code"
    echo "recorded demo ended by SIGTERM: played back to its end in $took ms"
    ;;
playback)
    export KIT_DEMO_PLAY="$3"
    start
    kill -TERM "$pid"
    finish
    [ "$code" -eq 0 ] || fail "exit code $code"
    echo "SIGTERM during playback: exit code 0 after $took ms"
    ;;
*)
    echo "usage: $0 <kit_play> TERM|INT|HUP|record|playback <demo>" >&2
    exit 2
    ;;
esac
