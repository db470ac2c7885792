#!/usr/bin/env bash
# Optional, never part of CI: times Wine's GDI (the renderer that made the corpus references)
# and our engine on the same corpus files, side by side.
#   bench/wine-side-by-side.sh [BUILD_DIR]       (needs BUILD_DIR/quorvel_side_play)
# Each side times open, clear, play and close in its own process (bench/wine/wine_play.c and
# bench/wine/SidePlay.cpp: one untimed play, then the median of REPEATS). The two sides take
# turns file by file, so that a busy moment of the machine falls on both; the whole corpus is
# played ROUNDS times and each file keeps its median round.
# Settings, from the environment:
#   SIZES    (default "600x848 1240x1754 2480x3508")
#   ROUNDS   (default 3)        REPEATS (default 3)
#   BITMAP   keep (default): the page is allocated once per file and size, as the viewer keeps
#            its preview; new: every timed play allocates its own page, on both sides
#   ONLY     an extended regular expression; only the files whose name matches are played
#   OUT      where the results go (default out/wine-side-by-side)
# Writes OUT/times-BITMAP.tsv (every measurement), files-BITMAP.tsv (per file
# and size: Wine ms, our ms, ours/Wine) and summary-BITMAP.txt (geometric mean of ours/Wine per
# size and family, the files slower than GDI, the worst ratios), and prints the summary.
# Installs wine64 and the MinGW-w64 cross compiler from Debian when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
sizes=${SIZES:-600x848 1240x1754 2480x3508}
rounds=${ROUNDS:-3}
repeats=${REPEATS:-3}
bitmap=${BITMAP:-keep}
only=${ONLY:-.}
corpus=../shared/corpus
out=${OUT:-out/wine-side-by-side}
case $bitmap in keep | new) ;; *) echo "BITMAP must be keep or new" >&2; exit 2 ;; esac
[ -x "$build/quorvel_side_play" ] || { echo "build $build/quorvel_side_play first" >&2; exit 2; }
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
export WINEPREFIX=${WINEPREFIX:-$(realpath -m "$out")/wineprefix} WINEDEBUG=-all
/usr/lib/wine/wine64 wineboot -i > /dev/null 2>&1 || true
# A server that stays up between the Wine processes: its start is no part of any timing, but
# would make the run much longer. It is stopped at the end.
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
"$wineserver" -p > /dev/null 2>&1 || true
trap '"$wineserver" -k > /dev/null 2>&1 || true' EXIT

files=()
for file in "$corpus"/emf/gdi/*.emf "$corpus"/emf/real/*.emf; do
  basename "$file" | grep -Eq -- "$only" && files+=("$file")
done

# The median time a side prints for one file, or "failed"; one process per file, as Wine
# crashes on some of them.
time_of() {
  local value
  value=$(timeout 120 "$@" 2> /dev/null | tr -d '\r' | sed -n 's/^[^\t]*\t\([0-9.]*\)$/\1/p' | tail -1 || true)
  echo "${value:-failed}"
}

times=$out/times-$bitmap.tsv
printf 'size\tround\tfamily\tname\twine_ms\tquorvel_ms\n' > "$times"
for round in $(seq "$rounds"); do
  for size in $sizes; do
    width=${size%x*}
    height=${size#*x}
    echo "round $round of $rounds, $size: ${#files[@]} files" >&2
    for file in "${files[@]}"; do
      wine_ms=$(time_of /usr/lib/wine/wine64 "$out/wine_play.exe" "$width" "$height" "$repeats" "$bitmap" \
                  "Z:$(realpath "$file" | tr / '\\')")
      ours_ms=$(time_of "$build/quorvel_side_play" "$width" "$height" "$repeats" "$bitmap" "$file")
      printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$size" "$round" "$(basename "$(dirname "$file")")" \
        "$(basename "$file" .emf)" "$wine_ms" "$ours_ms" >> "$times"
    done
  done
done

/usr/bin/python3 bench/wine/summarize.py "$times" "$out/files-$bitmap.tsv" | tee "$out/summary-$bitmap.txt"
