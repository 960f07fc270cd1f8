// Measures the browser version in headless Chromium on a local server: navigation to the main
// window's first paint, what the page transfers (compressed as a web server would send it), and
// a question set's load and a JPEG attachment's decode inside the page; then the offline copy:
// what the service worker keeps, first paint from its cache with the server gone, and the size
// of the form that opens from a plain folder.
// Usage: node bench/web/page.mjs [runs]   (after scripts/web --build)
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { browsers, open, pageDir, start, usbDir } from '../../tests/web/helpers.mjs';

const runs = Number(process.argv[2] || 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => (n / 1024).toFixed(0) + ' KB';

const parts = {
  program: ['index.html', 'page.css', 'page.js', 'dialog.js', 'folders.js', 'help.js', 'editor.js', 'sw.js', 'manifest.webmanifest',
    'soranika.js', 'soranika.wasm', 'soranika.ico', 'icon-192.png', 'icon-512.png'],
  'demo folder': ['soranika.data'],
  font: ['ipagp.ttf'],
};
for (const [part, files] of Object.entries(parts)) {
  let raw = 0, gz = 0;
  for (const f of files) {
    const bytes = readFileSync(join(pageDir, f));
    raw += bytes.length;
    gz += gzipSync(bytes, { level: 9 }).length;
  }
  console.log(`${part}: ${kb(raw)} (${kb(gz)} compressed)`);
}

// What the service worker keeps: every file its list names.
const kept = readFileSync(join(pageDir, 'sw.js'), 'utf8').match(/const FILES = \[(.*)\];/)[1]
  .split(',').map((f) => f.trim().slice(1, -1)).filter((f) => f !== './');
let keptRaw = 0, keptGz = 0;
for (const f of kept) {
  const bytes = readFileSync(join(pageDir, f));
  keptRaw += bytes.length;
  keptGz += gzipSync(bytes, { level: 9 }).length;
}
console.log(`offline copy (${kept.length} files): ${kb(keptRaw)} (${kb(keptGz)} compressed)`);
let usbRaw = 0;
for (const f of readdirSync(usbDir)) usbRaw += statSync(join(usbDir, f)).size;
console.log(`plain-folder form: ${kb(usbRaw)}, of it soranika.js ${kb(statSync(join(usbDir, 'soranika.js')).size)}`);

const session = await start(browsers[0]);
const paints = [], loads = [], decodes = [];
for (let i = 0; i < runs; i++) {
  const page = await open(session);
  await page.waitForFunction(() => performance.getEntriesByName('soranika-main-window').length > 0);
  paints.push(await page.evaluate(() => performance.getEntriesByName('soranika-main-window')[0].startTime));
  // The load and the decode, timed around the page's own handlers.
  const times = await page.evaluate(() => {
    const button = (form, name) => document.querySelector(`[data-form="${form}"] [data-name="${name}"]`);
    const t0 = performance.now();
    const p = SoranikaDialog.open;
    SoranikaDialog.open = () => Promise.resolve('/demo/ichinen.txt');
    button('Form1', 'Button4').click();
    return new Promise((resolve) => setTimeout(() => {
      const load = performance.now() - t0;
      SoranikaDialog.open = p;
      const t1 = performance.now();
      button('Form1', 'Button1').click(); // question 2 shows ringo3.jpg
      button('Form4', 'Button1').click();
      const t2 = performance.now();
      button('Form1', 'Button1').click();
      resolve({ load, decode: performance.now() - t2, reveal: t2 - t1 });
    }, 0));
  });
  loads.push(times.load);
  decodes.push(times.decode);
  await page.close();
}
// The installed copy: the worker keeps the page, the server goes, the page starts from the cache.
const cachedPaints = [];
{
  const page = await open(session);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
  session.server.closeAllConnections();
  await new Promise((resolve) => session.server.close(resolve));
  for (let i = 0; i < runs; i++) {
    await page.reload();
    await page.waitForFunction(() => performance.getEntriesByName('soranika-main-window').length > 0, { timeout: 30000 });
    cachedPaints.push(await page.evaluate(() => performance.getEntriesByName('soranika-main-window')[0].startTime));
  }
  await page.close();
}
await session.browser.close();
console.log(`first paint of the main window: ${median(paints).toFixed(0)} ms (median of ${runs}: ${paints.map((x) => x.toFixed(0)).join(' ')})`);
console.log(`load of ichinen.txt and its first question: ${median(loads).toFixed(1)} ms (includes one turn of the event loop)`);
console.log(`next question with ringo3.jpg decoded into its viewer: ${median(decodes).toFixed(1)} ms`);
console.log(`first paint from the offline copy, no server: ${median(cachedPaints).toFixed(0)} ms (median of ${runs}: ${cachedPaints.map((x) => x.toFixed(0)).join(' ')})`);
process.exit(0);
