#!/usr/bin/env bash
# Optional, never part of CI: times Wine's GDI (the renderer that made the corpus references)
# and our engine on the same corpus files, side by side. Each side reports the median of
# REPEATS in-process runs of open + white fill + play at the given size; process start-up is
# not counted on either side.
#   bench/wine-side-by-side.sh [BUILD_DIR] [REPEATS]       (needs build/quorvel-render)
# Installs wine64 and the MinGW-w64 cross compiler from Debian when they are missing. Writes
# out/wine-side-by-side/SIZE.tsv (name, family, wine ms, quorvel ms) and prints a summary.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
repeats=${2:-7}
corpus=../shared/corpus
out=out/wine-side-by-side
mkdir -p "$out"

need=()
[ -x /usr/lib/wine/wine64 ] || need+=(wine64)
command -v x86_64-w64-mingw32-gcc > /dev/null || need+=(gcc-mingw-w64-x86-64)
if [ ${#need[@]} -gt 0 ]; then
  run_as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
  run_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  run_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${need[@]}"
fi

x86_64-w64-mingw32-gcc -O2 -o "$out/wine_play.exe" bench/wine/wine_play.c -lgdi32
export WINEPREFIX=${WINEPREFIX:-$PWD/$out/wineprefix} WINEDEBUG=-all
/usr/lib/wine/wine64 wineboot -i > /dev/null 2>&1 || true

for size in 600x848 1240x1754; do
  width=${size%x*}
  height=${size#*x}
  table=$out/$size.tsv
  printf 'name\tfamily\twine_ms\tquorvel_ms\n' > "$table"
  for file in "$corpus"/emf/gdi/*.emf "$corpus"/emf/real/*.emf; do
    name=$(basename "$file" .emf)
    family=$(basename "$(dirname "$file")")
    # One Wine process per file: Wine crashes on some of them.
    wine_ms=$(timeout 120 /usr/lib/wine/wine64 "$out/wine_play.exe" "$width" "$height" "$repeats" \
                "Z:$(realpath "$file" | tr / '\\')" 2> /dev/null | tr -d '\r' \
              | sed -n 's/^[^\t]*\t\([0-9.]*\)$/\1/p' | tail -1 || true)
    [ -n "$wine_ms" ] || wine_ms=failed
    ours_ms=$(timeout 120 "$build/quorvel-render" --size "$size" --repeat "$repeats" --stats "$file" \
                "$out/last.png" 2> /dev/null | sed -n 's/.* ms=//p' || true)
    [ -n "$ours_ms" ] || ours_ms=failed
    printf '%s\t%s\t%s\t%s\n' "$name" "$family" "$wine_ms" "$ours_ms" >> "$table"
  done
done

/usr/bin/python3 - "$out" <<'PY'
import csv, statistics, sys
out = sys.argv[1]
print(f"{'size/family':<20}{'files':>6}{'wine total':>12}{'ours total':>12}{'wine median':>13}{'ours median':>13}{'faster on':>11}")
for size in ("600x848", "1240x1754"):
    rows = list(csv.DictReader(open(f"{out}/{size}.tsv"), delimiter="\t"))
    for family in ("gdi", "real"):
        def number(text):
            try:
                return float(text)
            except (TypeError, ValueError):
                return None
        both = [(number(r["wine_ms"]), number(r["quorvel_ms"])) for r in rows if r.get("family") == family]
        both = [(w, q) for w, q in both if w is not None and q is not None]
        if not both:
            continue
        wine, ours = [w for w, _ in both], [q for _, q in both]
        faster = sum(1 for w, q in both if q < w)
        print(f"{size + '/' + family:<20}{len(both):>6}{sum(wine):>12.1f}{sum(ours):>12.1f}"
              f"{statistics.median(wine):>13.2f}{statistics.median(ours):>13.2f}{faster:>8}/{len(both)}")
PY
