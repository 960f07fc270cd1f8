// The question-set editor on the page: the bar's button that puts the editor or the program on
// the desktop (the address says which, `?editor`, so that a reload keeps it), every saved set
// offered as a download under its own name, the visitor's kept folder brought up to date,
// and the browser's own question before the page is left over unsaved edits. The editor's
// keyboard shortcuts are the program's own (page.js hands it the keys).
import {boxOpen} from './box.js';
import {showLink} from './link_box.js';
import {paint} from './page.js';

// Told of every set saved (the shell keeps the visitor's folder up to date with it).
let savedHook = () => {};
export function onSaved(f) { savedHook = f; }

let editing = false;
const say = (text) => {
    document.getElementById('status').textContent = text;
};
export const unsaved = () =>
    typeof Module !== 'undefined' && !!Module._soranika_unsaved && Module._soranika_unsaved() !== 0;

export const askedFor = () => new URLSearchParams(location.search).has('editor');

// Told by the program whenever it starts the editor or the program.
export function modeChanged(on) {
    editing = on;
    const button = document.getElementById('editor');
    button.textContent = on ? 'ソラニカに もどる' : 'もんだいづくり';
    button.setAttribute('aria-pressed', String(on));
    document.getElementById('class-zip').hidden = !on;
    if (on === askedFor()) return;
    try {
        history.replaceState(null, '', location.pathname + (on ? '?editor' : '') + location.hash);
    } catch (e) { /* an address the browser will not change (some file:// pages): it stays */
    }
}

// The set as the editor wrote it into the page's file system, handed to the visitor.
export function saved(path) {
    const name = path.slice(path.lastIndexOf('/') + 1);
    let bytes;
    try {
        bytes = FS.readFile(path);
    } catch (e) {
        say(name + ' を ダウンロードに できませんでした（' + e + '）。');
        return;
    }
    const blob = new Blob([bytes], {type: 'application/octet-stream'});
    const url = URL.createObjectURL(blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.hidden = true;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    say(name + ' を ほぞんしました。ダウンロードした ファイルを もとの フォルダに いれてね。');
    savedHook(path);
}

// 「いんさつ」: the worksheet the editor laid out (HTML for A4 paper, its pictures as pixels),
// printed through the browser's own print from a frame of its own. Each picture is painted and
// put in as a PNG address; the page's font slices are linked in and loaded for the sheet's text
// before printing, so that it prints in the page's font. A test stands in for printer.print.
export const printer = {
    print: (win) => win.print()
};
const worksheetPictures = [];
export function worksheetPicture(index, pixels, w, h) {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    paint(canvas, pixels, w, h);
    worksheetPictures[index] = canvas.toDataURL('image/png');
}
export function printWorksheet(html) {
    const sheet = new DOMParser().parseFromString(html, 'text/html');
    for (const img of sheet.querySelectorAll('img')) {
        const at = /^picture:(\d+)$/.exec(img.getAttribute('src') || '');
        if (at) img.src = worksheetPictures[Number(at[1])] || '';
    }
    worksheetPictures.length = 0;
    const fonts = sheet.createElement('link');
    fonts.rel = 'stylesheet';
    fonts.href = new URL('fonts/fonts.css', document.baseURI).href;
    sheet.head.prepend(fonts);
    // The rules of the slices after the first, which the page added as it started.
    const more = document.getElementById('soranika-more-fonts');
    if (more) sheet.head.prepend(sheet.importNode(more, true));

    document.getElementById('worksheet')?.remove();
    const frame = document.createElement('iframe');
    frame.id = 'worksheet';
    frame.title = sheet.title;
    frame.setAttribute('aria-hidden', 'true');
    frame.tabIndex = -1;
    Object.assign(frame.style, {
        position: 'fixed',
        left: '-10000px',
        top: '0',
        width: '210mm',
        height: '297mm',
        border: '0',
    });
    frame.addEventListener('load', async () => {
        const win = frame.contentWindow;
        try {
            await win.document.fonts.load('12pt SoranikaPGothic', win.document.body.textContent);
            await win.document.fonts.ready;
        } catch (e) { /* a font that will not load: the sheet prints in the fallback */
        }
        printer.print(win);
    }, {once: true});
    frame.srcdoc = '<!doctype html>' + sheet.documentElement.outerHTML;
    document.body.appendChild(frame);
}

// Pictures (web/picture_codec.cpp): the browser decodes and writes JPEG. A result (pixels as
// bytes B, G, R, A; a JPEG; or why not) waits here until the program takes it.
let result = null;
export function takeResult() {
    const taken = result;
    result = null;
    return taken;
}

function canvasOf(width, height) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    return canvas;
}

// Swaps red and blue: RGBA bytes to the program's B, G, R, A, and back.
function swapped(from, to, opaque) {
    for (let i = 0; i < from.length; i += 4) {
        to[i] = from[i + 2];
        to[i + 1] = from[i + 1];
        to[i + 2] = from[i];
        to[i + 3] = opaque ? 255 : from[i + 3];
    }
    return to;
}

const failed = (e) => {
    result = String(e && e.message ? e.message : e);
    return 0;
};

// The picture's size; 0 by 0 when the browser cannot read it.
export async function decodePicture(bytes, type) {
    try {
        const bitmap = await createImageBitmap(
            new Blob([bytes], {type}), {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
        const {width, height} = bitmap;
        const context = canvasOf(width, height).getContext('2d', {willReadFrequently: true});
        context.drawImage(bitmap, 0, 0);
        bitmap.close();
        const rgba = context.getImageData(0, 0, width, height).data;
        result = swapped(rgba, new Uint8Array(rgba.length), false);
        return {width, height};
    } catch (e) {
        failed(e);
        return {width: 0, height: 0};
    }
}

// The JPEG's length (quality 90), or 0.
export async function encodeJpeg(argb, width, height) {
    try {
        const canvas = canvasOf(width, height);
        const image = new ImageData(width, height);
        swapped(argb, image.data, true);
        canvas.getContext('2d').putImageData(image, 0, 0);
        const blob = await new Promise((done) => canvas.toBlob(done, 'image/jpeg', 0.9));
        result = new Uint8Array(await blob.arrayBuffer());
        return result.length;
    } catch (e) {
        return failed(e);
    }
}

// The address links begin with: the page's own, without its query or fragment (a page opened
// from a plain folder has no origin of its own, so its whole file address).
export const pageAddress = () => location.href.replace(/[?#].*$/, '');

// 「リンクをつくる」's box (link_box.js).
export {showLink};

export function setUp() {
    document.getElementById('editor').addEventListener('click', () => {
        if (!Module.calledRun) return;
        // A box's wait holds the stack: nothing may start anew under it.
        if (boxOpen()) {
            say('ひらいている まどを とじてから おしてね。');
            return;
        }
        Module._soranika_switch(editing ? 0 : 1);
    });
    window.addEventListener('beforeunload', (e) => {
        if (!unsaved()) return;
        e.preventDefault();
        e.returnValue = '';
    });
}
