#!/bin/sh
# Whole-process figures of one monitoring pass (`vx_cli --check`,
# `vx_cli --metrics FILE --snapshot FILE`) on the default and the large lab,
# next to what `vx_cli --json /cN show all` of every controller costs, one
# process per controller: wall time (mean of repeated runs) and device
# requests (each a firmware round trip on hardware). A pass must send no
# more requests than those show-alls together.
set -e
build=${1:-build}
cli=$(realpath "$build/src/shell/vx_cli")
sim=$(realpath "$build/src/platform/sim/vx_sim")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VX_DATA_DIR="$work" VX_CLI_LOG=off

# The controllers of the lab in VX_SIM_STATE: c0 c1 ...
controllers() {
    "$sim" show | sed -n 's/^\(c[0-9]*\): .*/\1/p'
}

# Runs the command line "$@" (a shell command) `runs` times; prints the
# mean microseconds and the requests of one run.
figures() {
    runs=$1
    shift
    sh -c "$*" > /dev/null  # warm the page cache
    start=$(date +%s%N)
    i=0
    while [ $i -lt "$runs" ]; do sh -c "$*" > /dev/null; i=$((i + 1)); done
    end=$(date +%s%N)
    rm -f "$work/count"
    VX_SIM_COUNT="$work/count" sh -c "$*" > /dev/null
    requests=0
    [ -f "$work/count" ] && requests=$(awk '{ n += $1 } END { print n }' "$work/count")
    echo "$(( (end - start) / runs / 1000 )) $requests"
}

report() {  # label runs command...
    label=$1
    shift
    set -- $(figures "$@")
    printf '%-46s %8.1f ms  %7d requests\n' "$label" "$(echo "$1" | awk '{ print $1 / 1000 }')" "$2"
}

for lab in default large; do
    export VX_SIM_STATE="$work/$lab.json"
    "$sim" init $lab > /dev/null
    runs=$([ $lab = large ] && echo 3 || echo 20)
    showall=""
    for c in $(controllers); do showall="$showall \"$cli\" --json /$c show all;"; done
    report "--json /cN show all, every controller ($lab)" $runs "$showall"
    report "--check ($lab)" $runs "\"$cli\" --check; true"
    report "--metrics --snapshot ($lab)" $runs "\"$cli\" --metrics \"$work/vx.prom\" --snapshot \"$work/vx.json\""
    report "--check --snapshot ($lab)" $runs "\"$cli\" --check --snapshot \"$work/vx.json\" --max-age 3600; true"
done
