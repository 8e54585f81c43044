#!/usr/bin/env bash
# Makes the seed corpus (our writer and gsf createole) and runs cfb_fuzzer.
# Usage: fuzz/run-cfb-fuzzer.sh BUILD_DIR [SECONDS] [WORKERS]
# Corpus and crash files go to fuzz-corpus/cfb at the top of the tree (ignored by
# git), or to $CFB_FUZZ_DIR.
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-600}
workers=${3:-4}
top=$(cd "$(dirname "$0")/.." && pwd)
work="${CFB_FUZZ_DIR:-$top/fuzz-corpus/cfb}"
mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts"
"$build/fuzz/cfb_fuzz_seeds" "$work/seeds"
if command -v gsf >/dev/null; then
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    mkdir -p "$tmp/sub"
    head -c 3000 /dev/zero | tr '\0' 'a' >"$tmp/small"
    head -c 6000 /dev/zero | tr '\0' 'b' >"$tmp/sub/large"
    printf 'x' >"$tmp/sub/one"
    gsf createole "$work/seeds/gsf.ole" "$tmp/small" "$tmp/sub" >/dev/null
fi
cd "$work"
exec "$build/fuzz/cfb_fuzzer" -fork="$workers" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/corpus" "$work/seeds"
