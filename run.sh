#!/usr/bin/env bash
# Installs what is needed, builds the plug-in, installs the demo impulse-response
# library where the program looks for it (when none is there) and starts the
# standalone application.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh

build_dir=${BRIMVAULT_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --parallel "$(nproc)" --target Brimvault_Standalone Brimvault_VST3 brimvault-irlibrary

# The library lives in the common data folder (/opt on Linux). Users who cannot
# write there can set BRIMVAULT_DATA_ROOT to a folder of their own.
if [ -n "${BRIMVAULT_DATA_ROOT:-}" ]; then
    ir_folder="$BRIMVAULT_DATA_ROOT/common/Tolvermarch/Brimvault/IRfiles"
else
    ir_folder="/opt/Tolvermarch/Brimvault/IRfiles"
fi

if ! compgen -G "$ir_folder/*.cab" > /dev/null; then
    generator=$(find "$build_dir" -type f -name brimvault-irlibrary -perm -u+x | head -n 1)
    if [ -n "${BRIMVAULT_DATA_ROOT:-}" ] || [ "$(id -u)" -eq 0 ] || [ -w /opt ]; then
        "$generator" "$ir_folder"
    else
        sudo "$generator" "$ir_folder"
    fi
fi

exec "$build_dir/deliverables/Brimvault_artefacts/Release/Standalone/Brimvault"
