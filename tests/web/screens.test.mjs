// The page on the screens children use, in each installed browser: a Chromebook, an iPad held
// either way, a phone held either way and the smallest screen the page promises (390 × 390).
// The desktop is scaled from the main window (up as well as down) and recomputed when the screen
// turns; every window's title bar and close box and every box's buttons stay on the screen; a
// phone held upright is asked to turn; the controls take a finger (hit areas, dragging by the
// title bar); radio items show the choice; Ctrl and ⌘ shortcuts pass the seconds box's key
// filter; closing the main window offers to start again in the same folder.
import assert from 'node:assert/strict';
import {it} from 'node:test';

import * as fitting from '../../src/toolkit/web/page/fit.js';

import {click, eachBrowser, loadByDialog, open, screenshot, sel, sleep} from './helpers.mjs';

// name, width, height; share: the main window's least share of the screen in one direction;
// button: the least height at which its buttons take a tap; text: the least size of the question
// text.
const screens = [
    {name: 'chromebook', width: 1366, height: 768, share: 0.75, button: 36, text: 16},
    {name: 'ipad', width: 1024, height: 768, share: 0.75, button: 36, text: 16},
    {name: 'ipad-portrait', width: 768, height: 1024, share: 0.75, button: 36, text: 16},
    {name: 'phone-landscape', width: 844, height: 390, share: 0.75, button: 19, text: 12},
    {name: 'phone', width: 390, height: 844, turn: true},
    {name: 'small', width: 390, height: 390, button: 15, text: 9},
];

// What the page shows at its screen: the desktop's scale, the main window's box, its smallest
// button's height and the question text's size, in CSS pixels.
const measure = (page) => page.evaluate(() => {
    const d = document.getElementById('desktop'),
          s = d.getBoundingClientRect().width / d.offsetWidth;
    const main = document.querySelector('[data-form="Form1"]').getBoundingClientRect();
    // A button's height as a finger finds it: the run of points down its middle that a tap on
    // reaches it, its drawing and the reach around it.
    const hitHeight = (b) => {
        const r = b.getBoundingClientRect(), x = r.left + r.width / 2;
        const takes = (y) => b.contains(document.elementFromPoint(x, y));
        let top = r.top + r.height / 2, bottom = top;
        while (takes(top - 1)) top -= 1;
        while (takes(bottom + 1)) bottom += 1;
        return bottom - top + 1;
    };
    const buttons =
        [...document.querySelectorAll('[data-form="Form1"] button.control')].map(hitHeight);
    const question = document.querySelector('[data-form="Form1"] [data-name="Memo1"]');
    const turn = document.getElementById('turn');
    return {
        scale: s,
        main: [main.left, main.top, main.right, main.bottom],
        screen: [innerWidth, innerHeight],
        button: Math.min(...buttons),
        text: parseFloat(getComputedStyle(question).fontSize) * s,
        turn: !!turn && getComputedStyle(turn).display !== 'none',
        // the page's own bar: the lines each of its shown buttons takes
        bar: [...document.querySelectorAll('#bar .chooser:not([hidden])')].map((e) => {
            const r = document.createRange();
            r.selectNodeContents(e.firstChild);
            return r.getClientRects().length;
        }),
    };
});

// Every shown window's title bar and close box, and every box's buttons: faults where one lies
// off the screen or under something else, so that a finger cannot reach it.
const unreachable = (page) => page.evaluate(() => {
    const out = [];
    const reach = (e, what) => {
        const r = e.getBoundingClientRect(), x = r.left + r.width / 2, y = r.top + r.height / 2;
        if (r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight)
            out.push(`${what} off the screen`);
        else if (!e.contains(document.elementFromPoint(x, y)))
            out.push(`${what} covered`);
    };
    const boxes = [...document.querySelectorAll('.overlay .box')];
    const front = boxes.at(-1);
    if (front)
        for (const b of front.querySelectorAll('.buttons button'))
            reach(b, `${front.getAttribute('aria-label')} ${b.textContent}`);
    else {
        for (const w of document.querySelectorAll('#desktop .window.shown')) {
            const name = w.dataset.form || w.getAttribute('aria-label');
            const title = w.querySelector('.title'), t = title.getBoundingClientRect();
            if (t.top < 0 || t.bottom > innerHeight || t.right < 40 || t.left > innerWidth - 40)
                out.push(`${name} title bar off the screen`);
            const close = title.querySelector('button'), c = close.getBoundingClientRect();
            if (c.left < 0 || c.top < 0 || c.right > innerWidth || c.bottom > innerHeight)
                out.push(`${name} close box off the screen`);
        }
    }
    return out;
});

