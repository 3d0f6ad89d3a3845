#!/bin/sh
# Runs the benchmarks of a build folder (default: build).
set -e
build=${1:-build}
"$build/bench/param_read_bench" --benchmark_min_time=1
"$build/bench/firmware_download_bench"
"$build/bench/event_walk_bench"
sh "$(dirname "$0")/show_bench.sh" "$build"
sh "$(dirname "$0")/monitor_bench.sh" "$build"
