#!/usr/bin/env bash
# Builds Quorvel and runs every test: the regular build, then the engine's tests again in a
# build instrumented with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan), then a
# short fuzz pass (build-fuzz).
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
# The time limit the engine's tests give playback (their watchdog waits twice as long):
# instrumented playback is several times slower than the viewer's own limit allows for.
export QUORVEL_PLAY_TIMEOUT=300
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCHMARKS=OFF
# Only the engine's test programs (and what they run): the window needs no second build.
asan_targets=$(ninja -C build-asan -t targets all \
  | sed -n 's/^\(\(quorvel_\)\{0,1\}\(support\|metafile\|playback\|plus\|text\|bitmap\|bitmaps\|robustness\|render\)_tests\): .*/\1/p' \
  | sort -u)
cmake --build build-asan -j "$jobs" --target $asan_targets
ctest --test-dir build-asan --output-on-failure -j "$jobs" -E "$not_engine_tests"

# A short fuzz pass on the corpus (fuzz/README.md): mutated pages played at the sizes their
# last byte picks, under the sanitizers, each input given a second. A finding fails the run
# and is kept in build-fuzz/ci-artifacts.
corpus=../shared/corpus/emf
if [ -d "$corpus" ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQUORVEL_FUZZ=ON -DBUILD_TESTING=OFF \
    -DQUORVEL_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build-fuzz -j "$jobs" --target fuzz_play
  fuzz_inputs=$(mktemp -d)
  trap 'rm -rf "$fuzz_inputs"' EXIT
  mkdir -p build-fuzz/ci-artifacts
  # Leaks are the sanitizer tests' to find: LeakSanitizer's own check after an input can fail
  # on a loaded machine.
  build-fuzz/fuzz_play -max_total_time=90 -timeout=1 -rss_limit_mb=2560 -detect_leaks=0 \
    -artifact_prefix=build-fuzz/ci-artifacts/ "$fuzz_inputs" "$corpus"/gdi "$corpus"/real "$corpus"/malformed "$corpus"/hostile
else
  echo "EMF corpus not found at $corpus: no fuzz pass"
fi
