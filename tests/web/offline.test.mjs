// The page without a network, in each installed browser: the served page started again from its
// cache once the server is gone, the folder a visitor chose offered again on the next visit,
// and the form that opens from a plain folder (file://) without any server.
import assert from 'node:assert/strict';
import {existsSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, describe, it} from 'node:test';
import puppeteer from 'puppeteer-core';

import {browsers, click, loadByDialog, missing, pageDir, pixel, screenshot, textOf, usbDir,} from './helpers.mjs';
import {serve} from './serve.mjs';

const mainWindow = '[data-form="Form1"].shown';

// A set in plain ASCII (valid code page 932) for a folder of one's own.
const mySet = 'mine\r\nq\r\na\r\nc1\r\nc2\r\nc3\r\n1\r\n\r\n\r\n';

// The page on a local server; the same port again is the same origin, with the same storage.
async function served(context, port = 0) {
    const server = await serve(pageDir, port);
    const page = await context.newPage();
    await page.setViewport({width: 1024, height: 768});
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(e.message));
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForSelector(mainWindow, {timeout: 30000});
    return {server, page};
}

// Characters of the first slice, of a slice of common kanji and of a rare one: each must come
// from a face of the page's font that loads (its slice reached at its address), not from the
// browser's own font.
const slicedText = ['あ', '鳩', '鬱'];
function facesLoaded(page) {
    return page.evaluate(
        (chars) => Promise.all(chars.map(
            (c) => document.fonts.load('16px SoranikaPGothic', c)
                       .then(
                           (faces) => faces.filter((f) => f.status === 'loaded').length,
                           (e) => `${c}: ${e}`))),
        slicedText);
}

function stop(server) {
    server.closeAllConnections();
    return new Promise((resolve) => server.close(resolve));
}

for (const b of browsers) {
    const why = missing(b) || (!existsSync(join(usbDir, 'soranika.js')) && `no page in ${usbDir}`);
    describe(`${b.name} offline`, {skip: why || false}, () => {
        let browser;
        before(async () => {
            browser = await puppeteer.launch({
                browser: b.browser,
                executablePath: b.executablePath,
                headless: true,
                args: b.args
            });
        });
        after(async () => {
            await browser?.close();
        });

        it('starts again from its cache with the server gone', async () => {
            const context = await browser.createBrowserContext();
            const {server, page} = await served(context);
            await page.waitForFunction(
                () => navigator.serviceWorker.controller !== null, {timeout: 30000});
            const cached = await page.evaluate(
                async () => (await (await caches.open((await caches.keys())[0])).keys()).length);
            assert.deepEqual(await facesLoaded(page), [1, 1, 1]);
            await stop(server);
            await page.reload();
            await page.waitForSelector(mainWindow, {timeout: 30000});
            assert.deepEqual(await facesLoaded(page), [1, 1, 1]);
            assert.equal(await textOf(page, 'Form1', 'Edit1'), 'ここに　もんだいめいが　でます。');
            assert.equal((await pixel(page, 'Form1', 'Image1', 40, 40))[3], 255);
            await loadByDialog(page, 'ichinen.txt');
            assert.equal(await textOf(page, 'Form1', 'Edit1'), '1ねんせいの おさらい');
            assert.ok(cached > 10, `${cached} files cached`);
            assert.deepEqual(page.errors, []);
            // What the page does not hold is not there: the network is gone indeed.
            assert.equal(
                await page.evaluate(
                    () => fetch('not-in-the-page').then(() => 'reached', () => 'no network')),
                'no network');
            await context.close();
        });

        it('offers the folder chosen on an earlier visit again', async () => {
            const context = await browser.createBrowserContext();
            const first = await served(context);
            assert.equal(
                await first.page.$eval('#kept', (e) => e.hidden), true, 'nothing kept yet');
            await first.page.evaluate(async (set) => {
                const file = (path, bytes) => {
                    const f = new File([bytes], path.slice(path.lastIndexOf('/') + 1));
                    Object.defineProperty(f, 'webkitRelativePath', {value: path});
                    return f;
                };
                await soranika.folders.choose([
                    file('mine/mascot.bmp', FS.readFile('/demo/mascot.bmp')),
                    file('mine/sets/my.txt', new TextEncoder().encode(set))
                ]);
            }, mySet);
            await first.page.close();
            const port = first.server.address().port;
            await stop(first.server);

            const {server, page} = await served(context, port);
            await page.waitForSelector('#kept:not([hidden])');
            assert.equal(
                await page.$eval('#kept', (e) => e.textContent),
                'まえの フォルダ「mine」を ひらく');
            await screenshot(page, b, 'kept-folder');
            await page.click('#kept');
            await page.waitForSelector(mainWindow);
            await loadByDialog(page, 'sets/my.txt');
            assert.equal(await textOf(page, 'Form1', 'Edit1'), 'mine');
            assert.match(await page.$eval('#status', (e) => e.textContent), /mine/);
            assert.deepEqual(page.errors, []);
            await stop(server);
            await context.close();
        });

        it('opens from a plain folder without any server', async () => {
            const page = await browser.newPage();
            await page.setViewport({width: 1024, height: 768});
            const errors = [];
            page.on('pageerror', (e) => errors.push(e.message));
            await page.goto('file://' + join(usbDir, 'index.html'));
            await page.waitForSelector(mainWindow, {timeout: 30000});
            // The page's own font comes from beside it, every slice.
            assert.deepEqual(await facesLoaded(page), [1, 1, 1]);
            await loadByDialog(page, 'ichinen.txt');
            await click(page, 'Form1', 'Button1');
            await click(page, 'Form4', 'Button1');
            await click(page, 'Form1', 'Button1'); // question 2 brings its JPEG picture
            assert.equal((await pixel(page, 'soranika2', 'Image1', 20, 20))[3], 255);
            assert.equal(await textOf(page, 'Form1', 'Edit3'), '2');
            await screenshot(page, b, 'usb');
            assert.deepEqual(errors, []);
            await page.close();
        });
    });
}
