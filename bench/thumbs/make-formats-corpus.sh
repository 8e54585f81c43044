#!/usr/bin/env bash
# make-formats-corpus.sh — the picture formats of today, made from 12-MP JPEGs
# of the main corpus (bench/thumbs/make-corpus.sh), for bench_thumbs and
# formats-anchors.sh.
#
# Usage: bench/thumbs/make-formats-corpus.sh SOURCE_JPEG_DIR [OUTDIR] [--count N]
#   SOURCE_JPEG_DIR  e.g. /tmp/benchcorpus/jpeg12mp
#   OUTDIR           default /tmp/formatscorpus
#   --count N        N pictures per set (default 40)
#   --jobs J         pictures made at once (default 4: the HEIF and AVIF
#                    encoders run several threads each)
#
# Layout (every set holds the same N pictures):
#   jpegexif/    the JPEGs with a 160 x 120 EXIF thumbnail (exiftool) at
#                quality 90, made from the picture itself, as a camera does
#   jpegstale/   the same with the thumbnail of another picture, cropped to
#                a square (what a program that edits the picture and keeps
#                the old preview leaves)
#   webp/        cwebp -q 85
#   heic/        heif-enc -q 80 with a 320-pixel thumbnail image (as phones)
#   heic-bare/   heif-enc -q 80 without one
#   avif/        heif-enc -A -q 70 with a 320-pixel thumbnail image
#   jxl/         cjxl -d 1 -e 3
#   raw/         (not made here) build/bench/bench_makedng OUTDIR/raw SOURCE/*.jpg:
#                DNGs with the JPEG as full-size preview over a 16-bit mosaic
#
# Needs: djpeg/cjpeg (libjpeg-turbo-progs), exiftool (libimage-exiftool-perl),
# cwebp (webp), heif-enc (libheif-examples), cjxl (libjxl-tools), ImageMagick 6.
set -euo pipefail

SRC=${1:?usage: make-formats-corpus.sh SOURCE_JPEG_DIR [OUTDIR] [--count N]}
shift
OUT=/tmp/formatscorpus
COUNT=40
JOBS=4
while [ $# -gt 0 ]; do
  case "$1" in
    --count) COUNT=$2; shift 2 ;;
    --jobs) JOBS=$2; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) OUT=$1; shift ;;
  esac
done
IM=/usr/bin/convert
for tool in djpeg cjpeg exiftool cwebp heif-enc cjxl; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
mkdir -p "$OUT"/{jpegexif,jpegstale,webp,heic,heic-bare,avif,jxl}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

mapfile -t files < <(find "$SRC" -maxdepth 1 -name '*.jpg' | sort | head -n "$COUNT")
[ ${#files[@]} -gt 0 ] || { echo "no JPEG in $SRC" >&2; exit 1; }
one() {
  local i=$1 f=$2 other=$3 name
  name=$(basename "$f" .jpg)
  djpeg -scale 1/8 -pnm "$f" > "$WORK/$name.pnm"
  "$IM" "$WORK/$name.pnm" -resize 160x120! "$WORK/$name-t.ppm"
  cjpeg -quality 90 "$WORK/$name-t.ppm" > "$WORK/$name-t.jpg"
  cp "$f" "$OUT/jpegexif/$name.jpg"
  exiftool -q -overwrite_original "-ThumbnailImage<=$WORK/$name-t.jpg" "$OUT/jpegexif/$name.jpg"
  djpeg -scale 1/8 -pnm "$other" | "$IM" - -gravity center -crop 375x375+0+0 -resize 120x120! "$WORK/$name-s.ppm"
  cjpeg -quality 75 "$WORK/$name-s.ppm" > "$WORK/$name-s.jpg"
  cp "$f" "$OUT/jpegstale/$name.jpg"
  exiftool -q -overwrite_original "-ThumbnailImage<=$WORK/$name-s.jpg" "$OUT/jpegstale/$name.jpg"
  djpeg -pnm "$f" > "$WORK/$name-full.ppm"
  "$IM" "$WORK/$name-full.ppm" "$WORK/$name.png"
  cwebp -quiet -q 85 "$WORK/$name.png" -o "$OUT/webp/$name.webp"
  heif-enc -q 80 -t 320 "$WORK/$name.png" -o "$OUT/heic/$name.heic" >/dev/null
  heif-enc -q 80 "$WORK/$name.png" -o "$OUT/heic-bare/$name.heic" >/dev/null
  heif-enc -A -q 70 -t 320 "$WORK/$name.png" -o "$OUT/avif/$name.avif" >/dev/null
  cjxl "$WORK/$name.png" "$OUT/jxl/$name.jxl" -d 1 -e 3 >/dev/null 2>&1
  rm -f "$WORK/$name"*
}
export -f one
export WORK OUT IM
n=${#files[@]}
for i in "${!files[@]}"; do
  echo "$i ${files[$i]} ${files[$(( (i + 1) % n ))]}"
done | xargs -P "$JOBS" -n 3 bash -c 'one "$@"' _
du -sh "$OUT"/*
