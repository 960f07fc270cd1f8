// The page side of the toolkit's page backend: it makes and changes the HTML elements the C++
// peers ask for and passes the user's presses, clicks, keys and the timers' ticks back through
// the program's exports. It keeps no value the program reads back.
import {ask, boxOpen, errorBox} from './box.js';
import {open as openDialog} from './dialog.js';
import {call, desktop, el, scale, withString} from './elements.js';
import * as fitting from './fit.js';

// The boxes are the page backend's too.
export {ask, boxOpen, errorBox, openDialog};

const forms = new Map(), controls = new Map(), timers = new Map();

// The desktop is scaled as a whole so that the main window (the first made since the start)
// fills the screen, keeping every position; each window is shown at the place it wants (its
// designed place, or where it was dragged) or, where that lies off the screen, moved onto it
// the least it must (fit.js). Recomputed whenever the screen changes size or turns.
const placed = new Map(); // window element → the place it wants, in desktop pixels
let view = {w: 640, h: 480};
function showAt(win, box) {
    const at = fitting.place(box, view);
    win.style.left = at.l + 'px';
    win.style.top = at.t + 'px';
    if (box.shrinks) Object.assign(win.style, {width: at.w + 'px', height: at.h + 'px'});
}
export function fit() {
    const screen = document.getElementById('screen');
    const size = {w: screen.clientWidth, h: screen.clientHeight};
    const main = forms.values().next().value;
    const designed = main ? main.designed : ahead && designedBox(ahead);
    const s = designed ? fitting.scale(designed, size) : 1;
    view = {w: size.w / s, h: size.h / s};
    const d = desktop();
    d.style.width = view.w + 'px';
    d.style.height = view.h + 'px';
    d.style.transform = `scale(${s})`;
    d.dataset.scale = s;
    for (const [win, box] of placed) {
        if (win.isConnected)
            showAt(win, box);
        else
            placed.delete(win);
    }
    reachButtons();
}

// The main window drawn ahead of the program (ahead.js): until the program shows its own, the
// desktop is scaled for it as for the main window. Taken away when the program shows its main
// window, in the same frame, or when the program cannot start.
let ahead = null;
export function showAhead(win) {
    ahead = win;
    fit();
}
export function dropAhead() {
    ahead?.remove();
    ahead = null;
}

// A button that the scale leaves lower than a finger takes taps a little above and below its
// drawing (fit.js reach; the reach is drawn by page.css as nothing). Worked out once the frame
// that shows a window has been painted, for every window at once, reading every room before
// writing any reach: taps come after the paint, and the window appears sooner.
const designedBox = (e) => ({
    l: parseFloat(e.style.left),
    t: parseFloat(e.style.top),
    w: parseFloat(e.style.width),
    h: parseFloat(e.style.height),
});
let reachPending = false;
function reachButtons() {
    if (reachPending) return;
    reachPending = true;
    requestAnimationFrame(
        () => setTimeout(() => {
            reachPending = false;
            const s = scale();
            const reaches = [
                ...desktop().querySelectorAll('.window.shown button.control.button')
            ].map((b) => {
                const others = [...b.parentElement.children]
                                   .filter((e) => e !== b && e.classList.contains('control'))
                                   .map(designedBox);
                return [b, fitting.reach(designedBox(b), others, b.parentElement.clientHeight, s)];
            });
            for (const [b, r] of reaches) {
                b.style.setProperty('--reach-up', r.up + 'px');
                b.style.setProperty('--reach-down', r.down + 'px');
            }
        }));
}

// A window follows a finger or the mouse on its title bar, and stays on the screen.
export function dragByTitle(title, win, box) {
    placed.set(win, box);
    showAt(win, box);
    title.addEventListener('pointerdown', (e) => {
        if (e.target.tagName === 'BUTTON') return;
        const x0 = e.clientX, y0 = e.clientY;
        const l0 = parseFloat(win.style.left), t0 = parseFloat(win.style.top);
        title.setPointerCapture(e.pointerId);
        const move = (m) => {
            box.l = l0 + (m.clientX - x0) / scale();
            box.t = t0 + (m.clientY - y0) / scale();
            showAt(win, box);
        };
        const up = () => {
            title.removeEventListener('pointermove', move);
            title.removeEventListener('pointerup', up);
            const at = fitting.place(box, view); // it stays where it was let go
            box.l = at.l;
            box.t = at.t;
        };
        title.addEventListener('pointermove', move);
        title.addEventListener('pointerup', up);
    });
}

