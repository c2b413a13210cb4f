#!/usr/bin/env bash
# The run command's install step on a fresh data root: the library and the factory
# bank land where the program reads them, and a second run replaces nothing.
set -euo pipefail
source_dir=$1
build_dir=$2

BRIMVAULT_DATA_ROOT=$(mktemp -d)
export BRIMVAULT_DATA_ROOT
trap 'rm -rf "$BRIMVAULT_DATA_ROOT"' EXIT

product="$BRIMVAULT_DATA_ROOT/common/Tolvermarch/Brimvault"
"$source_dir/tools/install-data.sh" "$build_dir"

test -s "$product/IRfiles/DEFAULT.cab"
test -s "$product/Presets/Factory/Quillmoor.preset"
test "$(find "$product/Presets/Factory" -name '*.preset' | wc -l)" -ge 5

# Nothing the user may have changed is written over.
echo edited > "$product/Presets/Factory/Quillmoor.preset"
"$source_dir/tools/install-data.sh" "$build_dir"
test "$(cat "$product/Presets/Factory/Quillmoor.preset")" = edited

# Only the data root was written.
test "$(ls "$BRIMVAULT_DATA_ROOT")" = common
echo ok