// The reach of a small button's hit area (in desktop pixels), from its drawing and the controls
// above and below it: it makes the button a finger high where there is room, and never takes
// more than half the gap to a neighbour.
it('reaches from a small button as far as its neighbours leave', () => {
    const button = {l: 100, t: 100, w: 80, h: 25};
    const cases = [
        // others, parent's height, scale, reach
        [[], 500, 2, {up: 0, down: 0}],     // a finger high already
        [[], 500, 1, {up: 5.5, down: 5.5}], // 36 - 25 shared above and below
        [[], 120, 1, {up: 5.5, down: 0}],   // the parent ends at its bottom
        [[{l: 90, t: 60, w: 50, h: 36}], 500, 1, {up: 2, down: 5.5}],    // 4 px above
        [[{l: 300, t: 60, w: 50, h: 36}], 500, 1, {up: 5.5, down: 5.5}], // beside, not above
        [[{l: 150, t: 127, w: 50, h: 20}], 500, 1, {up: 5.5, down: 1}],  // 2 px below
        [[{l: 120, t: 110, w: 10, h: 10}], 500, 1, {up: 0, down: 0}],    // drawn over it
    ];
    for (const [others, room, s, want] of cases)
        assert.deepEqual(fitting.reach(button, others, room, s), want, JSON.stringify(others));
});

