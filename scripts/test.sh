#!/usr/bin/env bash
# Builds Quorvel and runs every test: the regular build, then the engine's tests again in a
# build instrumented with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The engine under the sanitizers: the reader, the player and everything that feeds them
# hostile input. The fidelity, job and window tests add nothing there but time, and are not
# built there (ctest lists them as *_NOT_BUILT).
not_engine_tests='^(corpus|window|e2e|document|profile|install)\.|_NOT_BUILT$'
# Set before the build: listing the tests after linking runs the instrumented executables.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt
export QUORVEL_PLAY_TIMEOUT=300 # instrumented playback is several times slower
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCHMARKS=OFF
# Only the engine's test programs (and what they run): the window needs no second build.
asan_targets=$(ninja -C build-asan -t targets all \
  | sed -n 's/^\(\(quorvel_\)\{0,1\}\(support\|metafile\|playback\|plus\|text\|bitmap\|bitmaps\|robustness\|render\)_tests\): .*/\1/p' \
  | sort -u)
cmake --build build-asan -j "$jobs" --target $asan_targets
ctest --test-dir build-asan --output-on-failure -j "$jobs" -E "$not_engine_tests"
