#!/usr/bin/env bash
# Builds Velquist and starts it. Extra arguments go to the program (e.g. --data-dir DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELQUIST_TESTS=OFF >/dev/null
cmake --build build --target velquist velquist_starter
exec build/velquist "$@"
