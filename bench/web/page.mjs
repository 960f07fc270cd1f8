// Measures the browser version in headless Chromium on a local server: navigation to the main
// window's first paint (drawn ahead of the program, and the program's own), what the page
// transfers (compressed as a web server would send it), and a question set's load and a JPEG
// attachment's decode inside the page, a link that carries a 50-question set opened to its first
// question (the link made by the desktop's link code, tests/setlink's setlink_make_link, when the
// desktop build is there), the heaviest metafile sample drawn by the page's player, warm, in a
// picture box and whole (the desktop's figure is bench_wmf's, in the picture box); then the
// offline copy: what the service worker keeps, first paint from its cache with the server gone,
// and the size of the form that opens from a plain folder. Then a school Chromebook's first
// visit: a fresh profile, the CPU slowed four times and the network to 1.6 Mbps down with 150 ms
// latency, from a server that compresses nothing: when the main window is readable in its own
// font, what crossed the network by then (and for a class of thirty), and the desktop program's
// first paint and its drawing of the same metafile measured in the same run
// (scripts/bench-startup and bench_wmf, when the desktop build is there, or BUILD names it).
// Last, each goal of the first visit, the offline copy and the metafile player against its
// figure.
// Usage: node bench/web/page.mjs [runs] [first-visit runs]   (after scripts/web --build)
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';

import {firstVisit} from '../../tests/web/first_visit.mjs';
import {browsers, open, pageDir, start, usbDir} from '../../tests/web/helpers.mjs';

const runs = Number(process.argv[2] || 5);
const visits = Number(process.argv[3] || 3);
const testdata = process.env.SORANIKA_TESTDATA ||
    join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..', 'shared', 'testdata');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => (n / 1024).toFixed(0) + ' KB';

// What the service worker keeps, the whole offline copy: every file its list names, as a plain
// server sends it and as a compressing one would.
const kept = readFileSync(join(pageDir, 'sw.js'), 'utf8')
                 .match(/const FILES = \[(.*)\];/)[1]
                 .split(',')
                 .map((f) => f.trim().slice(1, -1))
                 .filter((f) => f !== './');
const partOf = (f) =>
    (f.startsWith('fonts/')            ? 'font' :
         f.startsWith('soranika.data') ? 'demo folder' :
                                         'program');
const sizes = {};
let keptRaw = 0, keptGz = 0;
for (const f of kept) {
    const bytes = readFileSync(join(pageDir, f));
    const gz = f.endsWith('.gz') ? bytes.length : gzipSync(bytes, {level: 9}).length;
    const part = (sizes[partOf(f)] ||= {raw: 0, gz: 0});
    part.raw += bytes.length;
    part.gz += gz;
    keptRaw += bytes.length;
    keptGz += gz;
}
for (const [part, {raw, gz}] of Object.entries(sizes))
    console.log(`${part}: ${kb(raw)} (${kb(gz)} compressed)`);
console.log(`offline copy (${kept.length} files): ${kb(keptRaw)} (${kb(keptGz)} compressed)`);
let usbRaw = 0;
for (const f of readdirSync(usbDir, {recursive: true}))
    if (statSync(join(usbDir, f)).isFile()) usbRaw += statSync(join(usbDir, f)).size;
console.log(`plain-folder form: ${kb(usbRaw)}, of it soranika.js ${
    kb(statSync(join(usbDir, 'soranika.js')).size)}`);

