#!/usr/bin/env bash
# scripts/publish as a teacher runs it: the demo folder becomes a class page; publishing again
# changes the version only when the files changed; a folder whose set would stop a run is
# refused with the finding listed, and published with --force; a folder of sets alone gets the
# demo folder's media files; a folder of something else is never written over.
# Usage: publish_test.sh SOURCE_DIR SORANIKA_CHECK
set -euo pipefail
source_dir="$1"
export SORANIKA_CHECK="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# The page as the browser build leaves it, with the service worker made from its template.
page="$work/page"
mkdir -p "$page"
printf '<!doctype html>\n<meta charset="utf-8">\n<title>page</title>\n' >"$page/index.html"
echo 'program' >"$page/soranika.js"
mkdir -p "$page/fonts"
echo '@font-face {}' >"$page/fonts/fonts.css"
template="$(find "$source_dir/src" -name sw.js.in | head -1)"
sed -e "s/@VERSION@/0123456789abcdef/" -e "s|@FILES@|'./', 'fonts/fonts.css', 'index.html', 'soranika.js'|" \
    "$template" >"$page/sw.js"
export SORANIKA_PAGE="$page" SORANIKA_DEMO="$source_dir/demo"
publish="$source_dir/scripts/publish"

# The demo folder: published whole, listed, kept by the service worker under a new version.
out="$work/out"
"$publish" "$source_dir/demo" "$out" >"$work/log" 2>&1 || fail "the demo folder was refused: $(cat "$work/log")"
for file in index.html soranika.js fonts/fonts.css sw.js class.json class/ichinen.txt class/KANJI1.TXT class/mascot.bmp \
    class/soranika.HLP; do
    [ -f "$out/$file" ] || fail "$file is missing"
done
cmp -s "$source_dir/demo/ichinen.txt" "$out/class/ichinen.txt" || fail "ichinen.txt changed on the way"
[ "$(grep -c 'name="soranika-class"' "$out/index.html")" = 1 ] || fail "index.html is not marked as a class page"
version="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["version"])' "$out/class.json")"
python3 - "$out/class.json" <<'PY' || fail "class.json does not list the folder"
import json, sys
listed = json.load(open(sys.argv[1]))
assert listed["format"] == 1 and listed["name"] == "demo", listed
assert "ichinen.txt" in listed["files"] and "soranika.HLP" in listed["files"], listed["files"]
PY
grep -q "const VERSION = 'soranika-0123456789abcdef-class-$version';" "$out/sw.js" || fail "the worker's version"
grep -q "'soranika.js', \"class.json\", .*\"class/ichinen.txt\"" "$out/sw.js" ||
    fail "the worker does not keep the class files"
node --check "$out/sw.js" 2>/dev/null || [ ! -x "$(command -v node)" ] || fail "the worker is no script"

# Publishing again: the same version for the same files, a new one when a set changed.
"$publish" "$source_dir/demo" "$out" >/dev/null 2>&1 || fail "publishing again was refused"
grep -q "class-$version'" "$out/sw.js" || fail "the version changed without a change"
cp -r "$source_dir/demo" "$work/mine"
printf 'x' >>"$work/mine/aiueo.doc"
"$publish" "$work/mine" "$out" >/dev/null 2>&1 || fail "the changed folder was refused"
grep -q "class-$version'" "$out/sw.js" && fail "a changed file kept the old version"
cmp -s "$work/mine/aiueo.doc" "$out/class/aiueo.doc" || fail "the changed file was not published"

# A set that stops a run: refused with the finding, nothing written; --force publishes it.
mkdir -p "$work/broken"
printf 'title\r\nq\r\na\r\n1\r\n2\r\n3\r\nx\r\n\r\n\r\n' | iconv -f UTF-8 -t CP932 >"$work/broken/bad.TXT"
if "$publish" "$work/broken" "$work/broken-out" >"$work/log" 2>&1; then fail "a broken set was published"; fi
grep -q "bad.TXT:7" "$work/log" || fail "the finding is not listed: $(cat "$work/log")"
grep -q "Not published" "$work/log" || fail "the refusal is not said"
[ -e "$work/broken-out" ] && fail "a refused folder left an OUT"
"$publish" --force "$work/broken" "$work/broken-out" >"$work/log" 2>&1 || fail "--force was refused"
[ -f "$work/broken-out/class/bad.TXT" ] || fail "--force did not publish the set"
# ... with the program's media from the demo folder, which the teacher's folder lacked.
[ -f "$work/broken-out/class/mascot.bmp" ] || fail "the media files were not added"
grep -q "From the demo folder: mascot.bmp" "$work/log" || fail "the added files are not said"

# Folders never to be used.
mkdir -p "$work/other" "$work/empty"
echo keep >"$work/other/letter.txt"
if "$publish" "$source_dir/demo" "$work/other" >/dev/null 2>&1; then fail "a foreign OUT was written over"; fi
[ "$(cat "$work/other/letter.txt")" = keep ] || fail "a foreign file changed"
if "$publish" "$work/empty" "$work/empty-out" >/dev/null 2>&1; then fail "a folder without sets was published"; fi

[ "$failures" -eq 0 ] && echo "publish: all well"
exit $((failures > 0))
