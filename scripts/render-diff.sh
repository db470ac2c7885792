#!/usr/bin/env bash
# Renders every corpus file (gdi, real, malformed) with two quorvel-render programs at 600x848
# and 1240x1754 and counts the pixels that differ, worst first: the check that a change meant
# to be output-neutral (a speed-up) draws exactly what it drew before.
#   scripts/render-diff.sh OLD_RENDER NEW_RENDER [OUT_DIR] [REPEAT]
# REPEAT (default 1) plays each page that many times in NEW_RENDER before it is saved, so that
# caches kept across plays of a page are checked too.
set -euo pipefail
cd "$(dirname "$0")/.."
old=$(realpath "$1")
new=$(realpath "$2")
out=${3:-out/render-diff}
repeat=${4:-1}
corpus=../shared/corpus
mkdir -p "$out/old" "$out/new"

for size in 600x848 1240x1754; do
  for file in "$corpus"/emf/gdi/*.emf "$corpus"/emf/real/*.emf "$corpus"/emf/malformed/*.emf; do
    [ -e "$file" ] || continue
    name=$(basename "$(dirname "$file")")_$(basename "$file" .emf)_$size
    timeout 120 "$old" --size "$size" "$file" "$out/old/$name.png" 2> /dev/null || true
    timeout 120 "$new" --size "$size" --repeat "$repeat" "$file" "$out/new/$name.png" 2> /dev/null || true
  done
done

/usr/bin/python3 - "$out" <<'PY'
import os, sys
import numpy as np
from PIL import Image
out = sys.argv[1]
rows, same = [], 0
for name in sorted(os.listdir(f"{out}/old")):
    a, b = f"{out}/old/{name}", f"{out}/new/{name}"
    if not os.path.exists(b):
        rows.append((10**9, 255, name + " (missing in new)"))
        continue
    x = np.asarray(Image.open(a).convert("RGB"), dtype=np.int16)
    y = np.asarray(Image.open(b).convert("RGB"), dtype=np.int16)
    if x.shape != y.shape:
        rows.append((10**9, 255, name + " (size differs)"))
        continue
    d = np.abs(x - y).max(axis=2)
    count = int((d > 0).sum())
    if count == 0:
        same += 1
    else:
        rows.append((count, int(d.max()), name))
for name in sorted(os.listdir(f"{out}/new")):
    if not os.path.exists(f"{out}/old/{name}"):
        rows.append((10**9, 255, name + " (missing in old)"))
rows.sort(reverse=True)
print(f"identical: {same}, differing: {len(rows)}")
for count, worst, name in rows:
    print(f"{count:>10} px  max {worst:>3}  {name}")
PY
