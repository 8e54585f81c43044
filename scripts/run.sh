#!/usr/bin/env bash
# Installs what is needed, builds Vistello and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVISTELLO_BENCH=OFF
cmake --build build -j "$(nproc 2>/dev/null || echo 2)"
exec build/src/app/vistello "$@"
