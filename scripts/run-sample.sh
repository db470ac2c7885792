#!/usr/bin/env bash
# Builds Quorvel and opens the viewer on the bundled sample job. The job names its pages by
# paths relative to samples/, so the viewer starts there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target quorvel -j "$(nproc)"
cd samples
exec ../build/quorvel job.ini
