#!/usr/bin/python3
"""The page's font slices (tools/font_slices.py) against the whole font: every character in
exactly one slice, named by that slice's CSS range, with the same glyph, advance and line
metrics; the first slice holds the given text; no slice carries the original's name; the
license lies beside them. Usage: font_slices_test.py FONT (runs the slicer on it)."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, '..', '..', 'tools', 'font_slices.py')
FONT = sys.argv.pop(1) if len(sys.argv) > 1 else '/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf'
FIRST_TEXT = 'もんだいえらび ｾｲｶｲを見る 鬱'  # a kanji of JIS level 2 too


sys.path.insert(0, os.path.dirname(TOOL))
import font_slices  # noqa: E402  (its functions, beside running it whole)


def parse_range(text):
    out = set()
    for part in text.split(','):
        lo, _, hi = part.strip()[2:].partition('-')
        out.update(range(int(lo, 16), int(hi or lo, 16) + 1))
    return out


class FontSlices(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        out = cls.out = os.path.join(cls.tmp.name, 'fonts')
        text = os.path.join(cls.tmp.name, 'first.txt')
        license_file = os.path.join(cls.tmp.name, 'license.txt')
        with open(text, 'w', encoding='utf-8') as f:
            f.write(FIRST_TEXT)
        with open(license_file, 'w', encoding='utf-8') as f:
            f.write('the license\n')
        subprocess.run([sys.executable, TOOL, FONT, license_file, out, text], check=True)
        # fonts.css comes with the page's head, more.css as the page starts.
        cls.files = {}
        for name in ('fonts.css', 'more.css'):
            with open(os.path.join(out, name), encoding='utf-8') as f:
                cls.files[name] = {int(n): parse_range(r) for n, r in re.findall(
                    r"gothic-(\d+)\.woff2\).*?unicode-range: ([^;]*);", f.read())}
        cls.rules = cls.files['fonts.css'] | cls.files['more.css']
        cls.original = TTFont(FONT)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def slice(self, n):
        return TTFont(os.path.join(self.out, f'gothic-{n:02d}.woff2'))

    def test_every_character_in_exactly_one_range(self):
        # The ranges may also hold characters the font lacks (they join across them), each in
        # one range too.
        seen = {}
        for n, chars in self.rules.items():
            for c in chars:
                self.assertNotIn(c, seen, f'U+{c:X} in slices {seen.get(c)} and {n}')
                seen[c] = n
        self.assertLessEqual(set(self.original.getBestCmap()), set(seen))

    def test_ranges_join_across_characters_the_font_lacks(self):
        cases = [
            ([0x41, 0x42, 0x43], [0x41, 0x42, 0x43], 'U+41-43'),
            ([0x41, 0x43], [0x41, 0x42, 0x43], 'U+41, U+43'),  # B is another slice's
            ([0x41, 0x43], [0x41, 0x43], 'U+41-43'),  # no B in the font
            ([0x41, 0x50, 0x60], [0x41, 0x50, 0x55, 0x60], 'U+41-50, U+60'),
            ([0x41, 0x43], [], 'U+41, U+43'),  # nothing known of the font: only neighbours
        ]
        for chars, font, want in cases:
            self.assertEqual(font_slices.ranges(chars, font), want, (chars, font))

    def test_head_names_only_the_first_slice(self):
        self.assertEqual(list(self.files['fonts.css']), [0])
        self.assertEqual(sorted(self.files['more.css']), list(range(1, len(self.rules))))

    def test_first_slice_holds_the_text(self):
        self.assertLessEqual({ord(c) for c in FIRST_TEXT}, self.rules[0])

    def test_glyphs_advances_and_metrics_as_in_the_font(self):
        o = self.original
        ocmap, ometrics, oglyf = o.getBestCmap(), o['hmtx'].metrics, o['glyf']
        for n, chars in self.rules.items():
            s = self.slice(n)
            with self.subTest(slice=n):
                self.assertEqual(s['head'].unitsPerEm, o['head'].unitsPerEm)
                for table, fields in (('hhea', ('ascent', 'descent', 'lineGap')),
                                      ('OS/2', ('sTypoAscender', 'sTypoDescender', 'sTypoLineGap',
                                                'usWinAscent', 'usWinDescent', 'fsSelection'))):
                    for field in fields:
                        self.assertEqual(getattr(s[table], field), getattr(o[table], field), field)
                self.assertEqual(s['fpgm'].program.getBytecode(), o['fpgm'].program.getBytecode())
                cmap, metrics, glyf = s.getBestCmap(), s['hmtx'].metrics, s['glyf']
                self.assertEqual(set(cmap), chars & set(ocmap))
                for c in cmap:
                    mine, theirs = cmap[c], ocmap[c]
                    self.assertEqual(metrics[mine], ometrics[theirs], f'U+{c:X}')
                    a, b = glyf[mine], oglyf[theirs]
                    if a.isComposite() or b.isComposite():
                        continue  # components are renumbered; their advances are checked above
                    self.assertEqual(a.getCoordinates(glyf)[0], b.getCoordinates(oglyf)[0], f'U+{c:X}')
                    self.assertEqual(getattr(a, 'program', None) and a.program.getBytecode(),
                                     getattr(b, 'program', None) and b.program.getBytecode())

    def test_own_name_and_license(self):
        for n in self.rules:
            for record in self.slice(n)['name'].names:
                if record.nameID in (1, 3, 4, 6, 16, 17, 18):
                    self.assertNotIn('IPA', record.toUnicode(), f'slice {n} name {record.nameID}')
        with open(os.path.join(self.out, 'LICENSE.txt'), encoding='utf-8') as f:
            self.assertEqual(f.read(), 'the license\n')
        self.assertTrue(os.path.exists(os.path.join(self.out, 'README.txt')))


if __name__ == '__main__':
    unittest.main()
