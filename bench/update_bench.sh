#!/usr/bin/env bash
# update_bench.sh BUILDDIR [CORPUS] — times `vistello-cli update` making the
# folder storage of each set of a corpus (decode, scale, 236-colour
# reduction, 8-bit BMP streams, compound-file writes, records and the final
# save: everything the window does when it opens a new folder), on one
# thread pinned to one core (--jobs 1) and on every thread (--jobs nproc),
# then the refresh of the unchanged storage; beside vipsthumbnail,
# ImageMagick, GraphicsMagick and the bare libjpeg 1/8 decode making
# 100-pixel thumbnails of the same files (bench/thumbs/anchors.sh); then the
# ratios. The JPEG anchor decodes only the JPEG files of a set.
#   BUILDDIR  a build folder holding cli/vistello-cli (Release or RelWithDebInfo)
#   CORPUS    default /tmp/benchcorpus-update; built by bench/thumbs/make-corpus.sh
#             (--no-real --count $N, N default 500) when missing
# RUNS (default 3) runs per measurement, the median kept; SETS (default
# jpeg12mp,jpeg1080,mixed) the sets timed.
# Output columns are anchors.sh's: tool mode set files ok median_s img/s
# img/cpu-s peak_rss_MB spread%. "ok" counts the records with a picture.
# The storage files go to a temporary folder, never into the corpus.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${1:?usage: update_bench.sh BUILDDIR [CORPUS]}
CORPUS=${2:-/tmp/benchcorpus-update}
N=${N:-500}
RUNS=${RUNS:-3}
SETS=${SETS:-jpeg12mp,jpeg1080,mixed}
CLI="$BUILD/cli/vistello-cli"
[ -x "$CLI" ] || { echo "no $CLI: build the vistello-cli target" >&2; exit 2; }
[ -d "$CORPUS/jpeg12mp" ] || bash "$HERE/thumbs/make-corpus.sh" "$CORPUS" --no-real --count "$N"
command -v bc > /dev/null && [ -x /usr/bin/time ] || { echo "needs bc and /usr/bin/time" >&2; exit 2; }
NPROC=$(nproc)
CPU1=$(taskset -pc $$ 2>/dev/null | sed 's/.*: *//; s/[,-].*//')
CPU1=${CPU1:-0}
WORK=$(mktemp -d /tmp/update-bench.XXXXXX)
TABLE="$WORK/table"
trap 'rm -rf "$WORK"' EXIT

median() { sort -g | awk '{a[NR]=$1} END{ if (NR==0) {print "nan"; exit} if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2 }'; }

# measure MODE SET KEEP CMD...   KEEP=0 removes the storage before every run (creation), 1 keeps it (refresh)
measure() {
  local mode=$1 set=$2 keep=$3; shift 3
  local storage="$WORK/$set.ltb" walls=() cpus=() rss=0 t0 t1 line rc=0 summary m
  for _ in $(seq 1 "$RUNS"); do
    [ "$keep" = 1 ] || rm -f "$storage"
    t0=$(date +%s.%N)
    /usr/bin/time -f 'TIME %U %S %M' -o "$WORK/time.txt" "$@" --no-progress --storage "$storage" "$CORPUS/$set" \
      > "$WORK/cmd.out" 2> "$WORK/cmd.err" || rc=$?
    t1=$(date +%s.%N)
    line=$(grep '^TIME' "$WORK/time.txt" | tail -1)
    walls+=("$(echo "$t1 - $t0" | bc)")
    cpus+=("$(echo "$line" | awk '{print $2 + $3}')")
    m=$(echo "$line" | awk '{print $4}')
    [ "${m:-0}" -gt "$rss" ] && rss=$m
  done
  summary=$(cat "$WORK/cmd.out")
  # "N records, ..., K not readable, ..."
  local files ok w c sp
  files=$(echo "$summary" | sed -n 's/.*: \([0-9]*\) records,.*/\1/p')
  ok=$(echo "$summary" | sed -n 's/.* \([0-9]*\) not readable,.*/\1/p')
  ok=$(( ${files:-0} - ${ok:-0} ))
  [ "$rc" = 0 ] || ok="$ok!"
  w=$(printf '%s\n' "${walls[@]}" | median); c=$(printf '%s\n' "${cpus[@]}" | median)
  sp=$(printf '%s\n' "${walls[@]}" | sort -g | awk -v w="$w" 'NR==1{lo=$1} {hi=$1} END{printf "%.0f", (w>0 ? 100*(hi-lo)/w : 0)}')
  awk -v t=vistello -v m="$mode" -v s="$set" -v n="${files:-0}" -v ok="$ok" -v w="$w" -v c="$c" -v r="$rss" -v sp="$sp" \
    'BEGIN{ printf "%-12s %-4s %-9s %5d %5s %8.2f %8.1f %8.1f %7.0f %5s\n", t, m, s, n, ok, w, n/w, (c>0? n/c : 0), r/1024, sp }'
  [ "$rc" = 0 ] || sed 's/^/#   /' "$WORK/cmd.err" | head -3 >&2
}

