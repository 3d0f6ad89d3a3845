#!/bin/sh
# Whole-process figures of `vx_cli show`, `/c0 show all`, `/c0/u0 show all`
# and `/c0/p0 show all` on the large lab, the first two also with --json,
# and of `vx_cli show` on a one-controller lab: wall time (mean of repeated runs), peak resident
# memory, device requests (each a firmware round trip on hardware) and,
# from the lab's request trace, how many of them repeat an earlier one.
set -e
build=${1:-build}
cli=$(realpath "$build/src/shell/vx_cli")
sim=$(realpath "$build/src/platform/sim/vx_sim")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VX_DATA_DIR="$work" VX_CLI_LOG=off

measure() {  # label lab-file args...
    label=$1 lab=$2
    shift 2
    export VX_SIM_STATE="$lab"
    "$cli" "$@" > /dev/null  # warm the page cache
    runs=20
    start=$(date +%s%N)
    i=0
    while [ $i -lt $runs ]; do "$cli" "$@" > /dev/null; i=$((i + 1)); done
    end=$(date +%s%N)
    ms=$(( (end - start) / runs / 1000000 ))
    kb=$(/usr/bin/time -f %M "$cli" "$@" 2>&1 > /dev/null | tail -n 1)
    rm -f "$work/count" "$work/trace"
    VX_SIM_COUNT="$work/count" VX_SIM_TRACE="$work/trace" "$cli" "$@" > /dev/null
    repeated=$(( $(wc -l < "$work/trace") - $(sort -u "$work/trace" | wc -l) ))
    printf '%-36s %5d ms  %6d KB peak  %6d requests  %5d repeated\n' "$label" "$ms" "$kb" \
        "$(cat "$work/count")" "$repeated"
}

VX_SIM_STATE="$work/large.json" "$sim" init large > /dev/null
cat > "$work/one-source.json" <<'LAB'
{"controllers": [{"family": 8, "model": "VX-8850-16i", "serial": "VX8A00123", "ports": 16,
  "drives": [{"port": 0, "capacity": 1953525168}, {"port": 1, "capacity": 1953525168},
             {"port": 2, "capacity": 1953525168}, {"port": 3, "capacity": 1953525168}],
  "units": [{"number": 0, "type": "raid5", "drives": [0, 1, 2]}]}]}
LAB
VX_SIM_STATE="$work/one.json" "$sim" init "$work/one-source.json" > /dev/null
measure "show (large lab)" "$work/large.json" show
measure "--json show (large lab)" "$work/large.json" --json show
measure "/c0 show all (large lab)" "$work/large.json" /c0 show all
measure "--json /c0 show all (large lab)" "$work/large.json" --json /c0 show all
measure "/c0/u0 show all (large lab)" "$work/large.json" /c0/u0 show all
measure "/c0/p0 show all (large lab)" "$work/large.json" /c0/p0 show all
measure "show (one controller)" "$work/one.json" show
