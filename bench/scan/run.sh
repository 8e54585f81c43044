#!/usr/bin/env bash
# run.sh BUILDDIR [CACHE] — the disk-scan benchmark in one run: bench_scan on
# every hardware thread (the tool's default), on half of them, and on one
# thread pinned to one core (--jobs 1), each giving the first scan and the
# rescan of the tree on its fixed disk and declared removable, and the bare
# thumbnail pipeline on the same pictures; then the machine it ran on.
#   BUILDDIR  a build folder holding bench/bench_scan (configure it with
#             -DCMAKE_BUILD_TYPE=Release -DVISTELLO_BENCH=ON)
#   CACHE     where the generated tree is kept (default /tmp/benchcache-scan);
#             it is made on the first run (about 200 MB) and reused
# RUNS (default 3) runs per measurement, the median kept; FOLDERS (default
# 2000) and SEED (default 1) shape the tree.
set -euo pipefail
BUILD=${1:?usage: run.sh BUILDDIR [CACHE]}
CACHE=${2:-/tmp/benchcache-scan}
RUNS=${RUNS:-3}
FOLDERS=${FOLDERS:-2000}
SEED=${SEED:-1}
BENCH="$BUILD/bench/bench_scan"
[ -x "$BENCH" ] || { echo "no $BENCH: build the bench_scan target" >&2; exit 2; }
CPU1=$(taskset -pc $$ 2>/dev/null | sed 's/.*: *//; s/[,-].*//')
CPU1=${CPU1:-0}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

echo "# machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), load $(cut -d' ' -f1-3 /proc/loadavg), $(date -u +%Y-%m-%dT%H:%MZ)"
echo "## all hardware threads"
"$BENCH" --cache "$CACHE" --folders "$FOLDERS" --seed "$SEED" --runs "$RUNS" 2> >(grep -v XDG_RUNTIME_DIR >&2)
HALF=$(( $(nproc) / 2 > 1 ? $(nproc) / 2 : 2 ))
echo "## $HALF threads (--jobs $HALF)"
"$BENCH" --cache "$CACHE" --folders "$FOLDERS" --seed "$SEED" --runs "$RUNS" --jobs "$HALF" \
  --modes fixed,removable,bare 2> >(grep -v XDG_RUNTIME_DIR >&2)
echo "## one thread (--jobs 1, pinned to CPU $CPU1)"
taskset -c "$CPU1" "$BENCH" --cache "$CACHE" --folders "$FOLDERS" --seed "$SEED" --runs "$RUNS" --jobs 1 \
  --modes fixed,removable,bare 2> >(grep -v XDG_RUNTIME_DIR >&2)
echo "# load after: $(cut -d' ' -f1-3 /proc/loadavg)"
