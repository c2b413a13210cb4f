#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh

build_dir=${BRIMVAULT_BUILD_DIR:-build}
jobs=$(nproc)

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMVAULT_TESTS=ON
cmake --build "$build_dir" --parallel "$jobs"

# Editor tests show real windows, so the suite runs under a virtual X server.
xvfb-run -a -s "-screen 0 1600x1200x24" \
    ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 900
