#!/usr/bin/env bash
# Renders every corpus file (gdi, real, malformed) with two quorvel-render programs at 600x848
# and 1240x1754 and counts the pixels that differ, worst first: the check that a change meant
# to be output-neutral (a speed-up) draws what it drew before.
#   scripts/render-diff.sh OLD NEW [OUT_DIR] [REPEAT]
# OLD and NEW are quorvel-render programs, or folders of renders an earlier run made (its
# OUT_DIR/new or OUT_DIR/old), so that today's pictures can be kept once and compared with
# every later build. REPEAT (default 1) plays each page that many times in NEW before it is
# saved, so that caches kept across plays of a page are checked too.
# Besides the pixel counts it prints each page's ink overlap (a pixel is ink when a channel is
# below 200, each picture's ink grown by a pixel, intersection over union), and fails when a
# page's falls below MIN_OVERLAP (default 0.99): the pictures may change by antialiasing noise,
# never by what is drawn. JOBS (default 8) renders run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${3:-out/render-diff}
repeat=${4:-1}
jobs=${JOBS:-8}
corpus=../shared/corpus
mkdir -p "$out"

# Renders every page with a program into a folder, or takes the folder as it is.
renders_of() {
  local source=$1 side=$2 extra=$3
  if [ -d "$source" ]; then
    realpath "$source"
    return
  fi
  local program
  program=$(realpath "$source")
  mkdir -p "$out/$side"
  for size in 600x848 1240x1754; do
    for file in "$corpus"/emf/gdi/*.emf "$corpus"/emf/real/*.emf "$corpus"/emf/malformed/*.emf; do
      [ -e "$file" ] || continue
      printf '%s\t%s\t%s\n' "$file" "$size" "$out/$side/$(basename "$(dirname "$file")")_$(basename "$file" .emf)_$size.png"
    done
  done | xargs -P "$jobs" -d '\n' -n 1 sh -c 'IFS="	"; set -- $1; timeout 120 "$0" --size "$2" '"$extra"' "$1" "$3" 2> /dev/null || true' "$program"
  realpath "$out/$side"
}

old=$(renders_of "$1" old "")
new=$(renders_of "$2" new "--repeat $repeat")

MIN_OVERLAP=${MIN_OVERLAP:-0.99} /usr/bin/python3 - "$old" "$new" <<'PY'
import os, sys
import numpy as np
from PIL import Image

def ink(pixels):
    mask = (pixels < 200).any(axis=2)
    padded = np.pad(mask, 1)
    h, w = mask.shape
    grown = np.zeros_like(mask)
    for dy in range(3):
        for dx in range(3):
            grown |= padded[dy:dy + h, dx:dx + w]
    return grown

old, new = sys.argv[1], sys.argv[2]
floor = float(os.environ["MIN_OVERLAP"])
rows, same, lowest = [], 0, (1.0, "")
for name in sorted(os.listdir(old)):
    a, b = f"{old}/{name}", f"{new}/{name}"
    if not os.path.exists(b):
        rows.append((10**9, 255, 0.0, name + " (missing in new)"))
        continue
    x = np.asarray(Image.open(a).convert("RGB"), dtype=np.int16)
    y = np.asarray(Image.open(b).convert("RGB"), dtype=np.int16)
    if x.shape != y.shape:
        rows.append((10**9, 255, 0.0, name + " (size differs)"))
        continue
    d = np.abs(x - y).max(axis=2)
    count = int((d > 0).sum())
    if count == 0:
        same += 1
        continue
    ia, ib = ink(x), ink(y)
    union = int((ia | ib).sum())
    overlap = 1.0 if union == 0 else int((ia & ib).sum()) / union
    lowest = min(lowest, (overlap, name))
    rows.append((count, int(d.max()), overlap, name))
for name in sorted(os.listdir(new)):
    if not os.path.exists(f"{old}/{name}"):
        rows.append((10**9, 255, 0.0, name + " (missing in old)"))
rows.sort(reverse=True)
print(f"identical: {same}, differing: {len(rows)}, lowest ink overlap: {lowest[0]:.4f} {lowest[1]}")
for count, worst, overlap, name in rows:
    print(f"{count:>10} px  max {worst:>3}  ink {overlap:.4f}  {name}")
below = [r for r in rows if r[2] < floor]
if below:
    print(f"{len(below)} pages below an ink overlap of {floor}", file=sys.stderr)
    sys.exit(1)
PY
