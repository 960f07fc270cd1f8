// The program in the real page, in each installed browser: the scenarios the Qt real-window
// tests also play, so that both backends are held to the same behaviour. Screenshots of each
// window go to build-web/screenshots.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {it} from 'node:test';
import {fileURLToPath} from 'node:url';

import {click, eachBrowser, loadByDialog, open, pixel, screenshot, sel, sleep, textOf, visible, writeFile} from './helpers.mjs';

const demo = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'demo');

// The colour of a pixel of a 24-bit bottom-up BMP of the demo folder, as [r, g, b, a].
function demoPixel(name, x, y) {
    const d = readFileSync(join(demo, name));
    const width = d.readInt32LE(18), height = d.readInt32LE(22), stride = (width * 3 + 3) & ~3;
    const at = d.readUInt32LE(10) + (height - 1 - y) * stride + x * 3;
    return [d[at + 2], d[at + 1], d[at], 255];
}

const lines = (text) => text.split('\n');
const played = (page) => page.evaluate(() => soranika.sound.played.map((p) => p.name));

// A set in plain ASCII (valid code page 932): question 2's picture does not exist.
const brokenSet = 'broken\r\nq1\r\na1\r\nc1\r\nc2\r\nc3\r\n1\r\n\r\n\r\n' +
    'q2\r\na2\r\nc1\r\nc2\r\nc3\r\n1\r\nnai.jpg\r\n\r\n';

