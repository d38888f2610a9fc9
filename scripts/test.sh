#!/usr/bin/env bash
# Checks the formatting, builds Velquist and runs every test twice: a plain build, then one with AddressSanitizer and
# UndefinedBehaviorSanitizer, then a few seconds of each fuzz target. Between the two, the Debian
# package is built, installed on this machine, used and removed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/check-format.sh
jobs=$(nproc)

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELQUIST_TESTS=ON -DVELQUIST_BENCH=ON -DVELQUIST_WERROR=ON >/dev/null
cmake --build build-test -j "$jobs"
ctest --test-dir build-test -j "$jobs" --output-on-failure

# The Debian package: built, checked, installed, used and purged again.
scripts/package-check.sh

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELQUIST_TESTS=ON -DVELQUIST_WERROR=ON -DVELQUIST_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan -j "$jobs" --output-on-failure

# The fuzz targets, briefly, so that they keep building and their seeds keep passing.
scripts/fuzz.sh 5
