#!/usr/bin/env bash
# Installs the demo impulse-response library and the factory presets where the
# program looks for them, each only when its folder holds none yet, so files
# already there (a full library, edited presets) are left alone.
# Usage: tools/install-data.sh <build folder>
set -euo pipefail
build_dir=${1:?usage: tools/install-data.sh <build folder>}

# The common data folder is /opt on Linux. Users who cannot write there can set
# BRIMVAULT_DATA_ROOT to a folder of their own.
if [ -n "${BRIMVAULT_DATA_ROOT:-}" ]; then
    product_folder="$BRIMVAULT_DATA_ROOT/common/Tolvermarch/Brimvault"
else
    product_folder="/opt/Tolvermarch/Brimvault"
fi

run_as_owner() {
    if [ -n "${BRIMVAULT_DATA_ROOT:-}" ] || [ "$(id -u)" -eq 0 ] || [ -w /opt ]; then
        "$@"
    else
        sudo "$@"
    fi
}

built_tool() {
    local tool
    tool=$(find "$build_dir" -type f -name "$1" -perm -u+x | head -n 1)
    if [ -z "$tool" ]; then
        echo "$1 is not built in $build_dir" >&2
        exit 1
    fi
    echo "$tool"
}

ir_folder="$product_folder/IRfiles"
if ! compgen -G "$ir_folder/*.cab" > /dev/null; then
    run_as_owner "$(built_tool brimvault-irlibrary)" "$ir_folder"
fi

factory_folder="$product_folder/Presets/Factory"
if ! compgen -G "$factory_folder/*.preset" > /dev/null; then
    run_as_owner "$(built_tool brimvault-factorybank)" "$factory_folder"
fi
