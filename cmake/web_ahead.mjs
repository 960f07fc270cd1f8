// Draws the served page's main window ahead of the program (src/app/web/ahead.js): opens the
// built page in headless Chromium, takes the main window as the program first shows it, and
// writes it in front of the page's scripts as globalThis.soranikaAhead = {html, pictures}.
//   html: the window's elements, inert and marked `ahead`, its boxes holding what the program
//     wrote into them, without what only the program and assistive technology read (the names
//     the program finds its controls by, roles, labels, tab stops: the program's own window
//     keeps them) and without the button reaches, which the page works out once a window is
//     shown.
//   pictures: for each canvas in it, in order, where its dots come from: a picture file of the
//     demo folder ({file, start, end}: its bytes in the demo folder's package, which the page
//     fetches anyway), else an image of its own ({image}: a lossless WebP made by ImageMagick,
//     else a PNG, in base64). Each is decoded here and kept only if it gives the canvas's very
//     dots.
// Uses the web tests' puppeteer-core (scripts/setup installs it) and the installed Chromium.
//   node web_ahead.mjs PAGE_DIR CONVERT
import {execFileSync} from 'node:child_process';
import {readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

import {serve} from '../tests/web/serve.mjs';

const [pageDir, convert] = process.argv.slice(2);
if (!pageDir || !convert) {
    console.error('usage: node web_ahead.mjs PAGE_DIR CONVERT');
    process.exit(2);
}
const root = join(dirname(fileURLToPath(import.meta.url)), '..');
let puppeteer;
try {
    puppeteer = createRequire(join(root, 'tests', 'web', 'package.json'))('puppeteer-core');
} catch {
    console.error('web_ahead.mjs: puppeteer-core is not installed in tests/web (scripts/setup)');
    process.exit(1);
}
const chromium = process.env.SORANIKA_CHROMIUM || '/usr/bin/chromium';

// Where each file of the demo folder lies in its package, as the program's script lists them.
const program = readFileSync(join(pageDir, 'soranika.js'), 'utf8');
const inPackage = new Map();
for (const m of program.matchAll(
         /\{\s*"filename"\s*:\s*"([^"]+)"\s*,\s*"start"\s*:\s*(\d+)\s*,\s*"end"\s*:\s*(\d+)/g))
    inPackage.set(m[1], {start: Number(m[2]), end: Number(m[3])});

// In the page: what the other steps there use. The main window (the program's first), and
// whether a picture's bytes decode to a canvas's very dots.
function helpers() {
    const dots = (source, canvas) => {
        const c = document.createElement('canvas');
        c.width = canvas.width;
        c.height = canvas.height;
        const g = c.getContext('2d');
        g.drawImage(source, 0, 0);
        return g.getImageData(0, 0, c.width, c.height).data;
    };
    globalThis.ahead = {
        main: () => document.querySelector('#desktop > .window.shown'),
        async decodesTo(canvas, bytes) {
            const bitmap = await createImageBitmap(new Blob([bytes]));
            if (bitmap.width !== canvas.width || bitmap.height !== canvas.height) return false;
            const a = dots(bitmap, canvas), b = dots(canvas, canvas);
            return a.every((v, i) => v === b[i]);
        },
    };
}

// The window's elements as the page shows them ahead, and for each canvas the demo folder's
// picture file that the browser decodes to the same dots, or its PNG in base64.
async function take() {
    const {main, decodesTo} = globalThis.ahead;
    const copy = main().cloneNode(true);
    copy.classList.add('ahead');
    // What the program wrote into its boxes is their value, which a copy's markup leaves out.
    const boxes = main().querySelectorAll('input, textarea');
    copy.querySelectorAll('input, textarea').forEach((e, i) => {
        const value = boxes[i].value;
        if (e.tagName === 'TEXTAREA')
            e.textContent = value;
        else if (e.type === 'checkbox' || e.type === 'radio')
            e.toggleAttribute('checked', boxes[i].checked);
        else
            e.setAttribute('value', value);
    });
    for (const e of [copy, ...copy.querySelectorAll('*')]) {
        for (const a of [...e.attributes])
            if (/^(data-|aria-|role$|tabindex$)/.test(a.name)) e.removeAttribute(a.name);
        e.style.removeProperty('--reach-up');
        e.style.removeProperty('--reach-down');
    }
    copy.setAttribute('inert', '');
    const files = FS.readdir('/demo')
                      .filter((n) => /\.(bmp|jpe?g|png|gif)$/i.test(n))
                      .map((n) => '/demo/' + n);
    const pictures = [];
    for (const canvas of main().querySelectorAll('canvas')) {
        let picture = {image: canvas.toDataURL('image/png').split(',')[1]};
        for (const file of files) {
            try {
                if (await decodesTo(canvas, FS.readFile(file))) {
                    picture = {file};
                    break;
                }
            } catch { /* not a picture the browser decodes */
            }
        }
        pictures.push(picture);
    }
    return {html: copy.outerHTML, pictures};
}

// Whether an image (base64) decodes to the dots of the main window's canvas number `i`.
function imageDecodesTo(i, image) {
    const {main, decodesTo} = globalThis.ahead;
    return decodesTo(
        main().querySelectorAll('canvas')[i], Uint8Array.from(atob(image), (c) => c.charCodeAt(0)));
}

const server = await serve(pageDir);
const browser = await puppeteer.launch(
    {browser: 'chrome', executablePath: chromium, headless: true, args: ['--no-sandbox']});
try {
    const page = await browser.newPage();
    await page.setViewport({width: 1024, height: 768});
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForFunction(
        () => performance.getEntriesByName('soranika-main-window-fonts').length > 0,
        {timeout: 60000});
    await page.evaluate(helpers);
    const ahead = await page.evaluate(take);
    for (const [i, p] of ahead.pictures.entries()) {
        if (p.file) {
            const at = inPackage.get(p.file);
            if (!at) throw new Error(`${p.file} is not in the demo folder's package`);
            ahead.pictures[i] = {file: p.file, ...at};
            continue;
        }
        const webp = execFileSync(
            convert,
            ['png:-', '-define', 'webp:lossless=true', '-define', 'webp:method=6', 'webp:-'],
            {input: Buffer.from(p.image, 'base64')});
        if (await page.evaluate(imageDecodesTo, i, webp.toString('base64')))
            p.image = webp.toString('base64');
    }
    const scripts = join(pageDir, 'page-scripts.js');
    writeFileSync(
        scripts,
        `globalThis.soranikaAhead = ${JSON.stringify(ahead)};\n` + readFileSync(scripts, 'utf8'));
} finally {
    await browser.close();
    server.close();
}
