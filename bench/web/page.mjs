// Measures the browser version in headless Chromium on a local server: navigation to the main
// window's first paint, what the page transfers (compressed as a web server would send it), and
// a question set's load and a JPEG attachment's decode inside the page.
// Usage: node bench/web/page.mjs [runs]   (after scripts/web --build)
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { browsers, open, pageDir, start } from '../../tests/web/helpers.mjs';

const runs = Number(process.argv[2] || 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => (n / 1024).toFixed(0) + ' KB';

const parts = {
  program: ['index.html', 'page.css', 'page.js', 'dialog.js', 'soranika.js', 'soranika.wasm', 'soranika.ico'],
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
await session.browser.close();
session.server.close();
console.log(`first paint of the main window: ${median(paints).toFixed(0)} ms (median of ${runs}: ${paints.map((x) => x.toFixed(0)).join(' ')})`);
console.log(`load of ichinen.txt and its first question: ${median(loads).toFixed(1)} ms (includes one turn of the event loop)`);
console.log(`next question with ringo3.jpg decoded into its viewer: ${median(decodes).toFixed(1)} ms`);
process.exit(0);