echo "# vistello-cli update on $NPROC cores, $(date -u +%Y-%m-%dT%H:%MZ), runs=$RUNS, load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "# tool         mode set       files    ok median_s    img/s img/cpu-s  rss_MB sprd%"
IFS=, read -r -a SETLIST <<< "$SETS"
for set in "${SETLIST[@]}"; do
  [ -d "$CORPUS/$set" ] || continue
  cat "$CORPUS/$set"/* > /dev/null # warm the page cache, as the anchors do
  measure st "$set" 0 taskset -c "$CPU1" "$CLI" update --jobs 1 | tee -a "$TABLE"
  measure mt "$set" 0 "$CLI" update --jobs "$NPROC" | tee -a "$TABLE"
  # opening the folder again: nothing changed, nothing is decoded
  measure rfsh "$set" 1 taskset -c "$CPU1" "$CLI" update --jobs 1 | tee -a "$TABLE"
done
# par: one single-threaded process per core, the machine's own scaling on these files
bash "$HERE/thumbs/anchors.sh" "$CORPUS" -s "$SETS" -n 0 -r "$RUNS" -m st,mt,par -t vips,im,gm,jpeglib \
  | grep -v '^# tool' | tee -a "$TABLE"
echo "# load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

echo
echo "# ratios (img/s): one thread against the fastest tool and the bare 1/8 decode; all threads against cores x one thread,"
echo "# beside the same ratio for the bare decode run as one process per core (what the machine gives)"
awk -v cores="$NPROC" '
  !/^#/ && NF >= 7 { rate[$1 "|" $2 "|" $3] = $7; if ($1 == "vistello") sets[$3] = 1 }
  END {
    for (s in sets) {
      ours = rate["vistello|st|" s]; if (ours == "") continue
      best = 0; bestName = "-"
      split("vips im gm", tools, " ")
      for (i in tools) { r = rate[tools[i] "|st|" s]; if (r + 0 > best) { best = r + 0; bestName = tools[i] } }
      floor = rate["jpeglib-s8|st|" s]; mt = rate["vistello|mt|" s]
      printf "%-9s one thread %7.1f img/s: %.2f x fastest tool (%s %.1f)", s, ours, (best > 0 ? ours / best : 0), bestName, best
      if (floor != "") printf ", %.2f x bare 1/8 decode (%.1f)", ours / floor, floor
      if (mt != "") printf "; all threads %.1f img/s = %.2f x cores x one thread", mt, mt / (cores * ours)
      par = rate["jpeglib-s8|par|" s]
      if (par != "" && floor != "") printf " (bare decode per core: %.2f)", par / (cores * floor)
      printf "\n"
    }
  }' "$TABLE"
