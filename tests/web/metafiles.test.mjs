// Metafiles drawn in the page by the same player as on the desktop, on a canvas: the page's
// pixels of sample WMF and EMF files against the desktop build's, in each installed browser.
// The desktop pixels come from the desktop build's metafile_to_png (build/, or
// SORANIKA_DESKTOP_BUILD), run by this test.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, dirname, join} from 'node:path';
import {after, before, describe, it} from 'node:test';
import {fileURLToPath} from 'node:url';

import {browsers, click, loadByDialog, missing, open, pixel, screenshot, start, visible, writeFile,} from './helpers.mjs';
import {difference, japaneseTextEmf, pngInEmf, readRaw} from './metafile_helpers.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const testdata = process.env.SORANIKA_TESTDATA || join(root, '..', 'shared', 'testdata');
const desktopBuild = process.env.SORANIKA_DESKTOP_BUILD || join(root, 'build');
const drawTool = join(desktopBuild, 'tests', 'media', 'metafile_to_png');

// What differs where the two builds draw the same picture: the edges of antialiased shapes and
// above all the glyphs, which each browser's font engine hints and smooths its own way. Each
// file states how far its page picture may be from the desktop's: the mean absolute difference
// of the colour channels (0..255, both pictures laid on white), and the share of pixels where
// some channel differs by more than a quarter of its range. Measured here: at most 3.7 and
// 1.5 % with text, below 1 and 0.2 % without.
const withText = {
    mean: 6,
    far: 0.03
};
const shapesOnly = {
    mean: 2,
    far: 0.01
};
const samples = [
    {file: 'wmf/libwmf/fulltest.wmf', what: 'shapes, pens, hatches, text', ...withText},
    {file: 'wmf/libwmf/formula1.wmf', what: 'text in the Symbol face', ...withText},
    {file: 'wmf/libwmf/cell.wmf', what: 'a drawing cut by clip rectangles', ...shapesOnly},
    {
        file: 'emf/libuemf/test_libuemf_ref.emf',
        what: 'every record kind: bitmaps, raster operations, clipping, text',
        ...withText
    },
    {file: 'emf/libemf2svg/good/test-025.emf', what: 'filled paths', ...shapesOnly},
    {file: 'emf/pillow/drawing.emf', what: 'lines and an ellipse', ...shapesOnly},
    {
        file: 'emf/libuemf/test_libuemf_p_ref.emf',
        what: 'EMF+ records only: shapes, clips, images, text',
        ...withText
    },
];
const japanese = {
    file: 'japanese.emf',
    what: 'Japanese text in ＭＳ Ｐゴシック, the IPA P Gothic font',
    ...withText
};
const pngInside = {
    file: 'png.emf',
    what: 'a PNG inside a bitmap record',
    ...shapesOnly
};
// A file broken in its records, and a WMF cut off after its header.
const corrupted = 'emf/libemf2svg/corrupted/bad_corrupted_2014-12-02-215338.emf';

const formats = {
    wmf: 2,
    emf: 3
};

const blank = (p) => ({width: p.width, height: p.height, pixels: new Uint32Array(p.pixels.length)});

// Decodes a file in the page with the program's own decoder; the picture, or { error }.
async function decodeInPage(page, bytes, format) {
    const answer = await page.evaluate(async (base64, format) => {
        // Every slice of the page's font, as a page that has fetched its offline copy has them.
        await Promise.all(
            [...document.fonts].filter((f) => f.family === 'SoranikaPGothic').map((f) => f.load()));
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        FS.writeFile('/tmp/picture', bytes);
        const at = _soranika_decode_picture(allocateUTF8('/tmp/picture'), format);
        if (!at) return {error: UTF8ToString(_soranika_decode_message())};
        const width = HEAPU32[at >> 2], height = HEAPU32[(at >> 2) + 1];
        const pixels = HEAPU8.subarray(at + 8, at + 8 + width * height * 4);
        let text = '';
        for (let i = 0; i < pixels.length; i += 0x8000)
            text += String.fromCharCode(...pixels.subarray(i, i + 0x8000));
        return {width, height, base64: btoa(text)};
    }, Buffer.from(bytes).toString('base64'), format);
    if (answer.error !== undefined) return answer;
    const raw = Buffer.from(answer.base64, 'base64');
    return {
        width: answer.width,
        height: answer.height,
        pixels: new Uint32Array(raw.buffer.slice(raw.byteOffset, raw.byteOffset + raw.length))
    };
}

function whyNot(b) {
    const why = missing(b);
    if (why) return why;
    if (!existsSync(drawTool))
        return `no desktop build's ${drawTool} (cmake --build build --target metafile_to_png)`;
    if (!existsSync(join(testdata, 'wmf'))) return `no sample files in ${testdata}`;
    return '';
}

