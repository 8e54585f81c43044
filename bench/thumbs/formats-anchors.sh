#!/usr/bin/env bash
# formats-anchors.sh — the fastest tool for each of today's formats, making a
# 100-pixel thumbnail per file, one process per file pinned to one core, for
# comparison with `taskset -c CPU bench_thumbs --modes st SET` (our one-thread
# rate). Corpus: bench/thumbs/make-formats-corpus.sh.
#
# Usage: bench/thumbs/formats-anchors.sh CORPUS [CPU]
# Output: tool set files seconds img/s
set -uo pipefail
CORPUS=${1:?usage: formats-anchors.sh CORPUS [CPU]}
CPU=${2:-3}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
export VIPS_CONCURRENCY=1

run() { # tool set command-with-{} ...
  local tool=$1 set=$2; shift 2
  local dir="$CORPUS/$set"
  [ -d "$dir" ] || return 0
  command -v "${1%% *}" >/dev/null || { echo "$tool $set missing"; return 0; }
  local files=("$dir"/*) n=0 t0 t1
  t0=$(date +%s.%N)
  for f in "${files[@]}"; do
    local cmd=("$@")
    cmd=("${cmd[@]//\{\}/$f}")
    cmd=("${cmd[@]//\{out\}/$OUT/$n}")
    taskset -c "$CPU" "${cmd[@]}" >/dev/null 2>&1 && n=$((n + 1))
  done
  t1=$(date +%s.%N)
  awk -v tool="$tool" -v set="$set" -v n="$n" -v t0="$t0" -v t1="$t1" \
    'BEGIN { s = t1 - t0; printf "%-16s %-10s %5d %8.2f %8.1f\n", tool, set, n, s, n / s }'
}

echo "# tool            set        files  seconds    img/s"
for set in webp heic heic-bare avif jxl; do
  run vipsthumbnail "$set" vipsthumbnail {} -s 100 -o "{out}.png"
done
for set in heic heic-bare avif; do
  run heif-thumbnailer "$set" heif-thumbnailer -s 100 {} "{out}.png"
done
for set in jpegexif; do
  run exiftool-thumb "$set" sh -c 'exiftool -b -ThumbnailImage "$1" > "$2.jpg"' _ {} "{out}"
  run vipsthumbnail "$set" vipsthumbnail {} -s 100 -o "{out}.png"
done
for set in raw; do
  run simple_dcraw-e "$set" sh -c 'cp "$1" "$2.dng" && simple_dcraw -e "$2.dng"' _ {} "{out}"
  run exiftool-prev "$set" sh -c 'exiftool -b -PreviewImage "$1" > "$2.jpg"' _ {} "{out}"
done
