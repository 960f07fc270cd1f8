// A teacher's set reaching a class through the page, in each installed browser: a link made by
// the desktop's link code opened at question 1 and found again offline; damaged and cut-off
// links; the page editor's own 「リンクをつくる」; a class page made by scripts/publish that
// starts in the teacher's folder, notices a new publish and works offline; and 「クラスに くばる」,
// whose zip is a class page too.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {after, before, it} from 'node:test';
import {fileURLToPath} from 'node:url';

import {click, eachBrowser, loadByDialog, pageDir, sleep, textOf} from './helpers.mjs';
import {serve} from './serve.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const build = process.env.SORANIKA_BUILD || join(root, 'build');
const makeLink = join(build, 'tests', 'setlink', 'setlink_make_link');
const checker = join(build, 'src', 'check', 'soranika-check');
const mainWindow = '[data-form="Form1"].shown';
// What the main window shows of a run: its title, count, question and choices.
const RUN = ['Edit1', 'Edit2', 'Memo2', 'Memo3', 'Memo4', 'Memo5'];

// A set in plain ASCII (valid code page 932), its first question naming a small document.
const setText = (title) => `${title}\r\n` +
    'q one\r\na one\r\nx1\r\ny1\r\nz1\r\n1\r\nnote.doc\r\n\r\n' +
    'q two\r\na two\r\nx2\r\ny2\r\nz2\r\n2\r\n\r\n\r\n';

function folderWith(files) {
    const folder = mkdtempSync(join(tmpdir(), 'soranika-links-'));
    for (const [name, text] of Object.entries(files)) writeFileSync(join(folder, name), text);
    return folder;
}

const status = (page) => page.$eval('#status', (e) => e.textContent);
const runOf = (page) => Promise.all(RUN.map((n) => textOf(page, 'Form1', n)));
const stop = (server) => {
    server.closeAllConnections();
    return new Promise((resolve) => server.close(resolve));
};

// A page of its own browser context (its own storage and offline copy); downloads go into a
// fresh folder.
async function fresh(session, address) {
    const downloads = mkdtempSync(join(tmpdir(), 'soranika-downloads-'));
    const context = await session.browser.createBrowserContext(
        {downloadBehavior: {policy: 'allow', downloadPath: downloads}});
    const page = await context.newPage();
    await page.setViewport({width: 1024, height: 768});
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(e.message));
    page.downloads = downloads;
    page.done = async () => {
        await context.close();
        rmSync(downloads, {recursive: true, force: true});
    };
    if (address) {
        await page.goto(address);
        await page.waitForSelector(mainWindow, {timeout: 30000});
    }
    return page;
}

// A fresh plain page with every file of a folder copied into its demo folder.
async function pageWith(session, folder) {
    const page = await fresh(session, session.url);
    for (const file of readdirSync(folder))
        await page.evaluate(
            (name, bytes) => FS.writeFile('/demo/' + name, new Uint8Array(bytes)), file,
            [...readFileSync(join(folder, file))]);
    return page;
}

// The state the same set gives when chosen with 「もんだいえらび」 on a plain page.
async function chosenRun(session, folder, name) {
    const page = await pageWith(session, folder);
    await loadByDialog(page, name);
    const run = await runOf(page);
    await page.done();
    return run;
}

// The page's editor: a set of the demo folder opened, and 「リンクをつくる」 pressed.
async function linkInEditor(page, name) {
    await page.click('#editor');
    await page.waitForSelector('[data-form="EditForm"].shown', {timeout: 30000});
    await click(page, 'EditForm', 'OpenButton');
    await page.waitForSelector('.dialog');
    await page.click(`.dialog .file[data-name="${name}"]`);
    await page.click('.dialog .buttons button');
    await page.waitForFunction(() => !document.querySelector('.dialog'));
    await click(page, 'EditForm', 'LinkButton');
}

const workerReady = (page) =>
    page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 30000});

async function downloaded(folder) {
    for (let i = 0; i < 400; i++) {
        const names = readdirSync(folder);
        const done = names.filter((n) => !/\.(part|crdownload)$/.test(n));
        if (done.length && done.length === names.length) return join(folder, done[0]);
        await sleep(50);
    }
    throw new Error('nothing was downloaded');
}

