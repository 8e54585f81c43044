#!/usr/bin/env bash
# Installs what is needed to build and run, builds the programs (no tests, no
# benchmarks) and starts Vistello.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVISTELLO_TESTS=OFF -DVISTELLO_BENCH=OFF
cmake --build build -j "$(nproc 2>/dev/null || echo 2)"
exec build/src/app/vistello "$@"