// The desktop build: its link code, and its first paint.
const desktopBuild = process.env.BUILD || join(pageDir, '..', '..', 'build');
const session = await start(browsers[0]);
// When the main window first showed (drawn ahead of the program, or the program's own), and
// when the program's own did.
const paintsOf = (page) => page.evaluate(() => {
    const at = (name) => performance.getEntriesByName(name)[0]?.startTime ?? Infinity;
    const own = at('soranika-main-window');
    return {first: Math.min(at('soranika-main-window-ahead'), own), own};
});
const paints = [], ownPaints = [], loads = [], decodes = [];
for (let i = 0; i < runs; i++) {
    const page = await open(session);
    await page.waitForFunction(
        () => performance.getEntriesByName('soranika-main-window').length > 0);
    const {first, own} = await paintsOf(page);
    paints.push(first);
    ownPaints.push(own);
    // The load and the decode, timed around the page's own handlers.
    const times = await page.evaluate(() => {
        const button = (form, name) =>
            document.querySelector(`[data-form="${form}"] [data-name="${name}"]`);
        const t0 = performance.now();
        const p = soranika.page.openDialog;
        soranika.page.openDialog = () => Promise.resolve('/demo/ichinen.txt');
        button('Form1', 'Button4').click();
        return new Promise((resolve) => setTimeout(() => {
                               const load = performance.now() - t0;
                               soranika.page.openDialog = p;
                               const t1 = performance.now();
                               button('Form1', 'Button1').click(); // question 2 shows ringo3.jpg
                               button('Form4', 'Button1').click();
                               const t2 = performance.now();
                               button('Form1', 'Button1').click();
                               resolve({load, decode: performance.now() - t2, reveal: t2 - t1});
                           }, 0));
    });
    loads.push(times.load);
    decodes.push(times.decode);
    // The visit's work after its first paint (the rest of the font, the offline copy written)
    // done before the next visit starts, as the desktop's runs follow each other: else the next
    // first paint shares the cores with it.
    await page.evaluate(
        () => Promise.race(
            [navigator.serviceWorker.ready, new Promise((r) => setTimeout(r, 30000))]));
    await page.close();
}
// A link to a 50-question set, from navigation to its first question on the screen, beside the
// page's own first paint.
const makeLink = join(desktopBuild, 'tests', 'setlink', 'setlink_make_link');
const linkOpens = [];
if (existsSync(makeLink)) {
    const folder = mkdtempSync(join(tmpdir(), 'soranika-link-bench-'));
    let set = 'fifty\r\n';
    for (let i = 1; i <= 50; i++)
        set += `question ${i}: ${i} + ${i * 7} = ?\r\n${i * 8}\r\n${i * 8 - 1}\r\n${i * 8}\r\n${
            i * 8 + 1}\r\n2\r\n\r\n\r\n`;
    writeFileSync(join(folder, 'fifty.txt'), set);
    const link =
        execFileSync(makeLink, [session.url, join(folder, 'fifty.txt')], {encoding: 'utf8'}).trim();
    rmSync(folder, {recursive: true, force: true});
    for (let i = 0; i < runs; i++) {
        const page = await session.browser.newPage();
        await page.setViewport({width: 1024, height: 768});
        await page.goto(link);
        linkOpens.push(await page
                           .waitForFunction(() => {
                               const e = document.querySelector(
                                   '[data-form="Form1"] [data-name="Edit1"]');
                               return e && e.value === 'fifty' && performance.now();
                           })
                           .then((h) => h.jsonValue()));
        await page.close();
    }
}
// First visits, each in a fresh profile under the school network's conditions.
const firsts = [];
for (let i = 0; i < visits; i++)
    firsts.push(await firstVisit(session, {cpu: 4, kbps: 1600, latency: 150}));
// The heaviest metafile sample (region clips around most of its drawings) in the 369 x 249
// picture box, the size bench_wmf draws it at on the desktop, and whole. Both sides are timed
// warm: bench_wmf's figure is the mean of many decodes, and the page's first decodes run while
// the browser still compiles the program and its scripts, so the page decodes it for two
// seconds first; that first decode, cold, is printed too.
const heavy =
    readFileSync(join(testdata, 'emf', 'libuemf', 'test_libuemf_ref30.emf')).toString('base64');