eachBrowser('links', (b, session) => {
    let teacher, link;
    before(() => {
        teacher = folderWith({'link1.txt': setText('linked set'), 'note.doc': 'a note'});
        link = execFileSync(makeLink, [session.url, join(teacher, 'link1.txt')], {
                   encoding: 'utf8'
               }).trim();
    });
    after(() => rmSync(teacher, {recursive: true, force: true}));

    it('opens a link made by the desktop\'s link code at question 1, as 「もんだいえらび」 would, and finds it again offline',
       async () => {
           assert.ok(link.startsWith(session.url + '#'), link);
           const expected = await chosenRun(session, teacher, 'link1.txt');
           assert.equal(expected[0], 'linked set');

           const server = await serve(pageDir);
           const address = `http://127.0.0.1:${server.address().port}/`;
           const page = await fresh(session, address + link.slice(session.url.length));
           await page.waitForFunction(
               () => document.querySelector('[data-form="Form1"] [data-name="Edit1"]').value ===
                   'linked set');
           assert.deepEqual(await runOf(page), expected);
           assert.match(await status(page), /link1\.txt/);
           assert.equal(
               await page.evaluate(() => new TextDecoder().decode(FS.readFile('/demo/note.doc'))),
               'a note');

           // Kept: the plain address finds the set in the page's folder, without a network.
           await workerReady(page);
           await page.waitForFunction(
               () => new Promise((resolve) => {
                   const r = indexedDB.open('soranika', 1);
                   r.onsuccess = () => {
                       const get =
                           r.result.transaction('folders').objectStore('folders').get('links');
                       get.onsuccess = () => resolve(!!get.result);
                   };
               }),
               {timeout: 10000});
           await stop(server);
           await page.goto(address);
           await page.waitForSelector(mainWindow, {timeout: 30000});
           assert.equal(await textOf(page, 'Form1', 'Edit1'), 'ここに　もんだいめいが　でます。');
           await loadByDialog(page, 'link1.txt');
           assert.deepEqual(await runOf(page), expected);
           assert.deepEqual(page.errors, []);
           await page.done();
       });

    for (const [what, damage, said] of [
             ['a damaged link', (f) => f.slice(0, 20) + '!*' + f.slice(22), /こわれて/],
             [
                 'a cut-off link', (f) => f.slice(0, 4 * Math.floor(f.length / 8)),
                                   /とちゅうで きれて/
             ],
             [
                 'a link too long to read', (f) => f.repeat(Math.ceil(70000 / f.length)),
                                            /ながすぎて/
             ],
    ]) {
        it(`opens the demo folder with a message for ${what}`, async () => {
            const fragment = link.slice(link.indexOf('#') + 1);
            const page = await fresh(session, session.url + '#' + damage(fragment));
            await page.waitForFunction(() => document.getElementById('status').textContent !== '');
            assert.match(await status(page), said);
            assert.match(await status(page), /デモの フォルダを ひらきます/);
            assert.equal(await textOf(page, 'Form1', 'Edit1'), 'ここに　もんだいめいが　でます。');
            assert.equal(
                await page.evaluate(() => FS.analyzePath('/demo/link1.txt').exists), false);
            await loadByDialog(page, 'ichinen.txt'); // the demo folder works as ever
            assert.equal(await textOf(page, 'Form1', 'Edit1'), '1ねんせいの おさらい');
            assert.deepEqual(page.errors, []);
            await page.done();
        });
    }

    it('opens a link pasted into the address of an open page', async () => {
        const page = await fresh(session, session.url);
        await page.evaluate((hash) => {
            location.hash = hash;
        }, link.slice(link.indexOf('#')));
        await page.waitForFunction(
            () => document.querySelector('[data-form="Form1"] [data-name="Edit1"]').value ===
                'linked set');
        assert.deepEqual(page.errors, []);
        await page.done();
    });

    it('makes the desktop\'s link in the page editor, with its QR code over the link\'s text and a copy button',
       async () => {
           const page = await pageWith(session, teacher);
           await linkInEditor(page, 'link1.txt');
           assert.equal(await page.$eval('#class-zip', (e) => e.hidden), false);
           await page.waitForSelector('.box.link img.qr');
           await page.waitForFunction(() => document.querySelector('.box.link img.qr').complete);
           const shown = await page.$eval('.box.link', (box) => {
               const img = box.querySelector('img.qr'), text = box.querySelector('textarea');
               return {
                   width: img.naturalWidth,
                   shownWidth: img.getBoundingClientRect().width,
                   link: text.value,
                   under: img.getBoundingClientRect().bottom <= text.getBoundingClientRect().top,
                   copy: box.querySelector('button.copy').textContent,
               };
           });
           assert.ok(shown.width > 96 && shown.shownWidth > 96, `${shown.width} px`);
           assert.ok(shown.under, 'the link\'s text is under the picture');
           assert.equal(shown.copy, 'リンクを コピー');
           assert.equal(shown.link, link, 'the same link as the desktop\'s');
           await page.click('.box.link button.close');
           assert.equal(await page.$('.box.link'), null);
           await page.done();
       });

    it('says a set too large for a link is so, and points to the class page', async () => {
        const page = await fresh(session, session.url);
        // Bytes that do not compress: far over what a link carries.
        await page.evaluate(() => {
            const big = new Uint8Array(200 * 1024);
            for (let at = 0; at < big.length; at += 65536)
                crypto.getRandomValues(big.subarray(at, at + 65536));
            FS.writeFile('/demo/big.doc', big);
            FS.writeFile('/demo/big.txt', 'big\r\nq\r\na\r\nx\r\ny\r\nz\r\n1\r\nbig.doc\r\n\r\n');
        });
        await linkInEditor(page, 'big.txt');
        await page.waitForSelector('.box.link');
        assert.equal(await page.$('.box.link img.qr'), null);
        assert.equal(await page.$('.box.link button.copy'), null);
        assert.match(
            await page.$eval('.box.link .text', (e) => e.textContent),
            /おおきすぎます.*クラスに くばる/s);
        await page.done();
    });

    it('starts a class page in the teacher\'s folder, says when it was published again, and works offline',
       async () => {
           const folder = folderWith({'class1.txt': setText('first version'), 'note.doc': 'n'});
           const out = mkdtempSync(join(tmpdir(), 'soranika-class-'));
           const publish = () => execFileSync(join(root, 'scripts', 'publish'), [folder, out], {
               env: {...process.env, SORANIKA_PAGE: pageDir, SORANIKA_CHECK: checker},
               encoding: 'utf8'
           });
           publish();
           const server = await serve(out);
           const address = `http://127.0.0.1:${server.address().port}/`;
           const page = await fresh(session, address);
           assert.equal(await page.evaluate(() => soranika.folders.homeFolder()), '/class');
           assert.match(await status(page), /の もんだいで はじめます/);
           // No window drawn ahead: the demo folder's would not be the teacher's.
           assert.equal(
               await page.evaluate(
                   () => performance.getEntriesByName('soranika-main-window-ahead').length +
                       document.querySelectorAll('#desktop > .ahead').length),
               0);
           await loadByDialog(page, 'class1.txt');
           assert.equal(await textOf(page, 'Form1', 'Edit1'), 'first version');
           await workerReady(page);

           writeFileSync(join(folder, 'class1.txt'), setText('second version'));
           publish();
           await page.reload();
           await page.waitForSelector(mainWindow, {timeout: 30000});
           assert.match(await status(page), /あたらしく しました/);
           await loadByDialog(page, 'class1.txt');
           assert.equal(await textOf(page, 'Form1', 'Edit1'), 'second version');

           // Without a network: the teacher's folder as last fetched, and nothing said anew.
           await sleep(500); // the new offline copy settles
           await stop(server);
           await page.reload();
           await page.waitForSelector(mainWindow, {timeout: 30000});
           assert.equal(await page.evaluate(() => soranika.folders.homeFolder()), '/class');
           assert.match(await status(page), /の もんだいで はじめます/);
           await loadByDialog(page, 'class1.txt');
           assert.equal(await textOf(page, 'Form1', 'Edit1'), 'second version');
           assert.deepEqual(page.errors, []);
           await page.done();
           rmSync(folder, {recursive: true, force: true});
           rmSync(out, {recursive: true, force: true});
       });

    it('downloads the class page of the folder in use as a zip that serves as a class page',
       async () => {
           const page = await pageWith(session, teacher);
           await page.evaluate(() => FS.writeFile('/demo/old.txt.bak', 'left out'));
           await page.click('#editor');
           await page.waitForSelector('[data-form="EditForm"].shown', {timeout: 30000});
           await page.click('#class-zip');
           const downloads = await downloaded(page.downloads);
           assert.match(downloads, /demo-class\.zip$/);
           const file = join(mkdtempSync(join(tmpdir(), 'soranika-zip-')), 'class.zip');
           writeFileSync(file, readFileSync(downloads));
           await page.waitForFunction(
               () => /ダウンロードしました/.test(
                   document.getElementById('status').textContent));
           await page.done();

           // Its entries, as Python's zipfile reads them, checked whole (CRC included).
           const listed = JSON.parse(execFileSync(
               'python3',
               [
                   '-c', `
import json, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
print(json.dumps([i.filename for i in z.infolist()]))`,
                   file
               ],
               {encoding: 'utf8'}));
           for (const name
                    of ['index.html', 'sw.js', 'class.json', 'soranika.wasm.gz', 'class/link1.txt',
                        'class/note.doc', 'class/ichinen.txt', 'class/mascot.bmp',
                        'fonts/fonts.css'])
               assert.ok(listed.includes(name), `${name} in ${listed.join(' ')}`);
           assert.ok(!listed.some((n) => n.endsWith('.bak')), 'backups stay out');
           assert.ok(
               execFileSync('unzip', ['-l', file], {encoding: 'utf8'}).includes('class.json'));

           const out = mkdtempSync(join(tmpdir(), 'soranika-zip-'));
           execFileSync('unzip', ['-q', file, '-d', out]);
           const list = JSON.parse(readFileSync(join(out, 'class.json'), 'utf8'));
           assert.equal(list.name, 'demo');
           assert.match(readFileSync(join(out, 'sw.js'), 'utf8'), /"class\/link1\.txt"/);
           const server = await serve(out);
           const served = await fresh(session, `http://127.0.0.1:${server.address().port}/`);
           assert.equal(await served.evaluate(() => soranika.folders.homeFolder()), '/class');
           await loadByDialog(served, 'link1.txt');
           assert.equal(await textOf(served, 'Form1', 'Edit1'), 'linked set');
           assert.deepEqual(served.errors, []);
           await served.done();
           await stop(server);
           rmSync(out, {recursive: true, force: true});
           rmSync(dirname(file), {recursive: true, force: true});
       });
});
