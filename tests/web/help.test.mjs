// The help viewer in the real page, in each installed browser: the same demo file and the same
// scenarios as the desktop help window's tests (contents, a jump and back, browse buttons, the
// keyword index, a popup and a secondary window), drawn by the same navigator.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {it} from 'node:test';
import {fileURLToPath} from 'node:url';

import {click, eachBrowser, open, screenshot} from './helpers.mjs';

// Help files of our own writer, from the desktop build (build/, or SORANIKA_DESKTOP_BUILD).
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const writerTool = join(
    process.env.SORANIKA_DESKTOP_BUILD || join(root, 'build'), 'src', 'help', 'writer',
    'soranika-hlpwrite');
function helpFile(source) {
    const folder = mkdtempSync(join(tmpdir(), 'soranika-help-'));
    writeFileSync(join(folder, 'in.hlpsrc'), source);
    execFileSync(writerTool, [join(folder, 'in.hlpsrc'), join(folder, 'out.hlp')]);
    return [...readFileSync(join(folder, 'out.hlp'))];
}

const main = '[data-help="main"].shown';
const pageText = (page) => page.$eval(`${main} .helpview .page`, (e) => e.textContent);
const fixedText = (page) => page.$eval(`${main} .helpview .fixed`, (e) => e.textContent);
const enabled = (page, button) =>
    page.$eval(`${main} [data-button="${button}"]`, (b) => !b.disabled);
// Clicks the main window's hotspot whose text is `text`.
async function clickHotspot(page, scope, text) {
    const spots = await page.$$(`${scope} [data-jump]`);
    for (const spot of spots)
        if ((await spot.evaluate((e) => e.textContent)) === text) return spot.click();
    assert.fail(`no hotspot ${text} in ${scope}`);
}

