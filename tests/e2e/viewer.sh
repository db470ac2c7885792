#!/usr/bin/env bash
# End-to-end check of the viewer under a virtual X server: starts build/quorvel on the sample
# job from a folder whose name has a blank, checks the window, chooses pages with the mouse and
# the keyboard, and double-clicks the preview with a default application for the metafile type
# that writes the path it was given to a marker file. Then a job with a negative page count:
# the standard error box comes first, and the window opens once it is dismissed.
#
#   viewer.sh QUORVEL SAMPLES_FOLDER [QUORVEL_RENDER]
#
# With quorvel-render, the preview on screen is also compared with the page's own rendering.
#
# Runs inside xvfb-run (see CMakeLists.txt). Exit 77: a tool is missing, the test is skipped.
set -euo pipefail
# The viewer runs on the virtual X server, whatever platform the caller's environment names.
unset QT_QPA_PLATFORM

quorvel=$1
samples=$2
render=${3:-}
for tool in xdotool import convert xdg-open; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
viewer_pid=
cleanup() {
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/screen.png" ] && cp "$work/screen.png" "${QUORVEL_E2E_ARTIFACTS:-/tmp}/quorvel-e2e-failure.png" && \
    echo "screenshot: ${QUORVEL_E2E_ARTIFACTS:-/tmp}/quorvel-e2e-failure.png"
  exit 1
}

# The job, in a folder with a blank in its name.
job_dir="$work/sample job"
cp -r "$samples" "$job_dir"

# A private desktop: the default application for metafiles records what it is asked to open.
marker="$work/opened.txt"
mkdir -p "$work/data/applications" "$work/config" "$work/bin"
cat > "$work/bin/record-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >> "$marker"
SCRIPT
chmod +x "$work/bin/record-open"
cat > "$work/data/applications/quorvel-record-open.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Record open
Exec=$work/bin/record-open %f
MimeType=image/emf;image/x-emf;application/octet-stream;
NoDisplay=true
DESKTOP
cat > "$work/config/mimeapps.list" <<LIST
[Default Applications]
image/emf=quorvel-record-open.desktop
image/x-emf=quorvel-record-open.desktop
application/octet-stream=quorvel-record-open.desktop
LIST
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID XDG_SESSION_DESKTOP

# What the program writes to stderr: nothing, whatever it is shown.
stderr_log="$work/stderr.txt"
(cd "$job_dir" && exec "$quorvel" "job.ini" 2>"$stderr_log") &
viewer_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvel example$' | head -n 1) \
  || fail "the window did not appear"
sleep 0.5

# The window: design size, centred on the 1024 x 768 screen.
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 491 ] && [ "$HEIGHT" = 401 ] || fail "window is ${WIDTH}x${HEIGHT}, not 491x401"
[ "$X" -ge 265 ] && [ "$X" -le 267 ] && [ "$Y" -ge 182 ] && [ "$Y" -le 184 ] || fail "window at $X,$Y is not centred"
win_x=$X
win_y=$Y

# Screen pixels: the rows of the details list carry text, the preview is a white page.
import -window root "$work/screen.png"
ink_in() { # width height left top (window coordinates): fraction of dark pixels
  convert "$work/screen.png" -crop "$1x$2+$((win_x + $3))+$((win_y + $4))" +repage -colorspace Gray \
    -threshold 50% -negate -format '%[fx:mean]' info:
}
awk -v ink="$(ink_in 225 200 255 24)" 'BEGIN { exit !(ink > 0.01) }' || fail "the details list shows no text"

# The preview against the first page drawn by quorvel-render at the preview's size: ink
# (channels below 200) dilated by a pixel, intersection over union.
if [ -n "$render" ] && [ -x "$render" ]; then
  convert "$work/screen.png" -crop "234x331+$((win_x + 9))+$((win_y + 22))" +repage "$work/preview.png"
  "$render" --size 234x331 "$job_dir/pages/letter.emf" "$work/expected.png" 2>/dev/null || fail "quorvel-render failed"
  ink_mask() { convert "$1" -colorspace Gray -threshold 78.4% -negate -morphology Dilate Square:1 "$2"; }
  ink_mask "$work/preview.png" "$work/preview-ink.png"
  ink_mask "$work/expected.png" "$work/expected-ink.png"
  both=$(convert "$work/preview-ink.png" "$work/expected-ink.png" -compose Multiply -composite -format '%[fx:mean]' info:)
  either=$(convert "$work/preview-ink.png" "$work/expected-ink.png" -compose Lighten -composite -format '%[fx:mean]' info:)
  awk -v both="$both" -v either="$either" 'BEGIN { if (either > 0) printf "preview vs rendering: ink IoU %.3f\n", both / either }'
  awk -v both="$both" -v either="$either" 'BEGIN { exit !(either > 0.01 && both / either >= 0.95) }' \
    || fail "the preview differs from the page's rendering (ink $both of $either)"
else
  echo "note: quorvel-render not built, the preview is not compared with the page's rendering"
fi

opened_page() { # waits for the marker to gain a line, prints the last one
  local want=$1
  for _ in $(seq 1 100); do
    [ -f "$marker" ] && [ "$(wc -l < "$marker")" -ge "$want" ] && { tail -n 1 "$marker"; return 0; }
    sleep 0.1
  done
  return 1
}
double_click_preview() {
  xdotool mousemove --window "$window" 120 180 click --repeat 2 --delay 60 1
}

# Row 16 is the second page row: 15 rows above it, 13 px each, below the list's frame.
row_y() { echo $((21 + 2 + $1 * 13 + 6)); }
xdotool mousemove --window "$window" 300 "$(row_y 16)" click 1
sleep 0.3
double_click_preview
page=$(opened_page 1) || fail "double click opened nothing"
[ "$page" = "$job_dir/pages/invoice.emf" ] || fail "opened '$page', not the second page"

# Down arrow: the third page.
xdotool mousemove --window "$window" 300 "$(row_y 16)" click 1
xdotool key --window "$window" Down
sleep 0.3
double_click_preview
page=$(opened_page 2) || fail "second double click opened nothing"
[ "$page" = "$job_dir/pages/chart.emf" ] || fail "opened '$page', not the third page"

# Close ends the program.
xdotool mousemove --window "$window" 445 382 click 1
for _ in $(seq 1 50); do
  kill -0 "$viewer_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$viewer_pid" 2>/dev/null; then fail "Close did not end the program"; fi
wait "$viewer_pid" || fail "the viewer exited with an error"
viewer_pid=

# A negative page count: the standard error box first, then the window.
printf '[Document]\r\nName=Broken\r\nPages=-1\r\n' > "$work/broken.ini"
"$quorvel" "$work/broken.ini" 2>>"$stderr_log" &
viewer_pid=$!
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvel example$' | head -n 1) \
  || fail "the error box did not appear"
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$box")"
[ "$WIDTH" != 491 ] || fail "the window opened before the error box was dismissed"
xdotool windowfocus --sync "$box" key Return
window=
for _ in $(seq 1 50); do
  for candidate in $(xdotool search --onlyvisible --name '^Quorvel example$'); do
    eval "$(xdotool getwindowgeometry --shell "$candidate")"
    [ "$WIDTH" = 491 ] && [ "$HEIGHT" = 401 ] && window=$candidate
  done
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "the window did not open after the error box"
kill "$viewer_pid"
wait "$viewer_pid" 2>/dev/null || true
viewer_pid=
[ ! -s "$stderr_log" ] || fail "the viewer wrote to stderr: $(head -c 600 "$stderr_log")"
echo "1 passed, 0 failed"
