// The main window drawn ahead of the program. The build (cmake/web_ahead.mjs) takes the main
// window as the program first shows it, in this very page, and writes it in front of the page's
// scripts (globalThis.soranikaAhead): its elements, and for each of its pictures either the place
// of a picture file in the demo folder's package or an image of its own, each of which the
// browser decodes to the program's very dots (the build checks it). Shown once the page's first
// font slice, those pictures and the files earlier links brought are in, it stands in for the
// main window until the program shows its own, in the same place (page.js showAhead). It takes
// no taps (inert); a tap says in the bar that the program is still getting ready. A start it
// cannot stand for (the editor asked for in the address, a class page's own folder, a link that
// brought a picture file of the same name) does without it.
import * as page from './page.js';

const notYet = 'じゅんび しています。すこし まってね。';

// Draws a picture into its canvas: from the demo folder's package (the bytes of its file, from
// `start` to `end`) or from an image of its own (`image`, a lossless WebP or a PNG in base64).
async function draw(canvas, picture, demoFolder) {
    const blob = new Blob(
        [picture.image ? Uint8Array.from(atob(picture.image), (c) => c.charCodeAt(0)) :
                         (await demoFolder).slice(picture.start, picture.end)]);
    const bitmap = await createImageBitmap(blob);
    canvas.getContext('2d').drawImage(bitmap, 0, 0);
    bitmap.close();
}

// `kept`: a promise of the files earlier links brought into the demo folder.
export function show(kept) {
    const ahead = globalThis.soranikaAhead, early = globalThis.soranikaEarly;
    if (!ahead || !early) return;
    const desktop = document.getElementById('desktop');
    desktop.insertAdjacentHTML('afterbegin', ahead.html);
    const win = desktop.firstElementChild;
    page.showAhead(win);         // scaled as the main window will be, not yet visible (page.css)
    win.getBoundingClientRect(); // laid out: its text asks for the font's slices
    const canvases = win.querySelectorAll('canvas');
    const pictures = ahead.pictures.map((p, i) => draw(canvases[i], p, early.demoFolder));
    const status = document.getElementById('status');
    const tapped = () => {
        if (win.isConnected) status.textContent = notYet;
    };
    desktop.addEventListener('pointerdown', tapped);
    addEventListener('soranika-main-window', () => {
        desktop.removeEventListener('pointerdown', tapped);
        if (status.textContent === notYet) status.textContent = '';
    }, {once: true});
    Promise.all([kept, document.fonts.ready, ...pictures])
        .then(([files]) => {
            const replaced = new Set(files.map((f) => '/demo/' + String(f.path).toLowerCase()));
            if (ahead.pictures.some((p) => p.file && replaced.has(p.file.toLowerCase()))) {
                page.dropAhead();
            } else if (win.isConnected) {
                win.classList.add('drawn');
                requestAnimationFrame(() => performance.mark('soranika-main-window-ahead'));
            }
        })
        .catch((e) => {
            console.warn('the main window is not drawn ahead: ' + e);
            page.dropAhead();
        });
}

export const drop = () => page.dropAhead();
