#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELQUIST_TESTS=OFF -DVELQUIST_BENCH=ON >/dev/null
cmake --build build-bench --target bench_mainwindow
cmake --build build-bench --target bench_screenshots
cmake --build build-bench --target bench_update
cmake --build build-bench --target bench_find
cmake --build build-bench --target bench_titles
build-bench/bench/bench_mainwindow
build-bench/bench/bench_screenshots
build-bench/bench/bench_update
build-bench/bench/bench_find
build-bench/bench/bench_titles
