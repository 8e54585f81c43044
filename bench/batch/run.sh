#!/bin/sh
# The batch conversion beside the tools people script today, on the same
# files in one run: COUNT 12-megapixel JPEGs (4000 x 3000) to 1024-pixel-wide
# PNG and to 1024-pixel-wide JPEG at quality 85, on one thread and on all.
#   bench/batch/run.sh BUILDDIR [COUNT] [WORKDIR]
# Prints wall seconds per tool and case, then the PSNR of our pictures
# against ImageMagick's -resize of the same files (its default filter).
set -eu
build=${1:?usage: run.sh BUILDDIR [COUNT] [WORKDIR]}
count=${2:-100}
work=${3:-/tmp/vistello-bench-batch}
cli=$build/cli/vistello-cli
cores=$(nproc)
mkdir -p "$work/in"

# The corpus: ten distinct photo-like pictures (noise over gradients, so the
# codecs have detail to work on), copied up to COUNT files.
if [ "$(ls "$work/in" | wc -l)" -ne "$count" ]; then
    rm -f "$work/in"/*
    for i in 0 1 2 3 4 5 6 7 8 9; do
        convert -size 4000x3000 "gradient:hsl($((i * 36)),80%,40%)-hsl($((i * 36 + 90)),70%,70%)" \
            -attenuate 0.4 +noise Gaussian -blur 0x1.2 -quality 90 "$work/base$i.jpg"
    done
    n=0
    while [ "$n" -lt "$count" ]; do
        cp "$work/base$((n % 10)).jpg" "$work/in/p$(printf %03d "$n").jpg"
        n=$((n + 1))
    done
fi

seconds() { # command... : wall seconds of one run
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}

fresh() { rm -rf "$work/out" && mkdir -p "$work/out"; }

ours() { # format jobs
    "$cli" convert "$work/in" --to "$1" --width 1024 --quality 85 --jobs "$2" --output "$work/out"
}
vips_one() { # format: one process per file, one thread each
    for f in "$work/in"/*.jpg; do
        b=$(basename "$f" .jpg)
        if [ "$1" = png ]; then o="$work/out/$b.png"; else o="$work/out/$b.jpg[Q=85]"; fi
        VIPS_CONCURRENCY=1 vipsthumbnail "$f" --size 1024x -o "$o"
    done
}
vips_all() { # format: the files spread over every core
    if [ "$1" = png ]; then suffix='%s.png'; else suffix='%s.jpg[Q=85]'; fi
    ls "$work/in"/*.jpg | xargs -P "$cores" -n 4 env VIPS_CONCURRENCY=1 vipsthumbnail --size 1024x \
        -o "$work/out/$suffix"
}
gm_run() { # format threads
    # mogrify keeps the sources' relative paths below its output folder: run it among them.
    if [ "$2" = 1 ]; then
        (cd "$work/in" && OMP_NUM_THREADS=1 gm mogrify -output-directory "$work/out" -resize 1024x -quality 85 \
            -format "$1" ./*.jpg)
    else
        (cd "$work/in" && ls ./*.jpg | xargs -P "$cores" -n 4 env OMP_NUM_THREADS=1 gm mogrify \
            -output-directory "$work/out" -resize 1024x -quality 85 -format "$1")
    fi
}

echo "files: $count x 4000x3000 JPEG, cores: $cores"
printf '%-6s %-8s %10s %10s\n' format tool "1 thread" "all"
for format in png jpg; do
    fresh; a=$(seconds ours "$format" 1)
    fresh; b=$(seconds ours "$format" "$cores")
    printf '%-6s %-8s %10.2f %10.2f\n' "$format" vistello "$a" "$b"
    fresh; a=$(seconds vips_one "$format")
    fresh; b=$(seconds vips_all "$format")
    printf '%-6s %-8s %10.2f %10.2f\n' "$format" vips "$a" "$b"
    fresh; a=$(seconds gm_run "$format" 1)
    fresh; b=$(seconds gm_run "$format" "$cores")
    printf '%-6s %-8s %10.2f %10.2f\n' "$format" gm "$a" "$b"
done

# Our pictures against ImageMagick's -resize of the same sources.
fresh
ours png "$cores" >/dev/null 2>&1
for i in 0 1 2; do
    f=$work/in/p00$i.jpg
    convert "$f" -resize 1024x "$work/ref$i.png"
    psnr=$(compare -metric PSNR "$work/out/p00$i.png" "$work/ref$i.png" null: 2>&1 || true)
    echo "PSNR p00$i.png against convert -resize 1024x: $psnr dB"
done