export function createForm(id, name, caption, l, t, w, h, color, font) {
    const box = {l, t, w, h};
    const f = frame({
        cls: 'window',
        caption,
        box,
        client: 'client',
        onClose: () => call('soranika_close', id),
        // A press anywhere into a window activates it before the press does anything else.
        onPress: () => call('soranika_pressed', id),
    });
    f.win.dataset.form = name;
    Object.assign(
        f.client.style, {width: (w - 8) + 'px', height: (h - 27) + 'px', background: color, font});
    f.client.style.setProperty('--face', color); // what a group box's caption is drawn on
    forms.set(id, {...f, box, name, designed: {l, t, w, h}});
    if (forms.size === 1) fit(); // the main window sets the scale; the others are placed by it
    dragByTitle(f.title, f.win, box);
}

export function showForm(id, visible) {
    const f = forms.get(id);
    f.win.classList.toggle('shown', visible);
    if (visible) reachButtons();
    if (visible && forms.keys().next().value === id &&
        !performance.getEntriesByName('soranika-main-window').length) {
        dropAhead();
        requestAnimationFrame(() => {
            performance.mark('soranika-main-window');
            dispatchEvent(new Event('soranika-main-window'));
        });
    }
}

export function stackForms(ids, active) {
    ids.split(',').filter(Boolean).forEach((id, i) => {
        forms.get(Number(id)).win.style.zIndex = 10 + i;
    });
    for (const [id, f] of forms) f.win.classList.toggle('active', id === active);
    // One window of the page looks active: the program's takes it from the help viewer's.
    if (active)
        for (const w of document.querySelectorAll('#desktop .window.help'))
            w.classList.remove('active');
}

// A key chord goes to the program's active window, whose shortcuts may press a button (the
// program decides); one it takes does nothing else, so F5 and Ctrl+S no longer reload or save
// the page. Keys are the virtual-key codes: letters as capitals, digits, F1 on from 0x70.
// Command counts as Ctrl. A text box keeps its own undo and redo, as on the desktop.
export function keyChord(e) {
    if (boxOpen()) return;
    const active = [...forms].find(([, f]) => f.win.classList.contains('active'));
    if (!active) return;
    const fkey = /^F([1-9]|1[0-2])$/.exec(e.key);
    const key = fkey              ? 0x6F + Number(fkey[1]) :
        /^[a-z0-9]$/i.test(e.key) ? e.key.toUpperCase().charCodeAt(0) :
                                    0;
    if (!key) return;
    const ctrl = e.ctrlKey || e.metaKey, letter = String.fromCharCode(key);
    const typing =
        e.target.matches && e.target.matches('input:not([readonly]), textarea:not([readonly])');
    if (typing && ctrl && !e.altKey && (letter === 'Z' || (letter === 'Y' && !e.shiftKey))) return;
    if (call(
            'soranika_key', active[0], key,
            (ctrl ? 1 : 0) | (e.shiftKey ? 2 : 0) | (e.altKey ? 4 : 0)))
        e.preventDefault();
}

// A window's frame, for the program's windows and the help windows alike: a title bar with the
// caption and the close box, and the client area below it. Dragged by its title bar.
export function frame({cls, caption, box, client, onClose, onPress}) {
    const win = el('div', cls, desktop());
    win.setAttribute('role', 'dialog');
    Object.assign(
        win.style,
        {left: box.l + 'px', top: box.t + 'px', width: box.w + 'px', height: box.h + 'px'});
    const title = el('div', 'title', win);
    const text = el('span', '', title);
    const close = el('button', '', title);
    close.textContent = '×';
    close.setAttribute('aria-label', 'とじる');
    close.addEventListener('click', onClose);
    const f = {win, title, text, client: el('div', client, win)};
    retitle(f, caption);
    win.addEventListener('pointerdown', onPress, true);
    return f;
}

