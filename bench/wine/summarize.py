"""Summarizes bench/wine-side-by-side.sh's measurements.

    summarize.py TIMES.tsv FILES.tsv

TIMES.tsv has one line per size, round and file (size, round, family, name, wine_ms,
quorvel_ms; "failed" where a side could not play the file). Each file keeps the median of its
rounds on each side; a file that failed in any round on either side is left out of the ratios
and counted. FILES.tsv gets one line per file and size with the two medians and ours/Wine. The
summary goes to stdout: per size and family the geometric mean of ours/Wine, the totals and
medians, how many files are slower than GDI (and how many over 1.5x), then the worst ratios.
"""

import csv
import math
import statistics
import sys
from collections import defaultdict

WORST = 12


def number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


def main(times_path, files_path):
    rows = list(csv.DictReader(open(times_path), delimiter="\t"))
    sizes = list(dict.fromkeys(r["size"] for r in rows))
    rounds = len({r["round"] for r in rows})
    samples = defaultdict(lambda: ([], [], [False]))  # (size, family, name) -> wine, ours, failed
    for r in rows:
        wine, ours, failed = samples[(r["size"], r["family"], r["name"])]
        w, q = number(r["wine_ms"]), number(r["quorvel_ms"])
        if w is None or q is None:
            failed[0] = True
        else:
            wine.append(w)
            ours.append(q)

    medians = {}  # (size, family, name) -> (wine, ours)
    failures = defaultdict(int)
    for key, (wine, ours, failed) in samples.items():
        if failed[0] or not wine:
            failures[key[0]] += 1
        else:
            medians[key] = (statistics.median(wine), statistics.median(ours))

    with open(files_path, "w", newline="") as out:
        writer = csv.writer(out, delimiter="\t", lineterminator="\n")
        writer.writerow(["size", "family", "name", "wine_ms", "quorvel_ms", "ratio"])
        for (size, family, name), (w, q) in sorted(medians.items(), key=lambda kv: (sizes.index(kv[0][0]), kv[0][1:])):
            writer.writerow([size, family, name, f"{w:.3f}", f"{q:.3f}", f"{q / w:.3f}"])

    print(f"median of {rounds} round(s) per file; ratio = our time / Wine's time")
    print(f"{'size/family':<20}{'files':>6}{'geomean':>9}{'>1.0':>6}{'>1.5':>6}"
          f"{'wine total':>12}{'ours total':>12}{'wine med':>10}{'ours med':>10}")
    for size in sizes:
        for family in ("gdi", "real", "all"):
            pairs = [v for (s, f, _), v in medians.items() if s == size and (family == "all" or f == family)]
            if not pairs:
                continue
            ratios = [q / w for w, q in pairs]
            geomean = math.exp(sum(math.log(x) for x in ratios) / len(ratios))
            wine, ours = [w for w, _ in pairs], [q for _, q in pairs]
            print(f"{size + '/' + family:<20}{len(pairs):>6}{geomean:>9.3f}"
                  f"{sum(1 for x in ratios if x > 1.0):>6}{sum(1 for x in ratios if x > 1.5):>6}"
                  f"{sum(wine):>12.1f}{sum(ours):>12.1f}{statistics.median(wine):>10.2f}{statistics.median(ours):>10.2f}")
        if failures[size]:
            print(f"{size + '/failed':<20}{failures[size]:>6}  (left out: a side could not play the file)")

    for size in sizes:
        worst = sorted(((q / w, name, w, q) for (s, _, name), (w, q) in medians.items() if s == size), reverse=True)
        print(f"\nworst ratios at {size}:")
        for ratio, name, w, q in worst[:WORST]:
            print(f"  {ratio:6.2f}  wine {w:8.2f} ms  ours {q:8.2f} ms  {name}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: summarize.py TIMES.tsv FILES.tsv")
    main(sys.argv[1], sys.argv[2])
