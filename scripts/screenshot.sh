#!/usr/bin/env bash
# Regenerates the README's screenshot, docs/screenshot.png, from the current build: the viewer
# on the sample job in samples/, its window alone at the design size, on a virtual X server
# (96 dpi, no window manager, so no frame). Run it whenever the window or the drawing changes.
#   scripts/screenshot.sh [OUTPUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshot.png}")

if [ -z "${QUORVEL_SCREENSHOT_ON_X:-}" ]; then
  scripts/install-deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
  cmake --build build --target quorvel -j "$(nproc)"
  exec env QUORVEL_SCREENSHOT_ON_X=1 xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$0" "$out"
fi

# On the virtual X server, the same script again.
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 LC_ALL=C.UTF-8
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime
viewer_pid=
cleanup() {
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

# The job names its pages relative to samples/.
(cd samples && exec ../build/quorvel job.ini) &
viewer_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvel example$' | head -n 1)
sleep 1 # the first page is drawn and shown
mkdir -p "$(dirname "$out")"
import -window "$window" -strip "png24:$out"
echo "wrote $out ($(identify -format '%wx%h' "$out"))"
