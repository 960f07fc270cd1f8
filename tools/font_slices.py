#!/usr/bin/python3
"""Cuts the page's Japanese font into WOFF2 slices, each with the CSS rule that names the
characters it draws (unicode-range), so that a browser fetches only the slices of the text it
shows. The first slice holds what the program's windows show as they open; then the kanji of
JIS level 1 in slices of 200, then the rest in slices of 2000.

Every glyph keeps its outline, its advance and its hinting, and every slice the font's units
per em and line metrics, so text lays out exactly as with the whole font. The slices are a
derived font under the IPA Font License: they get a name of their own (the license forbids the
original's), and the license text goes beside them.

Usage: font_slices.py FONT LICENSE OUTDIR [TEXTFILE...]
  FONT      the whole TrueType font (IPA P Gothic)
  LICENSE   the license text to copy beside the slices
  OUTDIR    gets gothic-NN.woff2, fonts.css (the rule of the first slice, which the page's
            head links), more.css (the rules of the others, which the page adds as it starts),
            LICENSE.txt and README.txt (how to use the original)
  TEXTFILE  UTF-8 files whose characters go into the first slice
Needs Debian's python3-fonttools and python3-brotli. Does not touch the original font.
"""
import bisect
import multiprocessing
import os
import shutil
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = 'Soranika P Gothic'  # the slices' own name: the license forbids the original's
CSS_FAMILY = 'SoranikaPGothic'
NOTE = '''Soranika P Gothic (gothic-NN.woff2) is a derived font of IPA P Gothic (ipagp.ttf,
version 003.03, Debian's fonts-ipafont-gothic) under the IPA Font License Agreement v1.0, whose
text is LICENSE.txt beside this file. It was made by tools/font_slices.py of Soranika, which
only cuts the font into pieces by character (glyph outlines, advances and hinting unchanged),
renames it as the license requires and converts the pieces to WOFF2.

To use the original font instead, put ipagp.ttf into this folder, replace its fonts.css
with the one line
  @font-face { font-family: SoranikaPGothic; src: url(ipagp.ttf); font-display: block; }
and empty more.css (and remove more.css.gz where it lies beside it).
'''
FIRST = [(0x20, 0x7E), (0x3000, 0x30FF), (0xFF01, 0xFF9F)]  # ASCII, kana, CJK and full-width signs
COMMON_SLICE = 200  # characters a slice of common kanji
RARE_SLICE = 2000  # larger slices compress better; these are seldom fetched


def common(c):
    """Whether a character is of JIS level 1 or the non-kanji rows of code page 932."""
    try:
        b = chr(c).encode('cp932')
    except UnicodeEncodeError:
        return False
    return len(b) == 1 or b < b'\x98\x73'


def plan(codepoints, first_text):
    """The slices as lists of code points: the first one, then the common, then the rare."""
    first = {c for lo, hi in FIRST for c in range(lo, hi + 1)}
    first |= {ord(ch) for ch in first_text}
    first &= codepoints
    rest = sorted(codepoints - first)
    slices = [sorted(first)]
    for wanted, size in ((True, COMMON_SLICE), (False, RARE_SLICE)):
        group = [c for c in rest if common(c) == wanted]
        slices += [group[i:i + size] for i in range(0, len(group), size)]
    return slices


def ranges(codepoints, font=()):
    """The CSS unicode-range of sorted code points, joined where nothing lies between them but
    code points the font does not have (`font`, all it has, sorted): no other slice draws
    those, and a browser that meets one tries this slice and then its own fonts. The rules are
    so a third of the size."""
    out, start, prev = [], None, None
    for c in codepoints + [None]:
        if start is not None and (c is None or not between_absent(prev, c, font)):
            out.append(f'U+{start:X}' if start == prev else f'U+{start:X}-{prev:X}')
            start = None
        if c is not None and start is None:
            start = c
        prev = c
    return ', '.join(out)


def between_absent(a, b, font):
    """Whether nothing lies between code points a < b, or only code points the font lacks."""
    if b == a + 1:
        return True
    at = bisect.bisect_right(font, a)
    return at < len(font) and font[at] >= b


def rename(font):
    """The derived font's names: no name of the original, the copyright and license kept."""
    names = font['name']
    for record in list(names.names):
        if record.nameID in (1, 4, 16, 18):
            record.string = FAMILY
        elif record.nameID in (3, 6):
            record.string = FAMILY.replace(' ', '') + ('-Derived' if record.nameID == 3 else '')
    names.setName('Subset of the font IPA P Gothic 003.03 for the page of Soranika; '
                  'glyphs, advances and hinting unchanged.', 10, 3, 1, 0x409)


def cut(job):
    font_path, out_path, codepoints = job
    options = subset.Options()
    options.flavor = 'woff2'
    options.layout_features = ['*']  # vertical forms and the rest of GSUB stay with their glyphs
    options.hinting = True
    options.glyph_names = False
    options.notdef_outline = True
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.recalc_bounds = False
    options.prune_unicode_ranges = False
    font = subset.load_font(font_path, options, lazy=True)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=codepoints)
    subsetter.subset(font)
    rename(font)
    subset.save_font(font, out_path, options)
    return os.path.getsize(out_path)


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    font_path, license_path, out_dir = argv[1:4]
    first_text = ''.join(open(p, encoding='utf-8').read() for p in argv[4:])
    codepoints = set(TTFont(font_path, lazy=True).getBestCmap())
    slices = plan(codepoints, first_text)
    everything = sorted(codepoints)
    os.makedirs(out_dir, exist_ok=True)
    for old in os.listdir(out_dir):  # slices of an earlier plan
        if old.startswith('gothic-') and old.endswith('.woff2'):
            os.remove(os.path.join(out_dir, old))
    jobs = [(font_path, os.path.join(out_dir, f'gothic-{i:02d}.woff2'), s) for i, s in enumerate(slices)]
    with multiprocessing.Pool() as pool:
        sizes = pool.map(cut, jobs)
    # The first slice's rule is all the main window needs and comes with the page's head;
    # the others' rules (most of the bytes: the kanji's ranges are scattered) come as the page
    # starts. Within them, where ranges could meet, a browser tries the last rule first.
    rule = ("@font-face {{ font-family: {}; src: url(gothic-{:02d}.woff2) format('woff2'); "
            "font-display: block; unicode-range: {}; }}")
    note = ('/* The page\'s Japanese font in slices (tools/font_slices.py); a derived font under '
            'the IPA Font License, see LICENSE.txt. {} */')
    first = [note.format('The first slice; more.css names the others.'),
             rule.format(CSS_FAMILY, 0, ranges(slices[0], everything))]
    more = [note.format('The slices after the first (fonts.css).')]
    more += [rule.format(CSS_FAMILY, i, ranges(slices[i], everything))
             for i in reversed(range(1, len(slices)))]
    for name, lines in (('fonts.css', first), ('more.css', more)):
        with open(os.path.join(out_dir, name), 'w', encoding='utf-8') as f:
            f.write('\n'.join(lines) + '\n')
    shutil.copyfile(license_path, os.path.join(out_dir, 'LICENSE.txt'))
    with open(os.path.join(out_dir, 'README.txt'), 'w', encoding='utf-8') as f:
        f.write(NOTE)
    print(f'{len(slices)} slices, {sum(sizes)} bytes, the first {sizes[0]} bytes '
          f'({len(slices[0])} characters)')


if __name__ == '__main__':
    main(sys.argv)
