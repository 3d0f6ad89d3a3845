#!/bin/sh
# Runs the benchmarks of a build folder (default: build).
set -e
build=${1:-build}
"$build/bench/param_read_bench" --benchmark_min_time=1
sh "$(dirname "$0")/show_bench.sh" "$build"