export function retitle(f, caption) {
    f.text.textContent = caption;
    f.win.setAttribute('aria-label', caption);
}

const clicks = (e, c) => {
    e.addEventListener('click', () => call('soranika_click', c.id));
    return e;
};
const types = (box, c) => box.addEventListener(
    'input', () => withString(box.value, (p) => call('soranika_type', c.id, p)));

// What the controls of every kind do alike: each kind below makes its own element and changes
// what is its own. A method per property the C++ peers set (page_calls.hpp).
const control = {
    make: () => el('div'),
    font(c, value) { c.el.style.font = value; },
    color(c, value) { c.el.style.color = value; },
    caption(c, value) { (c.captionEl || c.el).textContent = value; },
    text(c, value) {
        const box = c.input || c.el;
        if (box.value !== value) box.value = value; // the user's own typing keeps its cursor
    },
    items() {},
    visible(c, value) { c.el.classList.toggle('hidden', !value); },
    enabled(c, value) {
        c.el.toggleAttribute('disabled', !value);
        c.el.setAttribute('aria-disabled', String(!value));
    },
    hand(c, value) { c.el.classList.toggle('hand', value); },
    readOnly(c, value) {
        if ('readOnly' in c.el) c.el.readOnly = value;
    },
    verticalScroll(c, value) { c.el.classList.toggle('vscroll', value); },
    checked() {},
    tab(c, value) {
        if (value < 0) (c.input || c.el).tabIndex = -1;
    },
    itemIndex(c, value) { c.itemIndex = value; },
    picture(c, pixels, w, h) { paint(c.canvas, pixels, w, h); },
};
// A caption that the element does not show as text is its accessible name too.
const named = (c, value) => {
    control.caption(c, value);
    c.el.setAttribute('aria-label', value);
};

