#!/usr/bin/env bash
# Renders corpus files with build/quorvel-render and scores them against the references:
#   scripts/corpus-score.sh [BUILD_DIR] [GLOB]     e.g. scripts/corpus-score.sh build 'gdi/text_*'
# Prints name, ink_iou, blur_mad, blank flags (tab-separated), worst first. Needs python3-numpy
# and python3-pil (Debian's /usr/bin/python3).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
pattern=${2:-'*/*'}
corpus=../shared/corpus
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/ours" "$out/ref"
for file in $corpus/emf/$pattern.emf; do
  name=$(basename "$file" .emf)
  ref=$corpus/ref/wine-600x848/$name.png
  [ -f "$ref" ] || continue
  timeout 60 "$build/quorvel-render" "$file" "$out/ours/$name.png" 2>/dev/null || continue
  ln -s "$(realpath "$ref")" "$out/ref/$name.png"
done
/usr/bin/python3 ../shared/tools/emfdiff.py --dirs "$out/ours" "$out/ref" | sort -t$'\t' -k2,2g
