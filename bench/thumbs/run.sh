#!/usr/bin/env bash
# run.sh BUILDDIR [CORPUS] [N] — the thumbnail benchmark in one run: our
# pipeline (decode, scale, 236-colour reduction, 8-bit BMP stream) on one
# thread and on every thread, beside vipsthumbnail, ImageMagick,
# GraphicsMagick and the bare libjpeg 1/8 decode making 100-pixel thumbnails
# of the same files (anchors.sh), then the ratios.
#   BUILDDIR  a build folder holding bench/bench_thumbs (build it Release or RelWithDebInfo)
#   CORPUS    default /tmp/benchcorpus-thumbs; built by make-corpus.sh when missing
#   N         pictures per JPEG set when the corpus is built (default 200)
# RUNS (default 3) runs per measurement, the median kept.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${1:?usage: run.sh BUILDDIR [CORPUS] [N]}
CORPUS=${2:-/tmp/benchcorpus-thumbs}
N=${3:-200}
RUNS=${RUNS:-3}
BENCH="$BUILD/bench/bench_thumbs"
[ -x "$BENCH" ] || { echo "no $BENCH: build the bench_thumbs target" >&2; exit 2; }
[ -d "$CORPUS/jpeg12mp" ] || bash "$HERE/make-corpus.sh" "$CORPUS" --no-real --count "$N"
SETS=(jpeg12mp jpeg1080 mixed)
CPU1=$(taskset -pc $$ 2>/dev/null | sed 's/.*: *//; s/[,-].*//')
CPU1=${CPU1:-0}
TABLE=$(mktemp)
trap 'rm -f "$TABLE"' EXIT

echo "# thumbnail benchmark on $(nproc) cores, $(date -u +%Y-%m-%dT%H:%MZ), runs=$RUNS"
echo "# tool         mode set       files    ok median_s    img/s img/cpu-s  rss_MB sprd%"
for set in "${SETS[@]}"; do
  [ -d "$CORPUS/$set" ] || continue
  # one thread, kept to one core as the anchors' st mode is
  taskset -c "$CPU1" "$BENCH" --runs "$RUNS" --modes st,decode "$CORPUS/$set" | grep -v '^#' | tee -a "$TABLE"
  # three passes per measurement: the last pictures of one pass leave most workers idle
  "$BENCH" --runs "$RUNS" --repeat 3 --modes mt "$CORPUS/$set" | grep -v '^#' | tee -a "$TABLE"
done
list=$(IFS=,; echo "${SETS[*]}")
bash "$HERE/anchors.sh" "$CORPUS" -s "$list" -n 0 -r "$RUNS" -m st,mt,par -t vips,im,gm,jpeglib \
  | grep -v '^# tool' | tee -a "$TABLE"

echo
echo "# ratios of img/s: ours on one thread against the fastest tool and the bare 1/8 decode (JPEG sets);"
echo "# ours on all threads against cores x ours on one thread, and the bare decode's own scaling (par: a process per core)"
awk -v cores="$(nproc)" '
  !/^#/ && NF >= 7 { rate[$1 "|" $2 "|" $3] = $7; sets[$3] = 1 }
  END {
    for (s in sets) {
      ours = rate["vistello|st|" s]; if (ours == "") continue
      best = 0; bestName = "-"
      split("vips im gm", tools, " ")
      for (i in tools) { r = rate[tools[i] "|st|" s]; if (r + 0 > best) { best = r + 0; bestName = tools[i] } }
      floor = rate["jpeglib-s8|st|" s]; floorPar = rate["jpeglib-s8|par|" s]; mt = rate["vistello|mt|" s]
      printf "%-9s one thread %6.1f: %.2f x fastest tool (%s %.1f)", s, ours, (best > 0 ? ours / best : 0), bestName, best
      if (floor != "" && s ~ /^jpeg/) printf ", %.2f x bare 1/8 decode (%.1f)", ours / floor, floor
      if (mt != "") printf "; all threads %.1f = %.2f x cores x one thread", mt, mt / (cores * ours)
      if (floor != "" && floorPar != "" && s ~ /^jpeg/) printf " (bare decode: %.2f)", floorPar / (cores * floor)
      printf "\n"
    }
  }' "$TABLE"
