#!/usr/bin/env bash
# Installs what is missing, builds the benchmark and prints the time of each stage and the table of targets.
# Run it on a quiet machine: it prints the cores and the load before and after, which the figures depend on. With
# --once it only shows that the benchmark works: nothing is repeated, the largest frames are left out and the
# yardsticks are not installed.
# Usage: scripts/bench.sh [--once] [options of Google Benchmark...]
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${1:-} == --once ]]; then
    shift
    scripts/packages.sh build test bench
    options=(--benchmark_filter=-48MP)
else
    scripts/packages.sh build test bench yardsticks
    options=(--benchmark_repetitions=7)
fi

cmake --preset release -DZEL_BUILD_BENCH=ON >/dev/null
cmake --build --preset release --target zel_bench
echo "cores: $(nproc); before the run: $(uptime)"
build/release/bench/zel_bench "${options[@]}" "$@"
echo "after the run: $(uptime)"
