// The page's modal boxes: the error box, the question box, and the overlay under every box
// (the file dialog's too) that keeps presses from the windows until it closes.
import {el, scale} from './elements.js';
import {box as fitBox} from './fit.js';

let modalCount = 0;
// Whether a box is open (the program's stack waits for it).
export const boxOpen = () => modalCount > 0;

// A modal box: an overlay keeps presses from the windows until it closes.
export function modal(cls, caption) {
    const overlay = el('div', 'overlay', document.getElementById('screen'));
    overlay.style.zIndex = 50000 + modalCount++;
    const box = el('div', 'box ' + cls, overlay);
    box.setAttribute('role', cls === 'dialog' ? 'dialog' : 'alertdialog');
    box.setAttribute('aria-modal', 'true');
    box.setAttribute('aria-label', caption);
    const title = el('div', 'title', box);
    el('span', '', title).textContent = caption;
    // Over the main window, each further box a little lower and to the right, at the desktop's
    // scale on a large screen, and always whole on the screen with every button (fit.js).
    const n = modalCount - 1, screen = document.getElementById('screen');
    const place = () => {
        const s = scale(), size = {w: box.offsetWidth, h: box.offsetHeight};
        if (!size.w) return;
        const at = fitBox(
            size, {l: (60 + 80 * n) * s, t: (80 + 40 * n) * s},
            {w: screen.clientWidth, h: screen.clientHeight}, s);
        Object.assign(
            box.style, {left: at.l + 'px', top: at.t + 'px', transform: `scale(${at.scale})`});
    };
    const watch = new ResizeObserver(place);
    watch.observe(box);
    watch.observe(screen);
    const close = () => {
        watch.disconnect();
        overlay.remove();
        modalCount--;
    };
    return {overlay, box, close};
}

export function errorBox(caption, text) {
    return new Promise((resolve) => {
        const m = modal('error', caption);
        const body = el('div', 'body', m.box);
        el('div', 'icon', body).textContent = '×';
        el('div', 'text', body).textContent = text;
        const ok = el('button', '', el('div', 'buttons', m.box));
        ok.textContent = 'OK';
        const done = () => {
            m.close();
            resolve();
        };
        ok.addEventListener('click', done);
        m.box.addEventListener('keydown', (e) => {
            if (e.key === 'Enter' || e.key === 'Escape') {
                e.preventDefault();
                done();
            }
        });
        ok.focus();
    });
}

// A question as the desktop's message box asks it, with its buttons in a row: resolves to the
// index of the button pressed; Escape is the last button (the one that cancels).
export function ask(caption, text, labels) {
    return new Promise((resolve) => {
        const m = modal('question', caption);
        const body = el('div', 'body', m.box);
        el('div', 'icon', body).textContent = '?';
        el('div', 'text', body).textContent = text;
        const row = el('div', 'buttons', m.box);
        const done = (i) => {
            m.close();
            resolve(i);
        };
        labels.forEach((label, i) => {
            const b = el('button', '', row);
            b.textContent = label;
            b.addEventListener('click', () => done(i));
        });
        m.box.addEventListener('keydown', (e) => {
            if (e.key === 'Escape') {
                e.preventDefault();
                done(labels.length - 1);
            }
        });
        if (row.firstChild) row.firstChild.focus();
    });
}