eachBrowser('', (b, session) => {
    it('shows the main window at its place with its start texts and the mascot', async () => {
        const page = await open(session);
        // In desktop pixels: the desktop is scaled as a whole to fit the screen.
        const box = await page.$eval('[data-form="Form1"]', (e) => {
            const r = e.getBoundingClientRect(), desk = document.getElementById('desktop');
            const d = desk.getBoundingClientRect(), s = d.width / desk.offsetWidth;
            return [r.left - d.left, r.top - d.top, r.width, r.height].map(
                (v) => Math.round(v / s));
        });
        assert.deepEqual(box, [3, 2, 626, 458]);
        assert.equal(await page.title(), 'ソラニカ');
        assert.equal(await textOf(page, 'Form1', 'Edit1'), 'ここに　もんだいめいが　でます。');
        assert.deepEqual(
            lines(await textOf(page, 'Form1', 'Memo1')),
            ['ここに　もんだいが　でます。', 'みぎ上の「もんだいえらび」ﾎﾞﾀﾝをおしてね。']);
        assert.equal(await textOf(page, 'Form1', 'Memo2'), 'ここに、せいかいが　でます。');
        assert.equal(await textOf(page, 'Form1', 'Button7'), 'ﾀｲﾑｱﾀｯｸ');
        assert.equal(
            await page.$eval(sel('Form1', 'Memo2'), (e) => getComputedStyle(e).color),
            'rgb(0, 0, 128)');
        for (const [x, y] of [[0, 0], [40, 40], [80, 80], [25, 55]])
            assert.deepEqual(
                await pixel(page, 'Form1', 'Image1', x, y), demoPixel('mascot.bmp', x, y),
                `${x},${y}`);
        assert.deepEqual(page.errors, []);
        await screenshot(page, b, 'main-window');
        await page.close();
    });

    it('lists sets of either case in its own file dialog and loads the chosen one', async () => {
        const page = await open(session);
        await click(page, 'Form1', 'Button4');
        await page.waitForSelector('.dialog');
        const rows = () => page.$$eval('.dialog .file', (r) => r.map((e) => e.dataset.name));
        const sets = await rows();
        for (const name of ['..', 'help', 'ichinen.txt', 'KANJI1.TXT'])
            assert.ok(sets.includes(name), name);
        assert.ok(!sets.includes('aiueo.doc'));
        assert.deepEqual(
            await page.$$eval('.dialog select option', (o) => o.map((e) => e.textContent)),
            ['Text files (*.TXT)', 'All files(*.*)']);
        await page.select('.dialog select', '1');
        assert.ok((await rows()).includes('aiueo.doc'));
        await screenshot(page, b, 'file-dialog');
        await page.click('.dialog .file[data-name="ichinen.txt"]');
        await page.click('.dialog .buttons button');
        await page.waitForFunction(() => !document.querySelector('.dialog'));
        assert.equal(await textOf(page, 'Form1', 'Edit1'), '1ねんせいの おさらい');
        assert.equal(await textOf(page, 'Form1', 'Edit2'), '12');
        assert.equal(await textOf(page, 'Form1', 'Edit3'), '1');
        assert.equal(await textOf(page, 'Form1', 'Memo1'), '「あ」のつぎの ひらがなは どれかな？');
        await page.close();
    });

    it('plays a set to its end with reveal, next and previous, with the viewers', async () => {
        const page = await open(session);
        await loadByDialog(page, 'ichinen.txt');
        await click(page, 'Form1', 'Button1');
        assert.deepEqual(
            lines(await textOf(page, 'Form1', 'Memo2')),
            ['い です。あいうえお！', '「つぎをやる」をクリックしてください。']);
        assert.equal(await textOf(page, 'Form1', 'Button1'), 'つぎをやる');
        assert.ok(await visible(page, 'Form4'), 'the answer document shows');
        const rows = await page.$$eval(
            sel('Form4', 'ListBox1') + ' [role=option]', (r) => r.map((e) => e.textContent));
        assert.ok(rows.length > 0 && rows[0].length > 0);
        await screenshot(page, b, 'text-viewer');
        await click(page, 'Form4', 'Button1'); // the viewer lies over the main window's buttons
        assert.ok(!(await visible(page, 'Form4')));

        await click(page, 'Form1', 'Button1'); // question 2 brings its picture
        assert.equal(await textOf(page, 'Form1', 'Edit3'), '2');
        assert.ok(await visible(page, 'soranika2'), 'the question picture shows');
        assert.equal((await pixel(page, 'soranika2', 'Image1', 20, 20))[3], 255);
        await screenshot(page, b, 'picture-viewer');
        await click(page, 'soranika2', 'Button1');
        await click(page, 'Form1', 'Button5');
        assert.equal(await textOf(page, 'Form1', 'Edit3'), '3');
        await click(page, 'Form1', 'Button2');
        assert.equal(await textOf(page, 'Form1', 'Edit3'), '2');

        for (let i = 0; i < 30 && (await textOf(page, 'Form1', 'Button1')) !== 'はじめからやる';
             i++)
            await click(page, 'Form1', 'Button1');
        assert.equal(await textOf(page, 'Form1', 'Edit3'), '12');
        assert.equal(lines(await textOf(page, 'Form1', 'Memo2')).at(-1), 'これで、おしまいです');
        await click(page, 'Form1', 'Button1');
        assert.equal(await textOf(page, 'Form1', 'Edit3'), '1');
        assert.deepEqual(page.errors, []);
        await page.close();
    });

    it('judges three choices with the right and wrong pictures and sounds', async () => {
        const page = await open(session);
        await loadByDialog(page, 'ichinen.txt');
        await click(page, 'Form1', 'CheckBox1');
        assert.equal(
            await page.$eval(sel('Form1', 'CheckBox1'), (e) => e.getAttribute('aria-checked')),
            'true');
        assert.equal(await textOf(page, 'Form1', 'Memo3'), 'い');
        assert.equal(await textOf(page, 'Form1', 'Memo5'), 'か');

        await click(page, 'Form1', 'Memo5'); // wrong
        assert.equal(lines(await textOf(page, 'Form1', 'Memo2'))[0], 'ちがいます！！');
        assert.deepEqual(
            await pixel(page, 'Form1', 'Image1', 40, 40), demoPixel('batu1.bmp', 40, 40));
        assert.deepEqual(await played(page), ['batu1.wav']);

        await click(page, 'Form1', 'Memo3'); // right
        assert.deepEqual(lines(await textOf(page, 'Form1', 'Memo2')), [
            'い です。あいうえお！', 'せいかいです！！', '「つぎをやる」をクリックしてください。'
        ]);
        assert.equal(
            await page.$eval(sel('Form1', 'Memo2'), (e) => getComputedStyle(e).color),
            'rgb(255, 0, 0)');
        assert.deepEqual(
            await pixel(page, 'Form1', 'Image1', 40, 40), demoPixel('maru1.bmp', 40, 40));
        assert.deepEqual(await played(page), ['batu1.wav', 'maru1.wav']);
        await screenshot(page, b, 'three-choice');
        await page.close();
    });

    it('counts the time attack down on the real clock, also while an error box is open',
       async () => {
           const page = await open(session);
           await click(page, 'Form1', 'Button7');
           await page.waitForSelector('[data-form="Form5"].shown');
           await screenshot(page, b, 'settings');
           await page.click(sel('Form5', 'RadioGroup1') + ' .radio:nth-of-type(2) input');
           await click(page, 'Form5', 'Button1');
           assert.ok(!(await visible(page, 'Form5')));
           await writeFile(page, '/tests/broken.txt', brokenSet);
           await loadByDialog(page, '/tests/broken.txt');
           assert.equal(await textOf(page, 'Form1', 'Button7'), '10');

           await click(page, 'Form1', 'Button5'); // question 2's picture is missing
           await page.waitForSelector('.error');
           assert.match(await page.$eval('.error .text', (e) => e.textContent), /nai\.jpg/);
           const seen = [await textOf(page, 'Form1', 'Button7')];
           for (const started = Date.now(); Date.now() - started < 2600; await sleep(20)) {
               const now = await textOf(page, 'Form1', 'Button7');
               if (now !== seen.at(-1)) seen.push(now);
           }
           await screenshot(page, b, 'error-box');
           assert.ok(seen.length >= 3, seen.join(' '));
           for (let i = 1; i < seen.length; i++)
               assert.equal(Number(seen[i]), Number(seen[i - 1]) - 1, seen.join(' '));
           await page.click('.error .buttons button');
           const closedAt = await textOf(page, 'Form1', 'Button7');
           await page.waitForFunction(
               (s, v) => document.querySelector(s).textContent !== v, {timeout: 1500},
               sel('Form1', 'Button7'), closedAt);
           assert.equal(Number(await textOf(page, 'Form1', 'Button7')), Number(closedAt) - 1);
           await page.close();
       });

    it('fits the desktop to a small touch screen and takes taps as clicks', async () => {
        const page = await open(session, {width: 400, height: 500, hasTouch: true, isMobile: true});
        const scale = await page.$eval('#desktop', (d) => Number(d.dataset.scale));
        assert.ok(scale < 1, `scale ${scale}`);
        // Every position is kept, only smaller.
        const left =
            await page.$eval(sel('Form1', 'Button4'), (e) => e.getBoundingClientRect().left);
        const desk = await page.$eval('#desktop', (e) => e.getBoundingClientRect().left);
        assert.ok(Math.abs((left - desk) / scale - (3 + 4 + 496)) < 2, `${left} ${desk}`);
        await page.tap(sel('Form1', 'Button4'));
        await page.waitForSelector('.dialog');
        await screenshot(page, b, 'small-screen');
        await page.close();
    });

    it('starts afresh in a folder of one\'s own', async () => {
        const page = await open(session);
        await page.evaluate(async (set) => {
            const file = (path, bytes) => {
                const f = new File([bytes], path.slice(path.lastIndexOf('/') + 1));
                Object.defineProperty(f, 'webkitRelativePath', {value: path});
                return f;
            };
            const files = [
                'mascot.bmp', 'maru1.bmp', 'batu1.bmp', 'maru1.wav', 'batu1.wav', 'chime.wav'
            ].map((n) => file('mine/' + n, FS.readFile('/demo/' + n)));
            files.push(file('mine/sets/my.txt', new TextEncoder().encode(set)));
            await soranika.folders.choose(files);
        }, 'mine\r\nq\r\na\r\nc1\r\nc2\r\nc3\r\n1\r\n\r\n\r\n');
        await page.waitForSelector('[data-form="Form1"].shown');
        assert.equal(await textOf(page, 'Form1', 'Edit1'), 'ここに　もんだいめいが　でます。');
        await click(page, 'Form1', 'Button4');
        await page.waitForSelector('.dialog');
        assert.match(await page.$eval('.dialog .where', (e) => e.textContent), /\/mine$/);
        await page.click('.dialog .file[data-name="sets"]', {count: 2});
        await page.waitForSelector('.dialog .file[data-name="my.txt"]');
        await page.click('.dialog .file[data-name="my.txt"]', {count: 2});
        await page.waitForFunction(() => !document.querySelector('.dialog'));
        assert.equal(await textOf(page, 'Form1', 'Edit1'), 'mine');
        assert.deepEqual(page.errors, []);
        await page.close();
    });
});
