// The question-set editor in the real page, in each installed browser: a demo set opened from
// the page's folder, edited and saved, its download checked byte for byte and then played by
// the program in the page; the warning before text that code page 932 cannot hold; the question
// before unsaved edits are left; the keyboard shortcuts; a question tried beside the editor.
// Screenshots go to build-web/screenshots.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readdirSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {it} from 'node:test';
import {fileURLToPath} from 'node:url';

import {click, eachBrowser, loadByDialog, screenshot, sel, sleep, textOf, usbDir} from './helpers.mjs';

const demo = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'demo');
const editorWindow = '[data-form="EditForm"].shown';
const CRLF = Buffer.from('\r\n');

// A file's lines as bytes, split at CR LF only (a lone LF stays inside its line).
function linesOf(bytes) {
    const lines = [];
    let from = 0;
    for (let at = bytes.indexOf(CRLF); at >= 0; at = bytes.indexOf(CRLF, from)) {
        lines.push(bytes.subarray(from, at));
        from = at + 2;
    }
    lines.push(bytes.subarray(from));
    return lines;
}
const sjis = (bytes) => new TextDecoder('shift_jis').decode(bytes);

// Types into an edit box as an input method does: the whole text at once, one input event.
function fill(page, form, name, text) {
    return page.$eval(sel(form, name), (e, t) => {
        e.value = t;
        e.dispatchEvent(new Event('input'));
    }, text);
}

// The one file the browser has finished downloading into `folder`.
async function downloaded(folder) {
    for (let i = 0; i < 200; i++) {
        const done = readdirSync(folder).filter((n) => !/\.(part|crdownload)$/.test(n));
        const partial = readdirSync(folder).length !== done.length;
        if (done.length && !partial) {
            assert.equal(done.length, 1, done.join(', '));
            return {name: done[0], bytes: readFileSync(join(folder, done[0]))};
        }
        await sleep(50);
    }
    throw new Error('nothing was downloaded');
}

// The downloaded file, taken out of the folder so that the next download is the only one again.
async function takeDownload(folder) {
    const file = await downloaded(folder);
    rmSync(join(folder, file.name));
    return file;
}

// The save dialog: its title and button, then a typed name.
async function saveAs(page, name) {
    await click(page, 'EditForm', 'SaveAsButton');
    await page.waitForSelector('.dialog');
    const labels = await page.$eval(
        '.dialog',
        (d) =>
            [d.querySelector('.title span').textContent,
             d.querySelector('.buttons button').textContent]);
    await page.type('.dialog input[aria-label="ファイル名"]', name);
    await page.click('.dialog .buttons button');
    return labels;
}

async function openSet(page, name) {
    await click(page, 'EditForm', 'OpenButton');
    await page.waitForSelector('.dialog');
    await page.click(`.dialog .file[data-name="${name}"]`);
    await page.click('.dialog .buttons button');
    await page.waitForFunction(() => !document.querySelector('.dialog'));
}

const fsBytes = (page, path) =>
    page.evaluate((p) => [...FS.readFile(p)], path).then((a) => Buffer.from(a));
const status = (page) => page.$eval('#status', (e) => e.textContent);
const boxText = (page) => page.$eval('.box .text', (e) => e.textContent);

