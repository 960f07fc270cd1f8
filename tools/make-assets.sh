#!/bin/sh
# Builds the asset generator and regenerates the committed pictures and sounds in the source tree.
# Usage: tools/make-assets.sh [build-folder]   (default: build-assets beside the source tree)
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-"$source_dir/../build-assets"}
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DSORANIKA_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target soranika-make-assets
"$build_dir/tools/soranika-make-assets" "$source_dir"
echo "Regenerated assets/ and the demo pictures and sounds in $source_dir"