eachBrowser('screens', (b, session) => {
    for (const screen of screens) {
        it(`fits a ${screen.name} (${screen.width}×${screen.height})`, async () => {
            const page = await open(session, {width: screen.width, height: screen.height});
            const m = await measure(page);
            await screenshot(page, b, `screen-${screen.name}`);
            if (screen.turn) {
                assert.ok(m.turn, 'asks for the phone to be turned');
                assert.match(
                    await page.$eval('#turn', (e) => e.textContent), /よこに してね/);
                await page.click('#turn button');
                assert.ok(!(await measure(page)).turn, 'goes on as it is when asked to');
                await page.close();
                return;
            }
            assert.ok(!m.turn);
            const share = Math.max(
                (m.main[2] - m.main[0]) / m.screen[0], (m.main[3] - m.main[1]) / m.screen[1]);
            if (screen.share) assert.ok(share >= screen.share, `main window's share ${share}`);
            assert.ok(m.button >= screen.button, `buttons ${m.button} px high`);
            assert.ok(m.text >= screen.text, `question text ${m.text} px`);
            assert.ok(m.bar.every((lines) => lines === 1), `the bar's buttons take ${m.bar} lines`);
            assert.ok(
                m.main[0] >= 0 && m.main[1] >= 0 && m.main[2] <= m.screen[0] &&
                    m.main[3] <= m.screen[1],
                `main window ${m.main} on the screen`);

            // Every window the program opens, and the file dialog, within reach.
            await click(page, 'Form1', 'Button7');
            await page.waitForSelector('[data-form="Form5"].shown');
            await click(page, 'Form1', 'BitBtn1');
            await page.waitForSelector('.window.help.shown');
            assert.deepEqual(await unreachable(page), []);
            await screenshot(page, b, `screen-${screen.name}-windows`);
            assert.equal((await measure(page)).scale, m.scale, 'the main window keeps its size');
            await page.click('.window.help .title button');
            await click(page, 'Form1', 'Button4');
            await page.waitForSelector('.dialog');
            await sleep(100);
            assert.deepEqual(await unreachable(page), []);
            await screenshot(page, b, `screen-${screen.name}-dialog`);
            await page.click('.dialog .buttons button:last-child');
            assert.deepEqual(page.errors, []);
            await page.close();
        });
    }

    it('scales again when the screen turns, and keeps a viewer from shrinking the main window',
       async () => {
           const page = await open(session, {width: 1024, height: 768});
           const wide = await measure(page);
           await page.setViewport({width: 768, height: 1024});
           await sleep(200);
           const upright = await measure(page);
           assert.ok(upright.scale < wide.scale, `${upright.scale} < ${wide.scale}`);
           assert.ok(upright.main[2] <= 768 && upright.main[2] / 768 >= 0.75);
           await loadByDialog(page, 'ichinen.txt');
           for (let i = 0; i < 12 && !(await page.$('.window.shown[data-form="soranika2"]')); i++)
               await click(page, 'Form1', 'Button5');
           assert.ok(
               await page.$('.window.shown[data-form="soranika2"]'), 'a picture viewer opened');
           assert.equal((await measure(page)).scale, upright.scale);
           assert.deepEqual(await unreachable(page), []);
           await screenshot(page, b, 'screen-viewer-upright');
           await page.close();
       });

    it('moves a window by its title bar, and keeps it on the screen', async () => {
        const page = await open(session, {width: 1024, height: 768});
        await click(page, 'Form1', 'Button7');
        await page.waitForSelector('[data-form="Form5"].shown');
        const place = () => page.$eval('[data-form="Form5"]', (w) => {
            const r = w.getBoundingClientRect();
            return [r.left, r.top];
        });
        const [x, y] = await place();
        await page.mouse.move(x + 40, y + 10);
        await page.mouse.down();
        await page.mouse.move(x + 140, y + 60, {steps: 4});
        await page.mouse.up();
        const [x1, y1] = await place();
        assert.ok(
            Math.abs(x1 - x - 100) <= 1 && Math.abs(y1 - y - 50) <= 1, `moved to ${x1},${y1}`);
        await page.mouse.move(x1 + 40, y1 + 10);
        await page.mouse.down();
        await page.mouse.move(1020, 764, {steps: 4});
        await page.mouse.up();
        assert.deepEqual(await unreachable(page), []);
        await page.close();
    });

    it('takes a press a little beyond a tick box, a close box and a button the scale leaves small',
       async () => {
           const page = await open(session, {width: 768, height: 1024, hasTouch: true});
           const near = async (selector) => page.$eval(selector, (e) => {
               const r = e.getBoundingClientRect();
               const hit = document.elementFromPoint(r.left + r.width / 2, r.top - 2);
               return e.contains(hit) || hit === e;
           });
           assert.ok(await near(sel('Form1', 'CheckBox1')), 'tick box');
           assert.ok(await near('[data-form="Form1"] .title button'), 'close box');
           assert.ok(await near(sel('Form1', 'Button5')), 'つぎをやる');
           // A tap there presses it: the set moves on to its second question.
           await loadByDialog(page, 'ichinen.txt');
           const at = await page.$eval(sel('Form1', 'Button5'), (e) => {
               const r = e.getBoundingClientRect();
               return [r.left + r.width / 2, r.top - 2];
           });
           await page.touchscreen.tap(...at);
           await page.waitForFunction(
               (s) => document.querySelector(s).value.trim() === '2', {timeout: 5000},
               sel('Form1', 'Edit3'));
           await page.close();
       });

    it('shows the choice made in a radio group, and lets Ctrl+A and ⌘A select all in the seconds box',
       async () => {
           const page = await open(session);
           await click(page, 'Form1', 'Button7');
           await page.waitForSelector('[data-form="Form5"].shown');
           const group = sel('Form5', 'RadioGroup1');
           const dots = () => page.$$eval(`${group} .radio input`, (r) => r.map((e) => e.checked));
           for (const [item, shown] of [[1, [false, true]], [0, [true, false]]]) {
               await page.click(`${group} .radio:nth-of-type(${item + 1})`);
               assert.deepEqual(await dots(), shown, `after choosing item ${item}`);
           }
           const box = `${sel('Form5', 'SpinEdit1')} input`;
           await page.click(box);
           await page.keyboard.down('Control');
           await page.keyboard.press('a');
           await page.keyboard.up('Control');
           await page.keyboard.type('2');
           assert.equal(await page.$eval(box, (e) => e.value), '2');
           await page.keyboard.type('x5');
           assert.equal(
               await page.$eval(box, (e) => e.value), '25', 'the filter still refuses letters');
           // ⌘ selects all only on a Mac; here it is enough that the filter lets every shortcut
           // by.
           await page.evaluate(() => {
               window.refused = [];
               document.addEventListener('keydown', (e) => {
                   if (e.defaultPrevented) window.refused.push(e.key);
               });
           });
           for (const [modifier, key] of [
                    ['Meta', 'a'], ['Meta', 'c'], ['Control', 'x'], ['Control', 'v'],
                    ['Control', 'z'], ['Meta', 'z']]) {
               await page.keyboard.down(modifier);
               await page.keyboard.press(key);
               await page.keyboard.up(modifier);
           }
           await page.keyboard.type('q');
           assert.deepEqual(await page.evaluate(() => window.refused), ['q']);
           await screenshot(page, b, 'screen-settings');
           await page.close();
       });

    it('says the program ended when its main window closes, and starts it again in the same folder',
       async () => {
           const page = await open(session, {width: 1024, height: 768});
           await loadByDialog(page, 'ichinen.txt');
           await page.evaluate(() => FS.chdir('/'));
           await page.click('[data-form="Form1"] .title button');
           await page.waitForSelector('.ended');
           assert.match(
               await page.$eval('.ended', (e) => e.textContent),
               /ソラニカ は おわりました/);
           await screenshot(page, b, 'screen-ended');
           await page.click('.ended button');
           await page.waitForSelector('[data-form="Form1"].shown');
           assert.equal(await page.evaluate(() => FS.cwd()), '/demo');
           assert.ok(!(await page.$('.ended')));
           assert.deepEqual(page.errors, []);
           await page.close();
       });
});
