// The main window drawn ahead of the program, in each installed browser, on a server that holds
// the program's WebAssembly back: the window is drawn from the page alone (its font's first
// slice and its pictures, with the page's scripts, the program and its folder held back too),
// looks exactly like the program's own main window on a desktop screen, a tablet held upright and
// a phone held sideways, takes no taps but says that the program is getting ready, and gives way
// to the program's window. A start it cannot stand for (a link brought a picture file of the
// mascot's name, the editor asked for) does without it, and a program that cannot load leaves no
// window behind.
import assert from 'node:assert/strict';
import {mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {it} from 'node:test';
import {fileURLToPath} from 'node:url';

import {eachBrowser, pageDir, shotDir, sleep} from './helpers.mjs';
import {serve} from './serve.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const otherMascot = join(root, '..', 'shared', 'testdata', 'bmp', 'bmpsuite', 'g', 'rgb24.bmp');

const notYet = 'じゅんび しています。すこし まってね。';
const aheadDrawn = () => performance.getEntriesByName('soranika-main-window-ahead').length > 0;

// A first visit in a context of its own (its own storage and offline copy) to a server that
// holds the program's WebAssembly back until `release()`, or leaves it out (`wasm: 'missing'`),
// and with `pageAlone`, every other file but the page itself, its font and its pictures until
// `releaseRest()`: `body(v)` runs on it, and the context and server go after.
async function visit(session, viewport, {wasm = 'held', path = '', pageAlone = false}, body) {
    let release, releaseRest;
    const held = new Promise((resolve) => {
        release = resolve;
    });
    const rest = new Promise((resolve) => {
        releaseRest = resolve;
    });
    const own = /^\/(index\.html)?(\?.*)?$|^\/fonts\/gothic-\d+\.woff2$|^\/ahead-\d+\.(webp|png)$/;
    const server = await serve(pageDir, 0, {
        before: (p) =>
            (p.startsWith('/soranika.wasm') ? (wasm === 'held' ? held : wasm) :
                 pageAlone && !own.test(p)  ? rest :
                                              null),
    });
    const context = await session.browser.createBrowserContext();
    try {
        const page = await context.newPage();
        await page.setViewport(viewport);
        const errors = [], logged = [];
        page.on('pageerror', (e) => errors.push(e.message));
        page.on('console', (m) => logged.push(m.text()));
        await page.goto(`http://127.0.0.1:${server.address().port}/${path}`);
        await body({page, errors, logged, release, releaseRest});
    } finally {
        release();
        releaseRest();
        await context.close();
        server.close();
    }
}

// The screen below the bar, as the visitor sees it.
async function screen(page) {
    const box = await page.$eval('#screen', (e) => {
        const r = e.getBoundingClientRect();
        return {x: r.x, y: r.y, width: r.width, height: r.height};
    });
    return page.screenshot({clip: box});
}

// How two screenshots differ, counted in the page: how many channel values differ, and by how
// much at most.
function differences(page, a, b) {
    return page.evaluate(async (...shots) => {
        const [x, y] = await Promise.all(shots.map(async (png) => {
            const bitmap = await createImageBitmap(
                new Blob([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))]));
            const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
            const g = canvas.getContext('2d');
            g.drawImage(bitmap, 0, 0);
            return g.getImageData(0, 0, bitmap.width, bitmap.height).data;
        }));
        let count = 0, most = 0;
        for (let i = 0; i < x.length; i++) {
            const d = Math.abs(x[i] - y[i]);
            if (d) count++;
            most = Math.max(most, d);
        }
        return {count, most, share: count / x.length};
    }, a.toString('base64'), b.toString('base64'));
}

const screens = [
    {name: 'desktop', width: 1024, height: 768},
    {name: 'tablet-upright', width: 768, height: 1024, hasTouch: true, isMobile: true},
    {name: 'phone-sideways', width: 844, height: 390, hasTouch: true, isMobile: true},
];