eachBrowser('help', (b, session) => {
    async function openHelp() {
        const page = await open(session);
        await click(page, 'Form1', 'BitBtn1');
        await page.waitForSelector(main);
        await page.waitForFunction(
            (m) => document.querySelector(`${m} .helpview .page`).textContent.length > 0, {}, main);
        return page;
    }

    it('shows the contents, follows a jump, goes back and browses', async () => {
        const page = await openHelp();
        assert.equal(
            await page.$eval(`${main} .title span`, (e) => e.textContent),
            'ヘルプ - ソラニカ の ヘルプ');
        assert.equal(await fixedText(page), 'もくじ');
        assert.match(await pageText(page), /もんだいの えらびかた/);
        const topics =
            await page.$$eval(`${main} .topicList .row`, (r) => r.map((e) => e.textContent));
        assert.equal(topics.length, 9); // the glossary's popups have no title to list
        assert.equal(topics[3], '３たくで やる');
        assert.equal(await enabled(page, 'back'), false);
        await screenshot(page, b, 'help-contents');

        await clickHotspot(page, `${main} .page`, 'タイムアタック');
        assert.match(await pageText(page), /じかんを きめて/);
        assert.equal(await enabled(page, 'back'), true);
        await page.click(`${main} [data-button="back"]`);
        assert.equal(await fixedText(page), 'もくじ');

        await page.click(
            `${main} .topicList .row[data-value]:nth-child(2)`); // the first of the how-to pages
        assert.equal(await enabled(page, 'previous'), false);
        const seen = [await fixedText(page)];
        while (await enabled(page, 'next')) {
            await page.click(`${main} [data-button="next"]`);
            seen.push(await fixedText(page));
        }
        assert.equal(seen.length, 5, seen.join(' / '));
        const history = await page.$$eval(`${main} .historyList .row`, (r) => r.length);
        assert.ok(history >= 6, `${history} pages in the history`);
        assert.deepEqual(page.errors, []);
        await page.close();
    });

    it('finds keywords by their start and asks when several topics carry one', async () => {
        const page = await openHelp();
        await page.click(`${main} [data-button="index"]`);
        assert.equal(await page.$eval(`${main} [data-pane="index"]`, (e) => e.hidden), false);
        await page.type(`${main} .search`, 'タイ');
        assert.equal(
            await page.$eval(`${main} .words .row.selected`, (e) => e.textContent),
            'タイムアタック');
        await page.click(`${main} [data-pane="index"] .show`);
        assert.match(await pageText(page), /じかんを きめて/);

        await page.$eval(`${main} .search`, (e) => {
            e.value = '';
        });
        await page.type(`${main} .search`, 'せい');
        assert.equal(
            await page.$eval(`${main} .words .row.selected`, (e) => e.textContent), 'せいかい');
        await page.click(`${main} [data-pane="index"] .show`);
        const choices =
            await page.$$eval(`${main} .keywordTopics .row`, (r) => r.map((e) => e.textContent));
        assert.equal(choices.length, 2);
        assert.equal(choices[1], '３たくで やる');
        await screenshot(page, b, 'help-index');
        await page.click(`${main} .keywordTopics .row:nth-child(2)`);
        assert.match(await fixedText(page), /３たくで やる/);
        assert.deepEqual(page.errors, []);
        await page.close();
    });

    it('opens popups and secondary windows and leaves the main topic in place', async () => {
        const page = await openHelp();
        const glossary = await page.$$eval(
            `${main} .page a[data-jump]`, (a) => a.map((e) => [e.className, e.textContent]));
        await page.click(`${main} .topicList .row:nth-child(3)`); // the answer page has popups
        const before = await fixedText(page);
        await page.click(`${main} .page a.popup`);
        await page.waitForSelector('.helppopup');
        assert.match(
            await page.$eval('.helppopup', (e) => e.textContent),
            /もんだいの ただしい こたえ/);
        assert.equal(await fixedText(page), before);
        await screenshot(page, b, 'help-popup');
        await page.mouse.click(5, 300); // a press outside closes it
        assert.equal(await page.$('.helppopup'), null);

        await page.click(`${main} [data-button="contents"]`);
        const toGlossary = glossary.find(([, text]) => /ことば/.test(text));
        assert.ok(toGlossary, JSON.stringify(glossary));
        await clickHotspot(page, `${main} .page`, toGlossary[1]);
        await page.waitForSelector('[data-help="secondary"].shown');
        assert.equal(
            await page.$eval('[data-help="secondary"] .title span', (e) => e.textContent),
            'ことばの せつめい');
        assert.equal(
            await page.$eval(
                '[data-help="secondary"] .page', (e) => getComputedStyle(e).backgroundColor),
            'rgb(255, 255, 240)');
        assert.equal(await fixedText(page), 'もくじ');
        await screenshot(page, b, 'help-secondary');
        assert.deepEqual(page.errors, []);
        await page.close();
    });

    it('clicks hotspots of a picture and shows topics of another help file of the folder',
       async () => {
           const page = await open(session);
           const pictures = helpFile(
               'title = Pictures\n== start Contents\nA picture:\n' +
               '((60 30 #3366cc | 0 0 20 30 ? note; 20 0 20 30 ? term@GLOSSARY.HLP; ' +
               '40 0 20 30 > more@glossary.hlp))\n' +
               '[[Missing|x@nothere.hlp]]\n== note A note\nNote text.\n');
           const glossary = helpFile(
               'title = Glossary\n== gcontents Glossary contents\n' +
               'Words.\n== term A term\nTerm text.\n== more More about terms\nMore text.\n');
           // The program's own help file, in the folder it runs in, stands in for these.
           await page.evaluate((p, g) => {
               FS.writeFile('/demo/soranika.HLP', new Uint8Array(p));
               FS.writeFile('/demo/glossary.hlp', new Uint8Array(g));
           }, pictures, glossary);
           await click(page, 'Form1', 'BitBtn1');
           await page.waitForSelector(main);
           const mainText = (pattern) => page.waitForFunction(
               (m, p) =>
                   new RegExp(p).test(document.querySelector(`${m} .helpview .page`).textContent),
               {}, main, pattern);
           await mainText('A picture');
           const area = (x) => `${main} .page .hotspots a[style*="left:${x}px"]`;
           const popupShows = async (pattern) => {
               await page.waitForSelector('.helppopup');
               assert.match(await page.$eval('.helppopup', (e) => e.textContent), pattern);
               await page.mouse.click(5, 300);
           };
           await page.click(area(0));
           await popupShows(/Note text/);
           await page.click(area(20));
           await popupShows(/Term text/);
           await screenshot(page, b, 'help-picture-hotspots');
           await page.click(area(40));
           await mainText('More text');
           assert.equal(
               await page.$eval(`${main} .title span`, (e) => e.textContent), 'ヘルプ - Glossary');
           await page.click(`${main} [data-button="back"]`);
           await mainText('A picture');
           await clickHotspot(page, `${main} .page`, 'Missing');
           assert.match(
               await page.$eval(main, (e) => e.textContent),
               /ヘルプ ファイル「nothere.hlp」が みつかりません。/);
           assert.deepEqual(page.errors, []);
           await page.close();
       });
});
