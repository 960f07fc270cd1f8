// The page's twin of the real-window gesture replay, in each installed browser: the kept
// regression runs and a few seeded runs played through the page's elements with DOM events
// (tests/app/web), each element compared with its control after every gesture: text, caption,
// tick and choice as drawn, visibility, enabled, place and size (1 px), font, colour, the
// picture's pixels and the active window. The kept runs play on a tablet's screen, the seeded
// ones on a phone's, where the desktop is scaled.
import assert from 'node:assert/strict';
import {existsSync, readdirSync, readFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {after, before, describe, it} from 'node:test';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

import {browsers, missing, pageDir} from './helpers.mjs';
import {serve} from './serve.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const runs = join(root, 'tests', 'app', 'gesture_runs');
const replayDir = join(dirname(pageDir), 'replay');
const kept = readdirSync(runs).filter((n) => n.endsWith('.run')).sort();
const seeds = [1, 2, 3, 4];

// Each fault once, at the gesture after which it first showed.
function firsts(faults) {
    const seen = new Set();
    return faults.filter((f) => {
        const what = f.replace(/^(after|during) gesture \d+ \([^)]*\): /, '');
        return !seen.has(what) && seen.add(what);
    });
}

async function replayPage(session, viewport) {
    const page = await session.browser.newPage();
    await page.setViewport(viewport);
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.errors = errors;
    await page.goto(session.url + 'replay/replay.html');
    await page.waitForSelector('body[data-ready]', {timeout: 30000});
    return page;
}

for (const b of browsers) {
    const why = missing(b) ||
        (existsSync(join(replayDir, 'gesture_replay.js')) ? '' : `no replay in ${replayDir}`);
    describe(`${b.name} gesture replay on the page`, {skip: why || false}, () => {
        let session;
        before(async () => {
            const server = await serve(dirname(pageDir));
            const browser = await puppeteer.launch({
                browser: b.browser,
                executablePath: b.executablePath,
                headless: true,
                args: b.args
            });
            session = {server, browser, url: `http://127.0.0.1:${server.address().port}/`};
        });
        after(async () => {
            await session?.browser.close();
            session?.server.close();
        });

        it('keeps every element with its control through the kept runs', async () => {
            const page = await replayPage(session, {width: 1024, height: 768});
            const faults = [];
            for (const name of kept) {
                const bytes = [...readFileSync(join(runs, name))];
                faults.push(...firsts(await page.evaluate((bytes) => {
                                const p = Module._malloc(bytes.length);
                                HEAPU8.set(bytes, p);
                                Module._soranika_replay_bytes(p, bytes.length);
                                Module._free(p);
                                return SoranikaReplay.take();
                            }, bytes)).map((f) => `${name}: ${f}`));
            }
            assert.deepEqual(faults, []);
            assert.deepEqual(page.errors, []);
            await page.close();
        });

        it('keeps every element with its control through seeded runs on a phone', async () => {
            const page = await replayPage(session, {width: 844, height: 390});
            const faults = [];
            for (const seed of seeds) {
                faults.push(...firsts(await page.evaluate((seed) => {
                                Module._soranika_replay_seed(seed);
                                return SoranikaReplay.take();
                            }, seed)).map((f) => `seed ${seed}: ${f}`));
            }
            assert.deepEqual(faults, []);
            assert.deepEqual(page.errors, []);
            await page.close();
        });
    });
}
