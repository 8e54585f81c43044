#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: the format
# check, the whole suite, then the whole suite once more (the window and grid
# tests included) under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

# The benchmarks are built (so that they keep compiling) but not run here:
# they need nothing beyond the build set.
bash scripts/install-deps.sh build test

echo "== format check"
git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run -Werror

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVISTELLO_TESTS=ON -DVISTELLO_BENCH=ON
cmake --build build -j "$jobs"

# A CUPS queue named PDF for the tests that print through a real queue
# (they skip without one); stopped at the end when this script started it.
cups_pid=""
if [ "$(id -u)" -eq 0 ]; then
    cups_pid=$(bash scripts/cups-pdf-queue.sh) || echo "(no CUPS queue: the real-queue printing test skips)"
fi
trap '[ -n "$cups_pid" ] && kill "$cups_pid" 2>/dev/null; true' EXIT

echo "== tests"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$jobs"

# The two builds together take about 7 GB. Where the disk is short, the plain
# build's objects and programs go before the sanitizer build starts (its
# tests have passed; its configuration stays for the next build).
free_kb=$(df -Pk . | awk 'NR == 2 { print $4 }')
if [ "${free_kb:-0}" -lt $((8 * 1024 * 1024)) ]; then
    echo "== little disk left ($((free_kb / 1024)) MB): cleaning the plain build"
    cmake --build build --target clean
fi

echo "== tests under the sanitizers"
# Line tables (-g1) are all the sanitizers' reports need, at a third of the
# size of full debugging information.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVISTELLO_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
      -DVISTELLO_TESTS=ON -DVISTELLO_APPS=ON -DVISTELLO_BENCH=OFF
cmake --build build-asan -j "$jobs"
# The sanitizer and leak options are set on each test by cmake/Vistello.cmake.
ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== all tests passed ($root)"