const kinds = {
    label: {...control, make: () => el('div', 'label')},
    button: {
        ...control,
        make(c) {
            const b = clicks(el('button'), c);
            c.captionEl = el('span', '', b); // clips a long caption; the button keeps its reach
            return b;
        },
    },
    bitbutton: {
        ...control,
        make(c) {
            const b = clicks(el('button', 'bitbutton'), c);
            c.canvas = el('canvas', '', b);
            c.captionEl = el('span', '', b);
            return b;
        },
        picture(c, pixels, w, h) {
            c.canvas.width = w;
            c.canvas.height = h;
            paint(c.canvas, pixels, w, h);
        },
    },
    checkbox: {
        ...control,
        make(c) {
            const d = clicks(el('div', 'checkbox'), c);
            d.setAttribute('role', 'checkbox');
            d.tabIndex = 0;
            c.boxEl = el('span', 'tick', d);
            c.captionEl = el('span', '', d);
            d.addEventListener('keydown', (e) => {
                if (e.key === ' ') {
                    e.preventDefault();
                    call('soranika_click', c.id);
                }
            });
            return d;
        },
        checked(c, value) {
            c.el.setAttribute('aria-checked', String(value));
            c.boxEl.textContent = value ? '✓' : '';
        },
        tab() {}, // a check box takes the focus always
    },
    edit: {
        ...control,
        make(c) {
            const i = el('input', 'edit');
            i.type = 'text';
            types(i, c);
            return i;
        },
    },
    memo: {...control, make: (c) => clicks(el('textarea', 'memo'), c), caption: named},
    panel: {
        ...control,
        make(c) {
            const p = el('div', 'panel');
            c.captionEl = el('span', '', p);
            return p;
        },
    },
    picture: {
        ...control,
        make(c, box) {
            const cv = el('canvas', 'picture');
            cv.setAttribute('role', 'img');
            cv.width = box.w;
            cv.height = box.h;
            c.canvas = cv;
            return cv;
        },
        caption: named,
    },
    listbox: {
        ...control,
        make() {
            const l = el('div', 'listbox');
            l.setAttribute('role', 'listbox');
            return l;
        },
        items(c, items) {
            c.el.textContent = '';
            items.forEach((item, i) => {
                const r = el('div', '', c.el);
                r.setAttribute('role', 'option');
                r.textContent = item;
                r.addEventListener('click', () => call('soranika_select', c.id, i));
            });
        },
        itemIndex(c, value) {
            c.itemIndex = value;
            c.el.querySelectorAll('[role=option]').forEach((r, i) => {
                r.classList.toggle('selected', i === value);
                r.setAttribute('aria-selected', String(i === value));
            });
        },
    },
    radiogroup: {
        ...control,
        make(c) {
            const f = el('fieldset', 'radiogroup');
            f.setAttribute('role', 'radiogroup');
            c.captionEl = el('legend', '', f);
            return f;
        },
        font(c, value) {
            control.font(c, value);
            placeRadios(c);
        },
        items(c, items) {
            for (const r of c.el.querySelectorAll('.radio')) r.remove();
            items.forEach((item, i) => {
                const r = el('label', 'radio', c.el);
                const input = el('input', '', r);
                input.type = 'radio';
                input.name = 'group' + c.id;
                r.appendChild(document.createTextNode(item));
                // Not cancelled: a cancelled click puts the browser's dot back where it was after
                // the program has moved it. The program sets every dot as it sees fit meanwhile.
                input.addEventListener('click', () => call('soranika_select', c.id, i));
            });
            placeRadios(c);
            this.itemIndex(c, c.itemIndex ?? -1);
        },
        itemIndex(c, value) {
            c.itemIndex = value;
            c.el.querySelectorAll('.radio input').forEach((r, i) => {
                r.checked = i === value;
            });
        },
    },
    spinedit: {
        ...control,
        make(c) {
            const d = el('div', 'spinedit');
            const input = el('input', '', d);
            input.style.right = '16px';
            const arrows = el('div', 'arrows', d);
            for (const [label, delta] of [['▲', 1], ['▼', -1]]) {
                const b = el('button', '', arrows);
                b.textContent = label;
                b.tabIndex = -1;
                b.setAttribute('aria-label', delta > 0 ? 'ふやす' : 'へらす');
                b.addEventListener('click', () => call('soranika_spin_step', c.id, delta));
            }
            input.addEventListener('keydown', (e) => {
                if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
                    e.preventDefault();
                    call('soranika_spin_step', c.id, e.key === 'ArrowUp' ? 1 : -1);
                } else if (
                    e.key.length === 1 // AltGr, which Windows reports as Ctrl+Alt, types characters
                    && !call(
                           'soranika_spin_key', c.id, e.key.codePointAt(0),
                           (e.ctrlKey && !e.altKey) || e.metaKey)) {
                    e.preventDefault();
                }
            });
            types(input, c);
            input.addEventListener('blur', (e) => {
                const to = e.relatedTarget && e.relatedTarget.closest('.window');
                if (to && to === d.closest('.window')) call('soranika_spin_leave', c.id);
            });
            c.input = input;
            return d;
        },
    },
    // A control the page does not show (a media player, a folder list): never visible.
    hidden: {...control, make: () => el('div', 'hidden'), visible() {}},
};

export function createControl(id, form, parent, kind, name, l, t, w, h) {
    const c = {id, kind: kinds[kind], name};
    const e = c.kind.make(c, {w, h});
    e.classList.add('control', kind);
    e.dataset.name = name;
    Object.assign(e.style, {left: l + 'px', top: t + 'px', width: w + 'px', height: h + 'px'});
    c.el = e;
    (parent ? controls.get(parent).el : forms.get(form).client).appendChild(e);
    e.addEventListener('pointerenter', (ev) => hint(c, ev));
    controls.set(id, c);
}