eachBrowser('main window drawn ahead', (b, session) => {
    for (const s of screens)
        it(`is drawn from the page alone and looks like the program's window (${s.name})`,
           async () => {
               await visit(session, s, {pageAlone: true}, async (v) => {
                   await v.page.waitForFunction(aheadDrawn, {timeout: 30000});
                   const state = await v.page.evaluate(
                       () => ({
                           program: !!document.querySelector('#desktop > .window[data-form]'),
                           inert: document.querySelector('#desktop > .ahead').inert,
                           named: document.querySelectorAll('#desktop [data-name]').length,
                       }));
                   assert.deepEqual(state, {program: false, inert: true, named: 0});
                   const ahead = await screen(v.page);

                   // With the page's scripts, a tap does nothing but say that the program is
                   // getting ready.
                   v.releaseRest();
                   await v.page.waitForFunction(() => !!globalThis.soranika, {timeout: 30000});
                   const tap = await v.page.$eval('#desktop > .ahead', (e) => {
                       const r = e.getBoundingClientRect();
                       return {x: r.x + r.width / 2, y: r.y + r.height / 2};
                   });
                   if (s.hasTouch)
                       await v.page.touchscreen.tap(tap.x, tap.y);
                   else
                       await v.page.mouse.click(tap.x, tap.y);
                   assert.equal(await v.page.$eval('#status', (e) => e.textContent), notYet);
                   if (!s.hasTouch) await v.page.mouse.move(0, 0); // no pointer over the window

                   v.release();
                   await v.page.waitForSelector('[data-form="Form1"].shown', {timeout: 30000});
                   assert.equal(await v.page.$('#desktop > .ahead'), null);
                   assert.equal(await v.page.$eval('#status', (e) => e.textContent), '');
                   // The program's window once the page has worked out its button reaches.
                   await v.page.evaluate(
                       () => new Promise(
                           (r) => requestAnimationFrame(
                               () => setTimeout(() => requestAnimationFrame(r), 50))));
                   const own = await screen(v.page);
                   // The same picture, but for how the browser smooths the window's edges at some
                   // scales: a few levels along them, nothing a child sees.
                   const d = await differences(v.page, ahead, own);
                   if (d.count) {
                       mkdirSync(shotDir, {recursive: true});
                       writeFileSync(join(shotDir, `${b.name}-ahead-${s.name}.png`), ahead);
                       writeFileSync(join(shotDir, `${b.name}-own-${s.name}.png`), own);
                   }
                   assert.ok(
                       d.most <= 48 && d.share < 0.01,
                       `the window drawn ahead differs from the program's: ${JSON.stringify(d)} (${
                           shotDir}/${b.name}-ahead-${s.name}.png)`);
                   assert.deepEqual(v.errors, []);
               });
           });

    // A link that brought mascot.bmp, kept as the page keeps it now, or only in the database,
    // as it was kept before the page noted the names (the window may then show until the
    // files are read, and the start notes them for the next visit).
    for (const kept of ['noted', 'only in the database'])
        it(`does without it when a link brought a picture of the mascot's name (${kept})`,
           async () => {
               await visit(session, screens[0], {}, async (v) => {
                   v.release();
                   await v.page.waitForSelector('[data-form="Form1"].shown', {timeout: 30000});
                   const bytes = [...readFileSync(otherMascot)];
                   if (kept === 'noted')
                       await v.page.evaluate(
                           (b) => soranika.folders.keepLinked(
                               [{path: 'mascot.bmp', bytes: new Uint8Array(b)}]),
                           bytes);
                   else
                       await v.page.evaluate(
                           (b) => new Promise((resolve, reject) => {
                               const r = indexedDB.open('soranika', 1);
                               r.onsuccess = () => {
                                   const t = r.result.transaction('folders', 'readwrite');
                                   t.objectStore('folders').put(
                                       {files: [{path: 'mascot.bmp', bytes: new Uint8Array(b)}]},
                                       'links');
                                   t.oncomplete = resolve;
                                   t.onerror = () => reject(t.error);
                               };
                               r.onerror = () => reject(r.error);
                           }),
                           bytes);
                   for (let visitAgain = 0; visitAgain < 2; visitAgain++) {
                       await v.page.reload();
                       await v.page.waitForSelector('[data-form="Form1"].shown', {timeout: 30000});
                       assert.equal(await v.page.$('#desktop > .ahead'), null);
                       // The program's mascot is the one the link brought.
                       assert.equal(
                           await v.page.evaluate(() => FS.readFile('/demo/mascot.bmp').length),
                           bytes.length);
                       if (kept === 'noted' || visitAgain)
                           assert.equal(await v.page.evaluate(aheadDrawn), false);
                   }
               });
           });

    it('does without it when the address asks for the editor', async () => {
        await visit(session, screens[0], {path: '?editor'}, async (v) => {
            await v.page.waitForFunction(() => document.readyState !== 'loading', {timeout: 30000});
            assert.equal(await v.page.$('#desktop > .window'), null);
            v.release();
            await v.page.waitForSelector('[data-form="EditForm"].shown', {timeout: 30000});
            assert.equal(await v.page.evaluate(aheadDrawn), false);
        });
    });

    it('leaves no window behind when the program cannot load', async () => {
        await visit(session, screens[0], {wasm: 'missing'}, async (v) => {
            await v.page.waitForFunction(() => document.readyState !== 'loading', {timeout: 30000});
            while (!v.logged.some((t) => t.startsWith('the program did not load'))) await sleep(50);
            assert.equal(await v.page.$('#desktop > .window'), null);
        });
    });
});
