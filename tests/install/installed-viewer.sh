#!/usr/bin/env bash
# Starts the installed viewer on the sample job under a window manager (openbox) on the
# virtual X server xvfb-run gives, and checks what the desktop matches the window with: its
# X window class is the desktop entry's StartupWMClass, and it carries its icon.
#
#   installed-viewer.sh PREFIX SAMPLES_FOLDER
set -euo pipefail
prefix=$1
samples=$2
unset QT_QPA_PLATFORM
fail() { echo "FAIL: $*"; exit 1; }
pids=()
trap 'kill "${pids[@]}" 2> /dev/null || true' EXIT

openbox > /dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
  sleep 0.1
done

(cd "$samples" && exec "$prefix/bin/quorvel" job.ini) > /dev/null 2>&1 &
pids+=($!)
# The window manager's frame bears the title too; the viewer's own window has a class.
window=
for _ in $(seq 100); do
  for candidate in $(xdotool search --name '^Quorvel example$' 2> /dev/null); do
    xprop -id "$candidate" WM_CLASS | grep -q '"' && window=$candidate
  done
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || fail "the installed viewer's window did not appear"

class=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/org.quorvel.Quorvel.desktop")
xprop -id "$window" WM_CLASS | grep -qx "WM_CLASS(STRING) = \"$class\", \"$class\"" \
  || fail "window class $(xprop -id "$window" WM_CLASS), not the desktop entry's $class"
icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
for size in 16 32 48; do
  [[ $icons == *"Icon ($size x $size)"* ]] || fail "the window icon has no ${size}x$size image: $icons"
done
echo "installed viewer: class $class, icons $icons"
