#!/usr/bin/env bash
# Runs a window test program on the virtual X server that xvfb-run started, on Qt's X11
# platform, optionally under a window manager (Debian's openbox).
#   on-x-server.sh [--window-manager] PROGRAM [ARGUMENTS...]
# Exit 77: the window manager is not installed, the test is skipped.
set -euo pipefail
export QT_QPA_PLATFORM=xcb
if [ "${1:-}" = --window-manager ]; then
  shift
  command -v openbox >/dev/null || { echo "SKIP: openbox is not installed"; exit 77; }
  ready=$(mktemp -u)
  openbox --startup "touch $ready" >/dev/null 2>&1 &
  wm=$!
  trap 'kill "$wm" 2>/dev/null || true; rm -f "$ready"' EXIT
  for _ in $(seq 1 100); do
    [ -e "$ready" ] && break
    sleep 0.1
  done
  [ -e "$ready" ] || { echo "FAIL: openbox did not start"; exit 1; }
fi
"$@"
