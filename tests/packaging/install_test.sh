#!/usr/bin/env bash
# The install rules put every file in its place, and the desktop entry is valid.
# Usage: install_test.sh <build folder> <source folder>
set -euo pipefail
build="$1"
source="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

expect=(
    bin/soranika
    bin/soranika-start
    bin/soranika-check
    bin/soranika-editor
    bin/soranika-publish
    share/applications/soranika-editor.desktop
    share/applications/soranika.desktop
    share/icons/hicolor/16x16/apps/soranika.png
    share/icons/hicolor/32x32/apps/soranika.png
    share/icons/hicolor/48x48/apps/soranika.png
    share/icons/hicolor/256x256/apps/soranika.png
    share/soranika/demo/mascot.bmp
    share/soranika/demo/maru1.bmp
    share/soranika/demo/batu1.bmp
    share/soranika/demo/maru1.wav
    share/soranika/demo/batu1.wav
    share/soranika/demo/chime.wav
    share/soranika/demo/soranika.HLP
    share/soranika/demo/ichinen.txt
)
status=0
for file in "${expect[@]}"; do
    if [ ! -f "$prefix/$file" ]; then echo "missing: $file"; status=1; fi
done
[ -x "$prefix/bin/soranika-start" ] || { echo "launcher not executable"; status=1; }
grep -q "share/soranika/demo" "$prefix/bin/soranika-start" || { echo "launcher names no demo folder"; status=1; }
if [ -d "$prefix/share/soranika/demo/help" ]; then echo "the help file's source was installed"; status=1; fi
desktop-file-validate "$prefix/share/applications/soranika.desktop" || status=1
desktop-file-validate "$prefix/share/applications/soranika-editor.desktop" || status=1
cmp -s "$source/demo/mascot.bmp" "$prefix/share/soranika/demo/mascot.bmp" || { echo "mascot differs"; status=1; }
[ $status -eq 0 ] && echo "install: every file in its place"
exit $status
