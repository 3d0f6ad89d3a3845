#!/bin/sh
# Records what every end-to-end case asks of the device, and compares such
# records: for a change that must leave every request as it was.
#
#   scripts/trace-cases.sh record DIR [BUILD]   each case's requests, sorted,
#                                               into DIR/CASE.trace
#   scripts/trace-cases.sh compare DIR [BUILD]  records anew and shows every
#                                               case whose requests differ
#                                               from DIR's; status 1 if any
#
# BUILD is the build folder (default: build). Keep DIR outside the tree, and
# record it before the change. The cases must pass for the records to mean
# anything, so a failing case stops the run.
set -eu

usage() {
    echo "usage: $0 record|compare DIR [BUILD]" >&2
    exit 2
}

[ $# -ge 2 ] || usage
mode=$1
dir=$2
build=${3:-build}
runner=$build/tests/e2e/e2e_tests
[ -x "$runner" ] || { echo "$0: $runner not built" >&2; exit 2; }

# Runs every case with tracing into the (new, empty) folder $1.
record() {
    rm -rf "$1"
    mkdir -p "$1"
    VX_E2E_TRACE_DIR=$(cd "$1" && pwd) "$runner" --gtest_filter='Cases/EndToEnd.*' --gtest_brief=1 >"$1.log" 2>&1 || {
        cat "$1.log" >&2
        echo "$0: cases failed; nothing to compare" >&2
        exit 1
    }
    rm -f "$1.log"
    echo "$(ls "$1" | wc -l) cases recorded in $1"
}

case $mode in
record)
    record "$dir"
    ;;
compare)
    [ -d "$dir" ] || { echo "$0: no record in $dir" >&2; exit 2; }
    now=$(mktemp -d /tmp/vx_trace_now.XXXXXX)
    trap 'rm -rf "$now"' EXIT
    record "$now/new"
    if diff -r "$dir" "$now/new"; then
        echo "every case sends the same requests"
    else
        echo "$0: requests differ (lines: < before, > now)" >&2
        exit 1
    fi
    ;;
*)
    usage
    ;;
esac