// One column below the caption, the rows sharing the height evenly, at the places the
// desktop's radio group gives them (from the group's outer corner).
function placeRadios(c) {
    const items = c.el.querySelectorAll('.radio'), count = items.length;
    if (!count) return;
    const font = parseFloat(c.el.style.fontSize) || 12, w = parseFloat(c.el.style.width),
          h = parseFloat(c.el.style.height);
    const free = h - font - 5, row = Math.max(1, Math.floor(free / count));
    const top = font + 1 + Math.floor((free % count) / 2);
    items.forEach((r, i) => {
        Object.assign(
            r.style,
            {left: '8px', top: (top + i * row) + 'px', width: (w - 10) + 'px', height: row + 'px'});
    });
}

// A form's own caption comes as the text of a negative id (form_caption_id, page_calls.hpp).
const isFormCaption = (id) => id < 0;
const formOfCaption = (id) => -id;

// The property setters: each hands the value to the control's kind.
export function setText(id, property, value) {
    if (isFormCaption(id)) {
        retitle(forms.get(formOfCaption(id)), value);
        return;
    }
    const c = controls.get(id);
    c.kind[property](c, property === 'items' ? (value === '' ? [] : value.split('\n')) : value);
}

export function setFlag(id, property, value) {
    const c = controls.get(id);
    c.kind[property](c, value);
}

export function setNumber(id, property, value) {
    const c = controls.get(id);
    c.kind[property](c, value);
}

export function setPicture(id, pixels, w, h) {
    const c = controls.get(id);
    c.kind.picture(c, pixels, w, h);
}

// 0xAARRGGBB pixels into a canvas, from its top-left corner, on a cleared canvas.
export function paint(cv, pixels, w, h) {
    const g = cv.getContext('2d');
    g.clearRect(0, 0, cv.width, cv.height);
    if (!w || !h) return;
    const image = g.createImageData(w, h), out = image.data;
    for (let i = 0; i < w * h; i++) {
        const p = pixels[i];
        out[4 * i] = (p >>> 16) & 255;
        out[4 * i + 1] = (p >>> 8) & 255;
        out[4 * i + 2] = p & 255;
        out[4 * i + 3] = p >>> 24;
    }
    g.putImageData(image, 0, 0);
}

let hintEl = null, hintTimer = 0;
function hint(c, ev) {
    clearTimeout(hintTimer);
    const leave = () => {
        clearTimeout(hintTimer);
        if (hintEl) hintEl.remove();
        hintEl = null;
    };
    c.el.addEventListener('pointerleave', leave, {once: true});
    const answer = UTF8ToString(call('soranika_hint', c.id));
    if (!answer) return;
    const [color, pause] = answer.split(' ', 2);
    const text = answer.slice(color.length + pause.length + 2);
    hintTimer = setTimeout(() => {
        leave();
        hintEl = el('div', 'hint', document.body);
        hintEl.setAttribute('role', 'tooltip');
        hintEl.style.background = color;
        hintEl.textContent = text;
        hintEl.style.left = ev.pageX + 'px';
        hintEl.style.top = (ev.pageY + 20) + 'px';
    }, Number(pause));
}

// Ticks every interval counted from the start on the monotonic clock, so no drift builds up.
export function startTimer(id, interval) {
    stopTimer(id);
    const t = {start: performance.now(), n: 1, handle: 0};
    const next = () => {
        t.handle = setTimeout(() => {
            t.n = Math.max(t.n + 1, Math.floor((performance.now() - t.start) / interval) + 1);
            next();
            call('soranika_tick', id);
        }, Math.max(0, t.start + t.n * interval - performance.now()));
    };
    timers.set(id, t);
    next();
}
export function stopTimer(id) {
    const t = timers.get(id);
    if (t) clearTimeout(t.handle);
    timers.delete(id);
}

export function beep() {}

// What the note's button does after the main window closed: the shell starts the program again.
let restart = () => {};
export function onRestart(f) { restart = f; }

export function programEnded() {
    for (const f of forms.values()) f.win.classList.remove('shown');
    const note = el('div', 'ended', desktop());
    note.textContent = 'ソラニカ は おわりました。 ';
    const again = el('button', '', note);
    again.textContent = 'もういちど はじめる';
    again.addEventListener('click', () => restart());
}

export function clear() {
    desktop().textContent = '';
    forms.clear();
    controls.clear();
    for (const id of [...timers.keys()]) stopTimer(id);
}
