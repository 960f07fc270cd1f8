#!/usr/bin/env bash
# Builds the Debian package, installs it, and starts the program the way the desktop menu does:
# the main window must come up with the mascot and without an error box.
# Needs root (dpkg) and a display (run under xvfb-run); skips (exit 77) otherwise.
# Usage: package_test.sh <build folder> <source folder>
set -euo pipefail
build="$1"
source="$2"
[ "$(id -u)" -eq 0 ] || { echo "skipped: installing a package needs root"; exit 77; }
[ -n "${DISPLAY:-}" ] || { echo "skipped: no display"; exit 77; }
command -v xwininfo >/dev/null || { echo "skipped: xwininfo missing"; exit 77; }

work="$(mktemp -d)"
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    dpkg -r soranika >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$work" >/dev/null)
package="$(ls "$work"/soranika_*.deb)"
depends="$(dpkg-deb -f "$package" Depends)"
grep -q libqt6widgets6 <<<"$depends" || { echo "no Qt dependency recorded"; exit 1; }
# The fonts that stand in for the Windows faces of layouts and pictures, as one line.
grep -q "fonts-ipafont-gothic, .*fonts-dejavu-core" <<<"$depends" || { echo "fonts missing: $depends"; exit 1; }
dpkg -i "$package" >/dev/null

# The command of the installed desktop entry, started from an unrelated folder.
command="$(sed -n 's/^Exec=//p' /usr/share/applications/soranika.desktop)"
cd "$work"
HOME="$work" $command >"$work/program.log" 2>&1 &
program=$!

main_title="ソラニカ Ver 2.03 ・・・メイン画面"
for _ in $(seq 1 50); do
    if xwininfo -root -tree | grep -q "$main_title"; then break; fi
    sleep 0.2
done
sleep 1
windows="$(xwininfo -root -tree)"
echo "$windows" | grep -q "$main_title" || { echo "main window did not open"; cat "$work/program.log"; exit 1; }
if echo "$windows" | grep -q '"ソラニカ"'; then echo "an error box came up"; exit 1; fi

# The mascot sits in the main window at (523, 210) on a screen without a window manager.
import -window root "$work/screen.png"
convert "$work/screen.png" -crop 81x81+523+210 +repage "$work/mascot.png"
differing="$(compare -metric AE "$work/mascot.png" /usr/share/soranika/demo/mascot.bmp null: 2>&1 || true)"
if [ "${differing%%.*}" -gt 200 ]; then echo "mascot not shown ($differing pixels differ)"; exit 1; fi
echo "package: installed, started from the desktop entry, mascot shown, no error box"
