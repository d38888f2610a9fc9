#!/usr/bin/env bash
# A million titles in the start category: the program's start against sqlite3 printing the same
# titles sorted, and its peak memory against a start on an empty catalogue. The catalogue (about
# 1.5 GB) is made once and kept in the build folder.
#
#   bench/million.sh [BUILD_FOLDER]      (default: build; the benchmarks built there)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench=$build/bench/bench_mainwindow
million=$build/million
empty=$build/million-empty
"$bench" --fill "$million" 1000000 1400
"$bench" --fill "$empty" 0 0
"$bench" --start "$million"
farm-bench -n 5 --timeout 900 \
    --vs "sqlite3 $million/Velquist.dat 'SELECT Name FROM Programs ORDER BY Name'" -- "$bench" --start "$million"
farm-bench -n 5 --timeout 900 --vs "$bench --start $empty" -- "$bench" --start "$million"
