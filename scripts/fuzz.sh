#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each for the given number of seconds (default 600) from its seed corpus. New inputs that
# reach new code go to build-fuzz/corpus/<target>; a crash leaves its input in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
scripts/deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELQUIST_TESTS=OFF \
    -DVELQUIST_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz_ini fuzz_catalogue fuzz_update fuzz_find
for target in ini catalogue update find; do
    mkdir -p "build-fuzz/corpus/$target"
    echo "fuzzing $target for ${seconds}s"
    (cd build-fuzz && ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen \
        "fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -print_final_stats=1 \
        "corpus/$target" "../fuzz/corpus/$target" 2>&1 | grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY|Done)" || true)
    ls build-fuzz/crash-* build-fuzz/timeout-* build-fuzz/oom-* 2>/dev/null && exit 1
done
exit 0