eachBrowser('editor', (b, session) => {
    // A page of its own browser context, whose downloads go into a fresh folder.
    async function openEditor(address = session.url + '?editor') {
        const folder = mkdtempSync(join(tmpdir(), 'soranika-downloads-'));
        const context = await session.browser.createBrowserContext({
            downloadBehavior: {policy: 'allow', downloadPath: folder},
        });
        const page = await context.newPage();
        await page.setViewport({width: 1024, height: 768});
        page.errors = [];
        page.on('pageerror', (e) => page.errors.push(e.message));
        await page.goto(address);
        await page.waitForSelector(editorWindow, {timeout: 30000});
        page.downloads = folder;
        page.done = async () => {
            await context.close();
            rmSync(folder, {recursive: true, force: true});
        };
        return page;
    }

    it('opens a demo set, saves an edit as Shift-JIS with CR LF for download, and the program plays it',
       async () => {
           const page = await openEditor();
           assert.equal(await page.$eval('#editor', (e) => e.textContent), 'ソラニカに もどる');
           const rows = await (async () => {
               await click(page, 'EditForm', 'OpenButton');
               await page.waitForSelector('.dialog');
               const names =
                   await page.$$eval('.dialog .file', (r) => r.map((e) => e.dataset.name));
               await page.click('.dialog .buttons button:last-child');
               return names;
           })();
           for (const name of ['ichinen.txt', 'KANJI1.TXT']) assert.ok(rows.includes(name), name);
           await openSet(page, 'ichinen.txt');
           assert.equal(await textOf(page, 'EditForm', 'TitleEdit'), '1ねんせいの おさらい');
           assert.equal(
               await textOf(page, 'EditForm', 'QuestionEdit'),
               '「あ」のつぎの ひらがなは どれかな？');
           await screenshot(page, b, 'editor');

           const changed = 'あいうの つぎは どれかな？';
           await fill(page, 'EditForm', 'QuestionEdit', changed);
           assert.match(await textOf(page, 'EditForm', 'FileLabel'), /ichinen\.txt ＊/);
           assert.equal(await page.evaluate(() => soranika.editor.unsaved()), true);
           await click(page, 'EditForm', 'SaveButton');
           const file = await downloaded(page.downloads);

           // The demo file as it was, but for the changed question: Shift-JIS, CR LF line ends.
           assert.equal(file.name, 'ichinen.txt');
           const original = linesOf(readFileSync(join(demo, 'ichinen.txt')));
           const saved = linesOf(file.bytes);
           assert.equal(saved.length, original.length);
           assert.ok(!saved.some((line) => line.includes(0x0a)), 'a lone LF');
           assert.deepEqual(
               saved[1].subarray(0, 2), Buffer.from([0x82, 0xa0])); // あ in code page 932
           assert.equal(sjis(saved[1]), changed);
           saved.forEach((line, i) => {
               if (i !== 1) assert.deepEqual(line, original[i], `line ${i + 1}`);
           });
           // The page's own copy is the same file, with the old one kept beside it.
           assert.deepEqual(await fsBytes(page, '/demo/ichinen.txt'), file.bytes);
           assert.deepEqual(
               await fsBytes(page, '/demo/ichinen.txt.bak'),
               readFileSync(join(demo, 'ichinen.txt')));
           assert.doesNotMatch(await textOf(page, 'EditForm', 'FileLabel'), /＊/);
           assert.match(await status(page), /ichinen\.txt を ほぞんしました/);

           // The program in the page plays the set as saved.
           await page.click('#editor');
           await page.waitForSelector('[data-form="Form1"].shown');
           assert.equal(await page.$$eval('[data-form="EditForm"]', (e) => e.length), 0);
           assert.equal(await page.$eval('#editor', (e) => e.textContent), 'もんだいづくり');
           assert.equal(await page.evaluate(() => location.search), '');
           await loadByDialog(page, 'ichinen.txt');
           assert.equal(await textOf(page, 'Form1', 'Memo1'), changed);
           assert.deepEqual(page.errors, []);
           await page.done();
       });

    it('saves a new set under a new name and again under it, asks before another set is overwritten, and the program plays it',
       async () => {
           const page = await openEditor();
           await fill(page, 'EditForm', 'TitleEdit', 'あたらしい もんだい');
           await fill(page, 'EditForm', 'QuestionEdit', '1たす1は？');
           await fill(page, 'EditForm', 'AnswerEdit', '2');
           assert.deepEqual(await saveAs(page, 'NEW1'), ['ほぞん', 'ほぞん']);
           const first = await takeDownload(page.downloads);
           assert.equal(first.name, 'NEW1.TXT');
           assert.equal(
               sjis(first.bytes),
               'あたらしい もんだい\r\n1たす1は？\r\n2\r\n\r\n\r\n\r\n1\r\n\r\n\r\n');
           assert.deepEqual(await fsBytes(page, '/demo/NEW1.TXT'), first.bytes);
           // The new file is the teacher's to read and write again.
           assert.equal(await page.evaluate(() => FS.stat('/demo/NEW1.TXT').mode & 0o777), 0o600);
           assert.match(await status(page), /NEW1\.TXT を ほぞんしました/);

           // Saved again under its own name, by the shortcut: no question, a second download.
           await fill(page, 'EditForm', 'AnswerEdit', 'に');
           await page.keyboard.down('Control');
           await page.keyboard.press('s');
           await page.keyboard.up('Control');
           const second = await takeDownload(page.downloads);
           assert.equal(second.name, 'NEW1.TXT');
           assert.equal(sjis(linesOf(second.bytes)[2]), 'に');
           assert.deepEqual(await fsBytes(page, '/demo/NEW1.TXT.bak'), first.bytes);

           // Another set's name: asked first; cancelled, nothing changes.
           const kanji = await fsBytes(page, '/demo/KANJI1.TXT');
           await saveAs(page, 'KANJI1.TXT');
           await page.waitForSelector('.box.question');
           assert.equal(await boxText(page), '「KANJI1.TXT」は もう あります。うわがきしますか？');
           await page.click('.box.question .buttons button:nth-child(2)');
           await page.waitForFunction(() => !document.querySelector('.box'));
           assert.deepEqual(await fsBytes(page, '/demo/KANJI1.TXT'), kanji);
           assert.deepEqual(readdirSync(page.downloads), []);
           await saveAs(page, 'KANJI1.TXT');
           await page.waitForSelector('.box.question');
           await page.click('.box.question .buttons button:nth-child(1)');
           const third = await takeDownload(page.downloads);
           assert.equal(third.name, 'KANJI1.TXT');
           assert.deepEqual(third.bytes, second.bytes);

           // The program in the page plays the new set.
           await page.click('#editor');
           await page.waitForSelector('[data-form="Form1"].shown');
           await loadByDialog(page, 'NEW1.TXT');
           assert.equal(await textOf(page, 'Form1', 'Memo1'), '1たす1は？');
           assert.deepEqual(page.errors, []);
           await page.done();
       });

    it('starts a new set, asking first over unsaved edits', async () => {
        const page = await openEditor();
        await openSet(page, 'ichinen.txt');
        await click(page, 'EditForm', 'NewButton');
        assert.equal(await textOf(page, 'EditForm', 'TitleEdit'), '');
        await openSet(page, 'ichinen.txt');
        await fill(page, 'EditForm', 'TitleEdit', 'かえた');
        await click(page, 'EditForm', 'NewButton');
        await page.waitForSelector('.box.question');
        await page.click('.box.question .buttons button:nth-child(3)');
        await page.waitForFunction(() => !document.querySelector('.box'));
        assert.equal(await textOf(page, 'EditForm', 'TitleEdit'), 'かえた');
        await click(page, 'EditForm', 'NewButton');
        await page.waitForSelector('.box.question');
        await page.click('.box.question .buttons button:nth-child(2)');
        await page.waitForFunction(() => !document.querySelector('.box'));
        assert.equal(await textOf(page, 'EditForm', 'TitleEdit'), '');
        assert.match(await textOf(page, 'EditForm', 'FileLabel'), /あたらしい もんだい/);
        assert.deepEqual(page.errors, []);
        await page.done();
    });

    it('has the desktop editor\'s eight shortcuts, Command as Ctrl, and a text box keeps its own undo',
       async () => {
           const page = await openEditor();
           await openSet(page, 'ichinen.txt');
           const title = () => textOf(page, 'EditForm', 'TitleEdit');
           const chord = async (key, ...held) => {
               for (const k of held) await page.keyboard.down(k);
               await page.keyboard.press(key);
               for (const k of held.reverse()) await page.keyboard.up(k);
           };
           const blur = () =>
               page.evaluate(() => document.activeElement && document.activeElement.blur());
           const original = await title();
           await fill(page, 'EditForm', 'TitleEdit', 'かえた');
           await blur();
           for (const [what, key, held, expected] of [
                    ['Ctrl+Z undoes', 'z', ['Control'], original],
                    ['Ctrl+Shift+Z redoes', 'Z', ['Control', 'Shift'], 'かえた'],
                    ['Command+Z undoes', 'z', ['Meta'], original],
                    ['Ctrl+Y redoes', 'y', ['Control'], 'かえた'],
           ]) {
               await chord(key, ...held);
               assert.equal(await title(), expected, what);
           }
           // In a text box, undo is the box's own (which has nothing typed to undo here).
           await page.focus(sel('EditForm', 'TitleEdit'));
           await chord('z', 'Control');
           assert.equal(await title(), 'かえた');
           await blur();

           // Ctrl+O over the edits warns first, as 「ひらく」 does; Ctrl+Shift+S opens the save
           // dialog.
           await chord('o', 'Control');
           await page.waitForSelector('.box.error');
           assert.match(
               await boxText(page), /もういちど「ひらく」を おしてください/);
           await page.click('.box.error .buttons button');
           await page.waitForFunction(() => !document.querySelector('.box'));
           await chord('S', 'Control', 'Shift');
           await page.waitForSelector('.dialog');
           assert.equal(await page.$eval('.dialog .title span', (e) => e.textContent), 'ほぞん');
           await page.click('.dialog .buttons button:last-child');
           await page.waitForFunction(() => !document.querySelector('.dialog'));
           // Ctrl+N over the edits asks first; cancelled, they stay.
           await chord('n', 'Control');
           await page.waitForSelector('.box.question');
           assert.equal(
               await boxText(page), 'ほぞんしていない へんこうが あります。ほぞんしますか？');
           await page.click('.box.question .buttons button:nth-child(3)');
           await page.waitForFunction(() => !document.querySelector('.box'));
           assert.equal(await title(), 'かえた');
           // F5 tries the question instead of reloading the page.
           await chord('F5');
           await page.waitForSelector('[data-form="Form1"].shown');
           assert.equal(await title(), 'かえた');
           assert.deepEqual(page.errors, []);
           await page.done();
       });

    it('warns before saving what code page 932 cannot hold, and saves it as "?" on a second press',
       async () => {
           const page = await openEditor();
           await openSet(page, 'ichinen.txt');
           await fill(page, 'EditForm', 'QuestionEdit', '𠮷野家の 😀？');
           const findings = await page.$$eval(
               `${sel('EditForm', 'Findings')} [role=option]`,
               (r) => r.map((e) => e.textContent).join(''));
           assert.match(findings, /U\+20BB7 U\+1F600/);
           await click(page, 'EditForm', 'SaveButton');
           await page.waitForSelector('.box.error');
           assert.match(
               await boxText(page), /もういちど「ほぞん」を おしてください/);
           await page.click('.box.error .buttons button');
           assert.deepEqual(readdirSync(page.downloads), []);
           assert.deepEqual(
               await fsBytes(page, '/demo/ichinen.txt'), readFileSync(join(demo, 'ichinen.txt')));
           // The box still shows what was typed.
           assert.equal(await textOf(page, 'EditForm', 'QuestionEdit'), '𠮷野家の 😀？');

           // The second press by the desktop's shortcut.
           await page.keyboard.down('Control');
           await page.keyboard.press('s');
           await page.keyboard.up('Control');
           const file = await downloaded(page.downloads);
           assert.equal(sjis(linesOf(file.bytes)[1]), '?野家の ?？');
           assert.deepEqual(page.errors, []);
           await page.done();
       });

    it('asks before unsaved edits are left, and the page asks the browser too', async () => {
        const page = await openEditor();
        await openSet(page, 'KANJI1.TXT');
        await fill(page, 'EditForm', 'AnswerEdit', 'かわった こたえ');

        // To the program: cancelled, the edits stay; discarded, the program comes.
        const labels = async () => {
            await page.waitForSelector('.box.question');
            return page.$$eval('.box.question .buttons button', (r) => r.map((e) => e.textContent));
        };
        await page.click('#editor');
        assert.deepEqual(await labels(), ['ほぞんする', 'ほぞんしない', 'キャンセル']);
        assert.equal(await boxText(page), 'ほぞんしていない へんこうが あります。ほぞんしますか？');
        await page.click('#editor'); // the bar stays usable, but nothing starts under the box
        assert.match(await status(page), /とじてから/);
        assert.equal(await page.$$eval('.box', (e) => e.length), 1);
        await page.click('.box.question .buttons button:nth-child(3)');
        await page.waitForFunction(() => !document.querySelector('.box'));
        assert.equal(await textOf(page, 'EditForm', 'AnswerEdit'), 'かわった こたえ');
        // Another folder cannot come over the edits either.
        await page.evaluate(() => soranika.folders.choose([new File(['x'], 'x.txt')]));
        assert.match(await status(page), /ほぞんしていない へんこうが あります/);
        assert.equal(await page.$$eval(editorWindow, (e) => e.length), 1);

        // Leaving the page: the browser's own question.
        const asked = new Promise((resolve) => page.once('dialog', async (d) => {
            resolve(d.type());
            await d.dismiss();
        }));
        await page.reload().catch(() => {});
        assert.equal(await asked, 'beforeunload');
        await page.waitForSelector(editorWindow);

        // The window's close box asks as well; saving lets it close.
        await page.click('[data-form="EditForm"] .title button');
        await labels();
        await page.click('.box.question .buttons button:nth-child(1)');
        const file = await downloaded(page.downloads);
        assert.equal(file.name, 'KANJI1.TXT');
        await page.waitForSelector('.ended');
        assert.equal(await page.evaluate(() => soranika.editor.unsaved()), false);
        assert.deepEqual(page.errors, []);
        await page.done();
    });

    it('saves into the visitor\'s chosen folder and the browser keeps the saved set for the next visit',
       async () => {
           const page = await openEditor();
           const set = 'mine\r\nq1\r\na1\r\nc1\r\nc2\r\nc3\r\n1\r\n\r\n\r\n';
           await page.evaluate(async (text) => {
               await soranika.folders.forgetFolder();
               await soranika.folders.choose([new File([text], 'MINE.TXT')]);
           }, set);
           await page.waitForSelector(editorWindow);
           await openSet(page, 'MINE.TXT');
           await fill(page, 'EditForm', 'AnswerEdit', 'a2');
           await click(page, 'EditForm', 'SaveButton');
           const file = await downloaded(page.downloads);
           assert.equal(file.bytes.toString('latin1'), set.replace('a1', 'a2'));
           // The kept copy is written after the download is offered: it follows shortly.
           await page.waitForFunction(async (expected) => {
               const f =
                   (await soranika.folders.keptFolder()).files.find((x) => x.path === 'MINE.TXT');
               return String.fromCharCode(...f.bytes) === expected;
           }, {}, set.replace('a1', 'a2'));
           await page.evaluate(() => soranika.folders.forgetFolder());
           assert.deepEqual(page.errors, []);
           await page.done();
       });

    it('tries a question in the program window beside the editor, and a press brings either in front',
       async () => {
           const page = await openEditor();
           await openSet(page, 'ichinen.txt');
           await click(page, 'EditForm', 'TryButton');
           await page.waitForSelector('[data-form="Form1"].shown');
           assert.equal(
               await textOf(page, 'Form1', 'Memo1'), '「あ」のつぎの ひらがなは どれかな？');
           const front = () => page.evaluate(() => {
               const z = (f) => Number(document.querySelector(`[data-form="${f}"]`).style.zIndex);
               const active = document.querySelector('.window.active');
               return [
                   z('Form1') > z('EditForm') ? 'Form1' : 'EditForm', active && active.dataset.form
               ];
           });
           assert.deepEqual(await front(), ['Form1', 'Form1']);
           await page.click(sel('EditForm', 'Findings'));
           assert.deepEqual(await front(), ['EditForm', 'EditForm']);
           // The editor's window lies over part of the program's now: a press on the part of
           // its title bar that shows.
           const title = await page.$eval('[data-form="Form1"] .title', (e) => {
               const r = e.getBoundingClientRect();
               const y = r.top + r.height / 2;
               for (let x = r.left + 4; x < r.right - 4; x += 4) {
                   const hit = document.elementFromPoint(x, y);
                   if (hit && hit.closest('[data-form]') === e.closest('[data-form]') &&
                       !hit.closest('button'))
                       return [x, y];
               }
               return null;
           });
           assert.ok(title, 'no part of the program window\'s title bar shows');
           await page.mouse.click(...title);
           assert.deepEqual(await front(), ['Form1', 'Form1']);
           await screenshot(page, b, 'editor-trial');
           // Closing the tried program's window leaves the editor.
           await page.click('[data-form="Form1"] .title button');
           await page.waitForFunction(() => !document.querySelector('[data-form="Form1"].shown'));
           assert.equal(await page.$eval('.window.active', (e) => e.dataset.form), 'EditForm');
           assert.equal(await page.$$eval('.ended', (e) => e.length), 0);
           assert.deepEqual(page.errors, []);
           await page.done();
       });

    it('prints the set as a worksheet and then its answers on A4, with its pictures, in the page\'s font',
       async () => {
           const page = await openEditor();
           await openSet(page, 'ichinen.txt');
           // The browser's print dialog stands aside: the sheet as it would print is kept.
           await page.evaluate(() => {
               soranika.editor.printer.print = (win) => {
                   const d = win.document;
                   window.printedSheet = {
                       html: d.documentElement.outerHTML,
                       text: d.body.innerText,
                       pictures: [...d.images].map((i) => [i.src.slice(0, 22), i.naturalWidth]),
                       font: d.fonts.check('12pt SoranikaPGothic', d.body.textContent),
                       // Every slice of the page's font is named in the sheet, as in the page.
                       faces: [[...d.fonts].length, [...document.fonts].length],
                   };
               };
           });
           await click(page, 'EditForm', 'PrintButton');
           await page.waitForFunction(() => window.printedSheet, {timeout: 20000});
           const sheet = await page.evaluate(() => window.printedSheet);
           assert.ok(sheet.font, 'the page\'s font is loaded for every character of the sheet');
           assert.equal(sheet.faces[0], sheet.faces[1], 'the font\'s slices named in the sheet');
           assert.ok(sheet.pictures.length >= 3, `${sheet.pictures.length} pictures`);
           for (const [src, width] of sheet.pictures) {
               assert.equal(src, 'data:image/png;base64,');
               assert.ok(width > 0);
           }

           // Every question of the demo set in order, then every answer in order.
           const lines = linesOf(readFileSync(join(demo, 'ichinen.txt'))).map(sjis);
           const questions = [], answers = [];
           for (let i = 1; i + 7 < lines.length; i += 8) {
               questions.push(lines[i]);
               answers.push(lines[i + 1]);
           }
           const inOrder = (text, wanted, from = 0) => {
               for (const w of wanted) {
                   const at = text.indexOf(w, from);
                   assert.ok(at >= 0, `${w} after ${from} in\n${text}`);
                   from = at + w.length;
               }
               return from;
           };
           const flat = (t) => t.replace(/\s+/g, '');
           const end = inOrder(flat(sheet.text), [flat(lines[0]), ...questions.map(flat)]);
           inOrder(flat(sheet.text), answers.map(flat), end);

           // As the browser prints it: A4 pages, the answers from a page of their own.
           if (b.name === 'chromium') {
               const print = await page.browserContext().newPage();
               await print.setContent(sheet.html, {waitUntil: 'networkidle0'});
               const pdf = join(page.downloads, 'sheet.pdf');
               await print.pdf({path: pdf, preferCSSPageSize: true});
               const info = execFileSync('pdfinfo', [pdf], {encoding: 'utf8'});
               assert.match(info, /\(A4\)/);
               const pages = Number(/Pages:\s+(\d+)/.exec(info)[1]);
               assert.ok(pages >= 2, `${pages} pages`);
               const first = execFileSync('pdftotext', ['-l', '1', pdf, '-'], {encoding: 'utf8'});
               assert.ok(
                   !flat(first).includes(flat(answers[0])), 'the worksheet gives nothing away');
               inOrder(
                   flat(execFileSync('pdftotext', [pdf, '-'], {encoding: 'utf8'})),
                   [flat(lines[0]), ...questions.map(flat), ...answers.map(flat)]);
               await print.close();
           }
           assert.deepEqual(page.errors, []);
           await page.done();
       });

    it('opens from a plain folder too, with downloads', async () => {
        const page = await openEditor('file://' + join(usbDir, 'index.html') + '?editor');
        await openSet(page, 'ichinen.txt');
        await fill(page, 'EditForm', 'TitleEdit', 'かえた だい');
        await click(page, 'EditForm', 'SaveButton');
        const file = await downloaded(page.downloads);
        assert.equal(sjis(linesOf(file.bytes)[0]), 'かえた だい');
        assert.deepEqual(page.errors, []);
        await page.done();
    });
});
