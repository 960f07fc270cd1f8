// Writes the served page's first paint into its index.html: the main window as the program
// first shows it, drawn by the page itself ahead of the program (src/app/web/ahead_early.js), and
// all that needs: the style sheets (page.css and the rule of the font's first slice) written in,
// the first slice itself asked for at once (preload), the script that shows it. The window is taken
// from the built page in headless Chromium:
//   its elements, inert and marked `ahead`, its boxes holding what the program wrote into them,
//     without what only the program and assistive technology read (the names the program finds
//     its controls by, roles, labels, tab stops: the program's own window keeps them) and
//     without the button reaches, which the page works out once a window is shown. Their
//     styles are written short (the font family most of them share named once, --f), and each
//     element is checked to get the styles the program's own gets.
//   its pictures: for each canvas, a lossless WebP made by ImageMagick (else a PNG) that the
//     browser decodes to the canvas's very dots, as a file beside (ahead-N.webp), named in
//     front of the script, which loads them from the head (soranikaAhead.pictures, each with
//     the demo folder's file it shows, if any).
// Uses the web tests' puppeteer-core (scripts/setup installs it) and the installed Chromium.
//   node web_ahead.mjs PAGE_DIR CONVERT AHEAD_EARLY_JS
import {execFileSync} from 'node:child_process';
import {readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

import {serve} from '../tests/web/serve.mjs';

import {compactCss} from './web_compact.mjs';

const [pageDir, convert, aheadEarly] = process.argv.slice(2);
if (!pageDir || !convert || !aheadEarly) {
    console.error('usage: node web_ahead.mjs PAGE_DIR CONVERT AHEAD_EARLY_JS');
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

// In the page: what the other steps there use. The main window (the program's first), whether a
// picture's bytes decode to a canvas's very dots, and style text written short.
function helpers() {
    const dots = (source, canvas) => {
        const c = document.createElement('canvas');
        c.width = canvas.width;
        c.height = canvas.height;
        const g = c.getContext('2d');
        g.drawImage(source, 0, 0);
        return g.getImageData(0, 0, c.width, c.height).data;
    };
    // Style text without the spaces around its ':', ';' and ',' (outside quotes) and its last ';',
    // its colours in hex.
    function tight(css) {
        const hex = (...rgb) =>
            '#' + rgb.map((v) => Number(v).toString(16).padStart(2, '0')).join('');
        return css.split(/("[^"]*"|'[^']*')/)
            .map(
                (part, i) =>
                    (i % 2 ?
                         part :
                         part.replace(/\s*([:;,])\s*/g, '$1')
                             .replace(/rgb\((\d+),(\d+),(\d+)\)/g, (m, r, g, b) => hex(r, g, b))))
            .join('')
            .replace(/;$/, '');
    }
    globalThis.ahead = {
        main: () => document.querySelector('#desktop > .window.shown'),
        tight,
        // As the page draws it (ahead_early.js): an image element's decode.
        async decodesTo(canvas, bytes) {
            const image = new Image();
            image.src = URL.createObjectURL(new Blob([bytes]));
            try {
                await image.decode();
            } finally {
                URL.revokeObjectURL(image.src);
            }
            if (image.naturalWidth !== canvas.width || image.naturalHeight !== canvas.height)
                return false;
            const a = dots(image, canvas), b = dots(canvas, canvas);
            return a.every((v, i) => v === b[i]);
        },
    };
}

// The window's elements as the page shows them ahead, and for each canvas its PNG in base64 and
// the demo folder's picture file that the browser decodes to the same dots, if any.
async function take() {
    const {main, decodesTo, tight} = globalThis.ahead;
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
    const all = [copy, ...copy.querySelectorAll('*')];
    for (const e of all) {
        for (const a of [...e.attributes])
            if (/^(data-|aria-|role$|tabindex$)/.test(a.name)) e.removeAttribute(a.name);
        e.style.removeProperty('--reach-up');
        e.style.removeProperty('--reach-down');
    }
    copy.setAttribute('inert', '');
    // `work` on the copy laid out beside the program's window, as it is when it shows.
    const laidOut = (work) => {
        main().after(copy);
        copy.classList.add('drawn');
        try {
            work();
        } finally {
            copy.remove();
            copy.classList.remove('drawn');
        }
    };
    // The styles, short. An element's font and colour go where it inherits the same anyway.
    const inherited =
        ['font-family', 'font-size', 'font-weight', 'font-style', 'line-height', 'color'];
    const computed =
        (e) => [e, ...e.querySelectorAll('*')]
                   .map(
                       (d) =>
                           inherited.map((p) => getComputedStyle(d).getPropertyValue(p)).join('|'))
                   .join('/');
    laidOut(() => {
        for (const e of all.slice(1)) {
            for (const p of ['font', 'color']) {
                if (!e.style.getPropertyValue(p)) continue;
                const before = computed(e), style = e.getAttribute('style');
                e.style.removeProperty(p);
                if (computed(e) !== before) e.setAttribute('style', style);
            }
            if (e.getAttribute('style') === '') e.removeAttribute('style');
        }
    });
    // The font family most elements name, named once.
    const families = new Map();
    for (const e of all)
        if (e.style.fontFamily)
            families.set(e.style.fontFamily, (families.get(e.style.fontFamily) || 0) + 1);
    const [family] = [...families].sort((a, b) => b[1] - a[1])[0] || [];
    for (const e of all) {
        let css = e.getAttribute('style');
        if (css === null) continue;
        if (family) css = css.split(family).join('var(--f)');
        e.setAttribute('style', tight(css));
    }
    if (family) copy.setAttribute('style', copy.getAttribute('style') + ';--f:' + tight(family));
    // Each element of the copy gets what the program's own gets.
    const styles = [...inherited, 'background-color', 'left', 'top', 'width', 'height', 'z-index'];
    laidOut(() => {
        const own = [main(), ...main().querySelectorAll('*')];
        if (own.length !== all.length) throw new Error('the copy has other elements');
        own.forEach((e, i) => {
            const a = getComputedStyle(e), b = getComputedStyle(all[i]);
            for (const p of styles)
                if (a.getPropertyValue(p) !== b.getPropertyValue(p))
                    throw new Error(`${e.tagName} ${i}: ${p} ${a.getPropertyValue(p)} becomes ${
                        b.getPropertyValue(p)} in the copy`);
        });
    });
    const files = FS.readdir('/demo')
                      .filter((n) => /\.(bmp|jpe?g|png|gif)$/i.test(n))
                      .map((n) => '/demo/' + n);
    const pictures = [];
    for (const canvas of main().querySelectorAll('canvas')) {
        const picture = {image: canvas.toDataURL('image/png').split(',')[1]};
        for (const file of files) {
            try {
                if (await decodesTo(canvas, FS.readFile(file))) {
                    picture.file = file;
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

for (const name of readdirSync(pageDir))
    if (/^ahead-\d+\.(webp|png)$/.test(name)) rmSync(join(pageDir, name)); // an earlier build's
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
        const webp = execFileSync(
            convert,
            ['png:-', '-define', 'webp:lossless=true', '-define', 'webp:method=6', 'webp:-'],
            {input: Buffer.from(p.image, 'base64')});
        const png = Buffer.from(p.image, 'base64');
        const kept = (await page.evaluate(imageDecodesTo, i, webp.toString('base64'))) ?
            {bytes: webp, type: 'webp'} :
            {bytes: png, type: 'png'};
        if (kept.type === 'png' && !(await page.evaluate(imageDecodesTo, i, p.image)))
            throw new Error(`no image gives the dots of the main window's canvas ${i}`);
        delete p.image;
        p.src = `ahead-${i}.${kept.type}`;
        writeFileSync(join(pageDir, p.src), kept.bytes);
    }
    writeFileSync(join(pageDir, 'index.html'), firstPaint(ahead));
} finally {
    await browser.close();
    server.close();
}

// index.html with the first paint written in.
function firstPaint(ahead) {
    let html = readFileSync(join(pageDir, 'index.html'), 'utf8');
    const replace = (what, by) => {
        if (!html.includes(what)) throw new Error(`index.html has no ${what}`);
        html = html.replace(what, () => by);
    };
    // The rule of the font's first slice, its address made whole from the page, and the slice
    // asked for at once; the page's style sheet.
    const fonts = compactCss(readFileSync(join(pageDir, 'fonts', 'fonts.css'), 'utf8'))
                      .replace(/url\((['"]?)(?![a-z]+:)/g, 'url($1fonts/');
    const first = /url\((['"]?)([^'")]+)\1\)/.exec(fonts);
    if (!first) throw new Error('fonts/fonts.css names no slice');
    replace(
        '<link rel="stylesheet" href="fonts/fonts.css">',
        `<link rel="preload" href="${first[2]}" as="font" type="font/woff2" crossorigin>\n` +
            `<style>\n${fonts}</style>`);
    // Then the script that loads the slice and the window's pictures and shows the window once
    // they are in (src/app/web/ahead_early.js), the pictures named in front of it; the window in
    // the desktop, and the call that shows it after.
    const pictures = JSON.stringify({pictures: ahead.pictures}).replaceAll('<', '\\u003c');
    replace(
        '<link rel="stylesheet" href="page.css">',
        `<style>\n${readFileSync(join(pageDir, 'page.css'), 'utf8')}</style>\n<script>\n` +
            `globalThis.soranikaAhead = ${pictures};\n${
                readFileSync(aheadEarly, 'utf8')}</script>`);
    const desktop = /<div id="desktop"[^>]*>/.exec(html);
    if (!desktop) throw new Error('index.html has no desktop');
    replace(desktop[0], desktop[0] + ahead.html);
    replace('</main>\n', '</main>\n<script>soranikaAhead.show();</script>\n');
    return html;
}
