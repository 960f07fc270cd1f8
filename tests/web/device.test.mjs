// A file from this device through the page's file dialog, in each installed browser: a picture
// picked with the browser's own picker becomes question 1's picture in the editor and is named by
// the saved set; the program loads a set from the device, served and from a plain folder; a name
// the folder already holds is asked about; the visitor's kept folder keeps the copied file; a
// file too large is refused with a message.
import assert from 'node:assert/strict';
import {mkdtempSync, readdirSync, readFileSync, rmSync, truncateSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {after, before, it} from 'node:test';
import {fileURLToPath} from 'node:url';

import {click, eachBrowser, open, pixel, screenshot, sel, sleep, textOf, usbDir} from './helpers.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const demo = join(root, 'demo');
const testdata = join(root, '..', 'shared', 'testdata');
const rgb24 = join(testdata, 'bmp', 'bmpsuite', 'g', 'rgb24.bmp');

// The colour of a pixel of a 24-bit bottom-up BMP, as [r, g, b, a].
function bmpPixel(file, x, y) {
    const d = readFileSync(file);
    const width = d.readInt32LE(18), height = d.readInt32LE(22), stride = (width * 3 + 3) & ~3;
    const at = d.readUInt32LE(10) + (height - 1 - y) * stride + x * 3;
    return [d[at + 2], d[at + 1], d[at], 255];
}

// A small question set in plain ASCII (valid code page 932) under its title.
const setText = (title) => `${title}\r\nq1\r\na1\r\nc1\r\nc2\r\nc3\r\n1\r\n\r\n\r\n`;

// Files of the test's own, written into a fresh folder of the machine.
function deviceFolder() {
    const folder = mkdtempSync(join(tmpdir(), 'soranika-device-'));
    return {
        folder,
        write: (name, content) => {
            writeFileSync(join(folder, name), content);
            return join(folder, name);
        },
        remove: () => rmSync(folder, {recursive: true, force: true}),
    };
}

// Presses the dialog's button for this device and picks `file` in the browser's own picker.
// Resolves to the kinds of file the picker was told to offer (its `accept`).
async function pickFromDevice(page, file) {
    const [chooser] =
        await Promise.all([page.waitForFileChooser(), page.click('.dialog .device button')]);
    const offered = await page.$eval('.dialog .device input', (e) => e.accept);
    await chooser.accept([file]);
    return offered;
}

const closed = (page) => page.waitForFunction(() => !document.querySelector('.dialog'));
const fsBytes = (page, path) =>
    page.evaluate((p) => [...FS.readFile(p)], path).then((a) => Buffer.from(a));
const fsNames = (page, folder) => page.evaluate((f) => FS.readdir(f), folder);

// The one file the browser has finished downloading into `folder`.
async function downloaded(folder) {
    for (let i = 0; i < 200; i++) {
        const names = readdirSync(folder);
        const done = names.filter((n) => !/\.(part|crdownload)$/.test(n));
        if (done.length && done.length === names.length) return readFileSync(join(folder, done[0]));
        await sleep(50);
    }
    throw new Error('nothing was downloaded');
}

// The page's editor with the demo's ichinen.txt open, chosen in its own dialog.
async function editDemoSet(page, session) {
    await page.goto(session.url + '?editor');
    await page.waitForSelector('[data-form="EditForm"].shown', {timeout: 30000});
    await click(page, 'EditForm', 'OpenButton');
    await page.waitForSelector('.dialog');
    await page.click('.dialog .file[data-name="ichinen.txt"]');
    await page.click('.dialog .buttons button');
    await closed(page);
}

eachBrowser('file from this device', (b, session) => {
    let device;
    before(() => {
        device = deviceFolder();
    });
    after(() => device?.remove());

    it('puts a picture from the device into question 1, shows it, and the saved set names it',
       async () => {
           const downloads = mkdtempSync(join(tmpdir(), 'soranika-downloads-'));
           const context = await session.browser.createBrowserContext({
               downloadBehavior: {policy: 'allow', downloadPath: downloads},
           });
           const page = await context.newPage();
           await page.setViewport({width: 1024, height: 768});
           const errors = [];
           page.on('pageerror', (e) => errors.push(e.message));
           await editDemoSet(page, session);

           await click(page, 'EditForm', 'QuestionFileButton');
           await page.waitForSelector('.dialog');
           await screenshot(page, b, 'device-dialog');
           // The picker offers what the dialog's filter lists.
           assert.equal(
               await pickFromDevice(page, rgb24),
               '.bmp,.ico,.wmf,.emf,.jpg,.jpeg,.png,.gif,.webp,.heic,.heif,.doc');
           await closed(page);
           assert.deepEqual(await fsBytes(page, '/demo/rgb24.bmp'), readFileSync(rgb24));
           assert.equal(await textOf(page, 'EditForm', 'QuestionFileEdit'), 'rgb24.bmp');
           for (const [x, y] of [[0, 0], [20, 10], [100, 50]])
               assert.deepEqual(
                   await pixel(page, 'EditForm', 'Preview', x, y), bmpPixel(rgb24, x, y),
                   `${x},${y}`);
           await screenshot(page, b, 'device-picture');

           await click(page, 'EditForm', 'SaveButton');
           const lines = (await downloaded(downloads)).toString('latin1').split('\r\n');
           assert.equal(lines[7], 'rgb24.bmp');
           assert.deepEqual(errors, []);
           await context.close();
           rmSync(downloads, {recursive: true, force: true});
       });

    // The browser decodes what the program cannot show; the editor keeps the chosen file and
    // names a new one. Pictures made with the browser's canvas, a GIF by hand.
    it('converts pictures from the device, offers to shrink a large photo, and says what it cannot read',
       async () => {
           const page = await session.browser.newPage();
           await page.setViewport({width: 1024, height: 768});
           page.errors = [];
           page.on('pageerror', (e) => page.errors.push(e.message));
           await editDemoSet(page, session);
           const made = await page.evaluate(async () => {
               const make = async (width, height, type, draw) => {
                   const canvas = document.createElement('canvas');
                   canvas.width = width;
                   canvas.height = height;
                   draw(canvas.getContext('2d'), width, height);
                   const blob = await new Promise((done) => canvas.toBlob(done, type, 0.9));
                   return [...new Uint8Array(await blob.arrayBuffer())];
               };
               const gradient = (g, w, h) => {
                   const fill = g.createLinearGradient(0, 0, w, h);
                   fill.addColorStop(0, '#204080');
                   fill.addColorStop(1, '#f0c020');
                   g.fillStyle = fill;
                   g.fillRect(0, 0, w, h);
               };
               return {
                   // Red on the right, the left quarter transparent: a drawing, made a BMP.
                   png: await make(
                       120, 80, 'image/png',
                       (g) => {
                           g.fillStyle = '#ff0000';
                           g.fillRect(30, 0, 90, 80);
                       }),
                   webp: await make(200, 100, 'image/webp', gradient),
                   jpeg: await make(800, 600, 'image/jpeg', gradient),
               };
           });
           // One blue pixel.
           const gif = Buffer.from(
               '474946383961010001008000000000ff0000ff2c00000000010001000002024401003b', 'hex');
           const choose = async (name, bytes) => {
               const file = device.write(name, Buffer.from(bytes));
               await click(page, 'EditForm', 'QuestionFileButton');
               await page.waitForSelector('.dialog');
               await pickFromDevice(page, file);
               await closed(page);
               return file;
           };
           const field = () => textOf(page, 'EditForm', 'QuestionFileEdit');
           // The browser decodes while the page runs on: the field is filled once it has.
           const named = async (name) => {
               await page.waitForFunction(
                   (s, n) =>
                       document.querySelector(s).value === n || document.querySelector('.box'),
                   {timeout: 15000}, sel('EditForm', 'QuestionFileEdit'), name);
               const box = await page.$eval('.box .text', (e) => e.textContent).catch(() => null);
               assert.equal(box, null);
               assert.equal(await field(), name);
           };
           const shown = (x, y) => pixel(page, 'EditForm', 'Preview', x, y);

           const png = await choose('zu.png', made.png);
           await named('zu.bmp');
           assert.deepEqual(await fsBytes(page, '/demo/zu.png'), readFileSync(png));
           assert.deepEqual(await shown(5, 5), [255, 255, 255, 255]); // transparent: white
           assert.deepEqual(await shown(60, 40), [255, 0, 0, 255]);
           assert.equal((await fsBytes(page, '/demo/zu.bmp')).subarray(0, 2).toString(), 'BM');

           await choose('shashin.webp', made.webp);
           await named('shashin.jpg');
           const photo = await fsBytes(page, '/demo/shashin.jpg');
           assert.deepEqual([...photo.subarray(0, 3)], [0xff, 0xd8, 0xff]);

           await choose('ten.gif', gif);
           await named('ten.bmp');
           assert.deepEqual(await shown(0, 0), [0, 0, 255, 255]);

           // A photo larger than the box: asked, and made smaller into a JPEG that fits.
           const big = device.write('ookii.jpg', Buffer.from(made.jpeg));
           await click(page, 'EditForm', 'QuestionFileButton');
           await page.waitForSelector('.dialog');
           await pickFromDevice(page, big);
           await page.waitForSelector('.box.question');
           assert.match(
               await page.$eval('.box.question .text', (e) => e.textContent),
               /「ookii\.jpg」は 800 × 600 ピクセルで、えの わく（369 × 249）より おおきい/);
           await screenshot(page, b, 'editor-shrink-question');
           await page.click('.box.question .buttons button:nth-child(1)');
           await named('ookii-small.jpg');
           const size = await page.evaluate(async () => {
               const bitmap =
                   await createImageBitmap(new Blob([FS.readFile('/demo/ookii-small.jpg')]));
               return [bitmap.width, bitmap.height];
           });
           assert.deepEqual(size, [332, 249]);
           assert.deepEqual(await fsBytes(page, '/demo/ookii.jpg'), readFileSync(big));
           await screenshot(page, b, 'editor-shrunk');

           // HEIC: only Safari's engine reads it; these browsers say so, and nothing changes.
           await choose(
               'iro.heic', readFileSync(join(root, 'tests', 'web', 'pictures', 'iro.heic')));
           await page.waitForSelector('.box.error');
           assert.match(
               await page.$eval('.box.error .text', (e) => e.textContent),
               /「iro\.heic」を えに できませんでした（この ブラウザーは HEIC の えを よめません/);
           await page.click('.box.error .buttons button');
           assert.equal(await field(), 'ookii-small.jpg');
           assert.ok(!(await fsNames(page, '/demo')).includes('iro.jpg'));
           assert.deepEqual(page.errors, []);
           await page.close();
       });

    it('loads a set from the device in the program, and asks when the folder has its name',
       async () => {
           const page = await open(session);
           const loadFromDevice = async (file) => {
               await click(page, 'Form1', 'Button4');
               await page.waitForSelector('.dialog');
               return pickFromDevice(page, file);
           };
           const title = () => textOf(page, 'Form1', 'Edit1');
           const labels = () =>
               page.$$eval('.box.question .buttons button', (r) => r.map((e) => e.textContent));

           assert.equal(
               await loadFromDevice(device.write('kara.txt', setText('from the device'))), '.txt');
           await closed(page);
           assert.equal(await title(), 'from the device');

           // The demo's own set again: the same bytes are simply chosen, nothing is asked.
           await loadFromDevice(join(demo, 'ichinen.txt'));
           await closed(page);
           assert.equal(await title(), '1ねんせいの おさらい');

           // Another file under a name the folder holds in another case: each answer in turn.
           const clash = device.write('ICHINEN.TXT', setText('clash'));
           const cases = [
               {
                   answer: 3,
                   title: '1ねんせいの おさらい',
                   added: []
               }, // キャンセル: the dialog stays
               {answer: 2, title: 'clash', added: ['ICHINEN-2.TXT']}, // keeps both
               {answer: 1, title: 'clash', added: ['ICHINEN-2.TXT']}, // replaces ichinen.txt
           ];
           const before = await fsNames(page, '/demo');
           for (const c of cases) {
               if (!(await page.$('.dialog'))) {
                   await click(page, 'Form1', 'Button4');
                   await page.waitForSelector('.dialog');
               }
               await pickFromDevice(page, clash);
               await page.waitForSelector('.box.question');
               assert.deepEqual(
                   await labels(), ['おきかえる', 'べつの なまえで のこす', 'キャンセル']);
               assert.match(
                   await page.$eval('.box.question .text', (e) => e.textContent),
                   /「ichinen\.txt」は この フォルダに もう あります/);
               if (c.answer === 2) await screenshot(page, b, 'device-clash');
               await page.click(`.box.question .buttons button:nth-child(${c.answer})`);
               if (c.answer === 3) {
                   await page.waitForFunction(() => !document.querySelector('.box.question'));
                   assert.ok(await page.$('.dialog'), 'the dialog stays open');
               } else {
                   await closed(page);
               }
               assert.equal(await title(), c.title, `answer ${c.answer}`);
               assert.deepEqual(
                   (await fsNames(page, '/demo')).filter((n) => !before.includes(n)), c.added);
           }
           assert.deepEqual(await fsBytes(page, '/demo/ichinen.txt'), readFileSync(clash));
           assert.deepEqual(await fsBytes(page, '/demo/ICHINEN-2.TXT'), readFileSync(clash));
           await page.click('.dialog .buttons button:last-child').catch(() => {});
           assert.deepEqual(page.errors, []);
           await page.close();
       });

    it('refuses a file too large with a message and copies nothing', async () => {
        const page = await open(session);
        const big = device.write('ookii.txt', '');
        truncateSync(big, 50 * 1024 * 1024 + 1); // sparse: costs no room on the disk
        await click(page, 'Form1', 'Button4');
        await page.waitForSelector('.dialog');
        await pickFromDevice(page, big);
        await page.waitForSelector('.box.error');
        assert.match(
            await page.$eval('.box.error .text', (e) => e.textContent),
            /「ookii\.txt」は おおきすぎます.*\n50 MB まで/s);
        await page.click('.box.error .buttons button');
        assert.ok(await page.$('.dialog'), 'the dialog stays open');
        assert.ok(!(await fsNames(page, '/demo')).includes('ookii.txt'));
        assert.deepEqual(page.errors, []);
        await page.close();
    });

    it('keeps a file copied into the visitor\'s kept folder for the next visit', async () => {
        const page = await open(session);
        await page.evaluate(async () => {
            const file = (path, bytes) => {
                const f = new File([bytes], path.slice(path.lastIndexOf('/') + 1));
                Object.defineProperty(f, 'webkitRelativePath', {value: path});
                return f;
            };
            await soranika.folders.forgetFolder();
            await soranika.folders.choose([
                'mascot.bmp', 'maru1.bmp', 'batu1.bmp', 'maru1.wav', 'batu1.wav', 'chime.wav'
            ].map((n) => file('mine/' + n, FS.readFile('/demo/' + n))));
        });
        await page.waitForSelector('[data-form="Form1"].shown');
        await click(page, 'Form1', 'Button4');
        await page.waitForSelector('.dialog');
        await pickFromDevice(page, device.write('added.txt', setText('added')));
        await closed(page);
        assert.equal(await textOf(page, 'Form1', 'Edit1'), 'added');
        const kept = await page.evaluate(
            async () => (await soranika.folders.keptFolder())
                            .files.filter((f) => f.path.endsWith('.txt'))
                            .map((f) => [f.path, String.fromCharCode(...f.bytes)]));
        assert.deepEqual(kept, [['mine/added.txt', setText('added')]]);
        await page.evaluate(() => soranika.folders.forgetFolder());
        assert.deepEqual(page.errors, []);
        await page.close();
    });

    it('opens and keeps a folder without the program\'s pictures, after its error box',
       async () => {
           const page = await open(session);
           await page.evaluate(async () => {
               const f = new File([FS.readFile('/demo/ichinen.txt')], 'ichinen.txt');
               Object.defineProperty(f, 'webkitRelativePath', {value: 'bare/ichinen.txt'});
               await soranika.folders.forgetFolder();
               await soranika.folders.choose([f]);
           });
           await page.waitForSelector('.box.error');
           assert.equal(
               await page.$eval('#status', (e) => e.textContent), 'bare を ひらきました。');
           await page.click('.box.error .buttons button');
           await page.waitForSelector('[data-form="Form1"].shown');
           const kept = await page.evaluate(
               async () => (await soranika.folders.keptFolder()).files.map((f) => f.path));
           assert.deepEqual(kept, ['bare/ichinen.txt']);
           await page.evaluate(() => soranika.folders.forgetFolder());
           assert.deepEqual(page.errors, []);
           await page.close();
       });

    it('loads a set from the device in the page opened from a plain folder', async () => {
        const page = await session.browser.newPage();
        const errors = [];
        page.on('pageerror', (e) => errors.push(e.message));
        await page.goto('file://' + join(usbDir, 'index.html'));
        await page.waitForSelector('[data-form="Form1"].shown', {timeout: 30000});
        await click(page, 'Form1', 'Button4');
        await page.waitForSelector('.dialog');
        await pickFromDevice(page, device.write('usb.txt', setText('on a stick')));
        await closed(page);
        assert.equal(await textOf(page, 'Form1', 'Edit1'), 'on a stick');
        assert.deepEqual(errors, []);
        await page.close();
    });
});