const metafiles = {
    box: [],
    whole: [],
    cold: 0
};
{
    const page = await open(session);
    await page.waitForFunction(
        () => performance.getEntriesByName('soranika-main-window').length > 0);
    await page.evaluate((base64) => {
        FS.writeFile('/tmp/heavy.emf', Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
    }, heavy);
    const decode = (width, height) => page.evaluate((width, height) => {
        const t = performance.now();
        _soranika_decode_picture(allocateUTF8('/tmp/heavy.emf'), 3, width, height);
        return performance.now() - t;
    }, width, height);
    metafiles.cold = await decode(369, 249);
    for (const start = Date.now(); Date.now() - start < 2000;) {
        await decode(369, 249);
        await decode(0, 0);
    }
    for (let i = 0; i < runs; i++) {
        metafiles.box.push(await decode(369, 249));
        metafiles.whole.push(await decode(0, 0));
    }
    await page.close();
}
// The installed copy: the worker keeps the page, the server goes, the page starts from the cache.
const cachedPaints = [];
{
    const page = await open(session);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 30000});
    session.server.closeAllConnections();
    await new Promise((resolve) => session.server.close(resolve));
    for (let i = 0; i < runs; i++) {
        await page.reload();
        await page.waitForFunction(
            () => performance.getEntriesByName('soranika-main-window-fonts').length > 0,
            {timeout: 30000});
        cachedPaints.push((await paintsOf(page)).first);
        // The start's work after its first paint (every slice of the font) done before the
        // next start, as above.
        await page.evaluate(
            () => Promise.all([...document.fonts]
                                  .filter((f) => f.family === 'SoranikaPGothic')
                                  .map((f) => f.load().catch(() => null))));
    }
    await page.close();
}
await session.browser.close();
const byShown = [...firsts].sort((a, b) => a.settled - b.settled)[Math.floor(firsts.length / 2)];
// The desktop program's first paint on this machine now, beside the page's.
let desktop = null;
if (existsSync(join(desktopBuild, 'bench', 'startup', 'startup_soranika'))) {
    const out = execFileSync(
        join(pageDir, '..', '..', 'scripts', 'bench-startup'), [String(runs)], {encoding: 'utf8'});
    desktop = Number(out.match(/ソラニカ ([\d.]+) ms/)[1]);
}
// The desktop's CPU time for the same metafile (bench_wmf), measured now beside the page's.
let desktopMetafile = null;
const benchWmf = join(desktopBuild, 'bench', 'media', 'bench_wmf');
if (existsSync(benchWmf)) {
    const out = execFileSync(
        benchWmf, ['--benchmark_filter=heaviest', '--benchmark_format=json'],
        {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore']});
    desktopMetafile = JSON.parse(out).benchmarks[0].cpu_time;
}
console.log(`first paint of the main window: ${median(paints).toFixed(0)} ms (median of ${runs}: ${
    paints.map((x) => x.toFixed(0)).join(' ')}); the program's own window ${
    median(ownPaints).toFixed(0)} ms`);
if (linkOpens.length)
    console.log(`a link to a 50-question set, navigation to its first question: ${
        median(linkOpens).toFixed(
            0)} ms (median of ${runs}; the page's first paint ${median(paints).toFixed(0)} ms)`);
else
    console.log(`no link opened: ${makeLink} is not built`);
console.log(`load of ichinen.txt and its first question: ${
    median(loads).toFixed(1)} ms (includes one turn of the event loop)`);
console.log(
    `next question with ringo3.jpg decoded into its viewer: ${median(decodes).toFixed(1)} ms`);
if (desktop)
    console.log(`desktop program's first paint, same run: ${desktop.toFixed(0)} ms; the page's is ${
        (median(paints) / desktop).toFixed(2)}×`);
console.log(`first visit (CPU 4× slower, 1.6 Mbps, 150 ms, no compression), median of ${
    visits}: main window shown ${byShown.shown.toFixed(0)} ms, readable with its fonts ${
    byShown.settled.toFixed(0)} ms (all: ${firsts.map((f) => f.settled.toFixed(0)).join(' ')}); ${
    kb(byShown.bytesSettled)} over the network by then, ${
    kb(byShown.bytesShown)} before the main window`);
console.log(
    `  before the main window: ${byShown.files.map((f) => `${f.name} ${kb(f.bytes)}`).join(', ')}`);
console.log(`a class of thirty until every child has the main window readable: ${
    (30 * byShown.bytesSettled / 1e6).toFixed(1)} MB`);
const times = (xs) =>
    `${median(xs).toFixed(1)} ms (median of ${runs}: ${xs.map((x) => x.toFixed(1)).join(' ')})`;
console.log(`test_libuemf_ref30.emf drawn in the page in the 369 x 249 picture box: ${
    times(metafiles.box)}; the first time, cold: ${metafiles.cold.toFixed(0)} ms`);
console.log(
    `test_libuemf_ref30.emf drawn whole (1122 x 794) in the page: ${times(metafiles.whole)}`);
console.log(`first paint from the offline copy, no server: ${
    median(cachedPaints).toFixed(0)} ms (median of ${runs}: ${
    cachedPaints.map((x) => x.toFixed(0)).join(' ')})`);
if (desktopMetafile)
    console.log(`the same drawn by the desktop program in the picture box, same run: ${
        desktopMetafile.toFixed(1)} ms CPU (bench_wmf)`);

// The goals, each against its figure of this run (MB: a million bytes, as the goals count them).
const MB = 1000 * 1000;
const goals = [
    [
        'the main window readable with its fonts on the school network', byShown.settled / 1000, 6,
        's'
    ],
    ['bytes over that network until then', byShown.bytesSettled / MB, 1.0, ' MB'],
    [
        'first paint unthrottled against the desktop program\'s',
        desktop && median(paints) / desktop, 2, '×'
    ],
    [
        'a class of thirty until every child has the main window', 30 * byShown.bytesSettled / MB,
        30, ' MB'
    ],
    ['the whole offline copy as a plain server sends it', keptRaw / MB, 4, ' MB'],
    [
        'test_libuemf_ref30.emf in the picture box in the page against the desktop\'s CPU time',
        desktopMetafile && median(metafiles.box) / desktopMetafile, 3, '×'
    ],
];
for (const [what, value, most, unit] of goals) {
    const figure = value === null ?
        'not measured (no desktop build)' :
        `${value.toFixed(2)}${unit} (at most ${most}${unit}): ${value <= most ? 'met' : 'NOT met'}`;
    console.log(`goal: ${what}: ${figure}`);
}
process.exit(0);
