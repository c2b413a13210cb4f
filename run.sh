#!/usr/bin/env bash
# Installs what is needed, builds the plug-in, installs the demo impulse-response
# library and the factory presets where the program looks for them (when none are
# there) and starts the standalone application.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh

build_dir=${BRIMVAULT_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --parallel "$(nproc)" \
    --target Brimvault_Standalone Brimvault_VST3 brimvault-irlibrary brimvault-factorybank

# Honours BRIMVAULT_DATA_ROOT (see the README's data folders).
tools/install-data.sh "$build_dir"

exec "$build_dir/deliverables/Brimvault_artefacts/Release/Standalone/Brimvault"