for (const b of browsers) {
    const why = whyNot(b);
    describe(`${b.name} metafiles`, {skip: why || false}, () => {
        let session, page, work;
        const desktop = new Map(); // file -> its desktop picture, or { error } with the message

        before(async () => {
            work = mkdtempSync(join(tmpdir(), 'soranika-metafiles-'));
            writeFileSync(join(work, japanese.file), japaneseTextEmf());
            writeFileSync(join(work, pngInside.file), pngInEmf());
            writeFileSync(
                join(work, 'cut.wmf'),
                readFileSync(join(testdata, samples[0].file)).subarray(0, 300));
            const paths = samples.map((s) => join(testdata, s.file)).concat([
                join(work, japanese.file), join(work, pngInside.file), join(testdata, corrupted),
                join(work, 'cut.wmf')
            ]);
            // The tool names each failure on its own line: "<path>: <message>".
            const run = spawnSync(drawTool, ['--raw', work, ...paths], {encoding: 'utf8'});
            for (const line of run.stderr.split('\n')) {
                const at = line.indexOf(': ');
                if (paths.includes(line.slice(0, at)))
                    desktop.set(line.slice(0, at), {error: line.slice(at + 2)});
            }
            for (const path of paths)
                if (!desktop.has(path))
                    desktop.set(
                        path, readRaw(join(work, basename(path).replace(/\.[^.]*$/, '.argb'))));
            session = await start(b);
            page = await open(session);
        });
        after(async () => {
            await session?.browser.close();
            session?.server.close();
            if (work) rmSync(work, {recursive: true, force: true});
        });

        const drawsAsTheDesktop = async (s, path) => {
            const want = desktop.get(path);
            assert.equal(want.error, undefined, want.error);
            // A picture that the page left empty must fail, or the comparison proves nothing.
            const empty = difference(want, blank(want));
            assert.ok(
                empty.mean > s.mean || empty.far > s.far,
                `the desktop picture of ${s.file} is too close to blank to test`);
            const got = await decodeInPage(page, readFileSync(path), formats[path.slice(-3)]);
            assert.equal(got.error, undefined, got.error);
            const d = difference(got, want);
            assert.ok(
                d.mean <= s.mean && d.far <= s.far,
                `${s.file}: mean ${d.mean.toFixed(2)}, far ${(100 * d.far).toFixed(2)} %`);
        };

        for (const s of samples)
            it(`draws ${s.file} (${s.what}) as the desktop does`,
               () => drawsAsTheDesktop(s, join(testdata, s.file)));
        it(`draws ${japanese.what} as the desktop does`,
           () => drawsAsTheDesktop(japanese, join(work, japanese.file)));
        it(`draws ${pngInside.what} as the desktop does`,
           () => drawsAsTheDesktop(pngInside, join(work, pngInside.file)));

        it('fails broken files with the message the desktop gives', async () => {
            for (const path of [join(testdata, corrupted), join(work, 'cut.wmf')]) {
                const want = desktop.get(path);
                assert.ok(want.error, `the desktop fails ${basename(path)}`);
                const got = await decodeInPage(page, readFileSync(path), formats[path.slice(-3)]);
                assert.equal(got.error, want.error, basename(path));
            }
            assert.deepEqual(page.errors, []);
        });

        it('shows a question with a metafile picture', async () => {
            const set = 'metafile\r\nq1\r\na1\r\nc1\r\nc2\r\nc3\r\n1\r\njapanese.emf\r\n\r\n';
            await writeFile(page, '/tests/metafile.txt', set);
            await page.evaluate(
                (bytes) => FS.writeFile(
                    '/tests/japanese.emf', Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0))),
                readFileSync(join(work, japanese.file)).toString('base64'));
            await loadByDialog(page, '/tests/metafile.txt');
            await click(page, 'Form1', 'Button1');
            assert.ok(await visible(page, 'soranika2'), 'the question picture shows');
            // The picture's dark red text, where the desktop draws it.
            const want = desktop.get(join(work, japanese.file));
            const inked =
                [...want.pixels.keys()].filter((i) => want.pixels[i] >>> 24 === 255).slice(0, 20);
            assert.ok(inked.length > 0);
            let red = 0;
            for (const i of inked) {
                const [r, g, b2] = await pixel(
                    page, 'soranika2', 'Image1', i % want.width, Math.floor(i / want.width));
                if (r > 100 && g < 60 && b2 < 60) red++;
            }
            assert.ok(
                red >= inked.length / 2, `${red} of ${inked.length} pixels of the text are red`);
            assert.equal(await page.$('.error'), null);
            // Brought in front of the main window by a click on the part of its title that shows.
            const title = await (await page.$('[data-form="soranika2"] .title')).boundingBox();
            await page.mouse.click(title.x + title.width - 40, title.y + title.height / 2);
            await screenshot(page, b, 'metafile-question');
        });
    });
}
