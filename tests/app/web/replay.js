// The replay's page side (gesture_replay.cpp): each gesture as the DOM events a browser delivers
// for it, to the page's own elements, and the comparison of what the page draws with what the
// model holds. It reads the page only through its elements, never through the page's scripts.
'use strict';
/* exported SoranikaReplay */
const SoranikaReplay = (() => {
    const faults = [];
    let played = 0, last = 'start';

    const win = (form) => document.querySelector(`#desktop .window[data-form="${form}"]`);
    const find = (form, name) => win(form)?.querySelector(`[data-name="${name}"]`);
    // The desktop's scale as drawn: CSS pixels per desktop pixel.
    const scale = () => {
        const d = document.getElementById('desktop');
        return d.getBoundingClientRect().width / d.offsetWidth || 1;
    };

    const at = (target) => {
        const r = target.getBoundingClientRect();
        return {clientX: r.left + r.width / 2, clientY: r.top + r.height / 2};
    };
    const pointer = (target, type, where) => target.dispatchEvent(new PointerEvent(type, {
        bubbles: true,
        cancelable: true,
        composed: true,
        pointerId: 1,
        pointerType: 'touch',
        isPrimary: true,
        button: 0,
        buttons: type === 'pointerup' ? 0 : 1,
        ...where,
    }));
    const mouse = (target, type, where) => target.dispatchEvent(new MouseEvent(type, {
        bubbles: true,
        cancelable: true,
        composed: true,
        button: 0,
        detail: 1,
        ...where,
    }));
    // A finger's tap: the press (which activates the window), the focus, the release, the click;
    // a browser sends no click to a disabled form control.
    function tap(target) {
        const where = at(target);
        pointer(target, 'pointerdown', where);
        mouse(target, 'mousedown', where);
        if (target.matches('button, input, textarea, [tabindex]') && !target.matches(':disabled'))
            target.focus();
        pointer(target, 'pointerup', where);
        mouse(target, 'mouseup', where);
        if (!target.matches(':disabled')) mouse(target, 'click', where);
    }

    // A key into a text box as the browser handles it: keydown (which a listener may cancel),
    // then the edit the key makes and its input event.
    function key(box, name, ctrl = false) {
        const options = {key: name, bubbles: true, cancelable: true, ctrlKey: ctrl};
        const taken = box.dispatchEvent(new KeyboardEvent('keydown', options));
        if (taken && ctrl && name === 'a')
            box.select();
        else if (taken && !ctrl && (name === 'Backspace' || name.length === 1)) {
            let from = box.selectionStart, to = box.selectionEnd;
            if (name === 'Backspace' && from === to) from = Math.max(0, from - 1);
            const put = name === 'Backspace' ? '' : name;
            if (from !== to || put) {
                box.value = box.value.slice(0, from) + put + box.value.slice(to);
                box.setSelectionRange(from + put.length, from + put.length);
                box.dispatchEvent(new InputEvent('input', {
                    bubbles: true,
                    inputType: put ? 'insertText' : 'deleteContentBackward',
                    data: put || null,
                }));
            }
        }
        box.dispatchEvent(new KeyboardEvent('keyup', options));
        return taken;
    }

    // A press into the box's window, then the caret at the end of its text.
    function focusBox(form, spin) {
        pointer(win(form), 'pointerdown', at(spin));
        const box = spin.querySelector('input');
        box.focus();
        box.setSelectionRange(box.value.length, box.value.length);
        pointer(win(form), 'pointerup', at(spin));
        return box;
    }

    // Plays one gesture; answers a fault when the page did not let it be made as a user makes it.
    function gesture(what, form, name, arg) {
        const here = `during gesture ${played + 1}: ${what} ${form}.${name} ${arg}`;
        if (what === 'close') {
            tap(win(form).querySelector('.title button'));
            return '';
        }
        if (what === 'activate') {
            const w = win(form), r = w.getBoundingClientRect(),
                  where = {clientX: r.left + 2, clientY: r.top + 2};
            pointer(w, 'pointerdown', where);
            pointer(w, 'pointerup', where);
            return '';
        }
        const e = find(form, name);
        if (!e) return `${here}: no element`;
        if (what === 'press')
            tap(e);
        else if (what === 'select') {
            const items = e.querySelectorAll('.radio input');
            if (Number(arg) < items.length) tap(items[Number(arg)]);
        } else if (what === 'step')
            tap(e.querySelectorAll('.arrows button')[Number(arg) > 0 ? 0 : 1]);
        else if (what === 'key')
            key(focusBox(form, e), arg);
        else if (what === 'paste') {
            const box = focusBox(form, e);
            const selected = key(box, 'a', true);
            box.value =
                box.value.slice(0, box.selectionStart) + arg + box.value.slice(box.selectionEnd);
            box.dispatchEvent(
                new InputEvent('input', {bubbles: true, inputType: 'insertFromPaste', data: arg}));
            if (!selected)
                return `${here}: Ctrl+A was refused, so the paste did not replace the text`;
        } else if (what === 'leave') {
            focusBox(form, e);
            const button = win(form).querySelector('button.control');
            if (button) button.focus();
        }
        return '';
    }

    const near = (a, b) => Math.abs(a - b) <= 1;
    const rgb = (hex) => `rgb(${parseInt(hex.slice(1, 3), 16)}, ${parseInt(hex.slice(3, 5), 16)}, ${
        parseInt(hex.slice(5, 7), 16)})`;
    const shown = (e) =>
        e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
    // Where an element lies in its parent, in desktop pixels from the parent's outer corner.
    function place(e, s) {
        const r = e.getBoundingClientRect(), p = e.parentElement.getBoundingClientRect();
        return [(r.left - p.left) / s, (r.top - p.top) / s, r.width / s, r.height / s];
    }
    const differs = (got, want) => got.some((v, i) => !near(v, want[i]));
    const fmt = (box) => box.map((v) => Math.round(v * 10) / 10).join(',');

    // The radio items' places, as the desktop's radio group arranges them: one column below the
    // caption, the rows sharing the height evenly.
    function radioPlaces(c) {
        const [, , w, h] = c.bounds, count = c.items.length, free = h - c.font - 5;
        const row = Math.max(1, Math.floor(free / count)),
              top = c.font + 1 + Math.floor((free % count) / 2);
        return c.items.map((_, i) => [8, top + i * row, w - 10, row]);
    }

    function content(c, e, out, name) {
        const say = (what, got, want) => {
            if (JSON.stringify(got) !== JSON.stringify(want))
                out.push(`${name}: ${what} ${JSON.stringify(got)}, model ${JSON.stringify(want)}`);
        };
        const caption = () =>
            (e.querySelector(':scope > span:not(.tick), :scope > legend') || e).textContent;
        if ('caption' in c && !e.matches('.edit, .memo')) say('caption', caption(), c.caption);
        if (e.matches('.checkbox'))
            say('tick', e.querySelector('.tick').textContent === '✓', c.checked);
        if ('text' in c)
            say('text', (e.matches('.spinedit') ? e.querySelector('input') : e).value, c.text);
        if (e.matches('.listbox')) {
            const rows = [...e.querySelectorAll('[role=option]')];
            say('rows', rows.map((r) => r.textContent), c.items);
            say('selected row', rows.findIndex((r) => r.classList.contains('selected')), c.index);
        }
        if (e.matches('.radiogroup')) {
            const items = [...e.querySelectorAll('.radio')];
            say('items', items.map((r) => r.textContent), c.items);
            say('dot on item', items.findIndex((r) => r.querySelector('input').checked), c.index);
            const s = scale(), want = radioPlaces(c);
            items.forEach((r, i) => {
                const got = place(r, s);
                if (want[i] && differs(got, want[i]))
                    out.push(`${name}: item ${i} at ${fmt(got)}, designed ${want[i].join(',')}`);
            });
        }
    }

    function compare(model) {
        const out = [], s = scale();
        for (const f of model.forms) {
            const w = win(f.name), on = !!w && shown(w);
            if (on !== f.visible) out.push(`${f.name}: on screen ${on}`);
            if (!on || !f.visible) continue;
            if (w.querySelector('.title span').textContent !== f.caption)
                out.push(`${f.name}: title`);
            for (const c of f.controls) {
                const name = `${f.name}.${c.name}`, e = find(f.name, c.name);
                if (!e) {
                    out.push(`${name}: no element`);
                    continue;
                }
                if (shown(e) !== c.shown) out.push(`${name}: visibility`);
                if (!c.shown) continue;
                const enabled = e.matches('.spinedit') ?
                    !e.querySelector('input').matches(':disabled') :
                    !e.hasAttribute('disabled');
                if (enabled !== c.enabled) out.push(`${name}: enabled`);
                const got = place(e, s);
                if (differs(got, c.bounds))
                    out.push(`${name}: at ${fmt(got)}, designed ${c.bounds.join(',')}`);
                const style = getComputedStyle(e);
                if (style.fontSize !== c.font + 'px') out.push(`${name}: font ${style.fontSize}`);
                if (style.color !== rgb(c.color)) out.push(`${name}: colour ${style.color}`);
                content(c, e, out, name);
            }
        }
        // One window looks active: the model's, unless the help viewer (another application to
        // the program) was brought forward last.
        const active = [...document.querySelectorAll('#desktop .window.active.shown')];
        const name = (w) => w.dataset.form ?? 'help';
        if (active.length > 1) out.push(`${active.map(name).join(' and ')} look active at once`);
        if (model.forms.some((f) => f.name === model.active && f.visible) && active.length === 1 &&
            name(active[0]) !== 'help' && name(active[0]) !== model.active)
            out.push(`active window is ${name(active[0])}, not ${model.active}`);
        if (model.forms.some((f) => f.name === model.active && f.visible) && !active.length)
            out.push(`no window looks active, not ${model.active}`);
        return out.map((d) => `after gesture ${played} (${last}): ${d}`);
    }

    // A picture box's canvas against the model's picture (straight 0xAARRGGBB), drawn from its
    // top-left corner, the rest clear.
    function comparePicture(form, name, pixels, w, h) {
        const cv = find(form, name), where = `after gesture ${played} (${last}): ${form}.${name}`;
        if (!cv || !cv.width || !cv.height) return `${where}: no canvas`;
        const data = cv.getContext('2d').getImageData(0, 0, cv.width, cv.height).data;
        for (let y = 0; y < cv.height; y++)
            for (let x = 0; x < cv.width; x++) {
                const p = x < w && y < h ? pixels[y * w + x] : 0, i = 4 * (y * cv.width + x);
                const want = [(p >>> 16) & 255, (p >>> 8) & 255, p & 255, p >>> 24];
                const tolerance =
                    want[3] === 255 ? 0 : 3; // partly clear pixels pass through premultiplied alpha
                const off = want[3] === 0 ?
                    data[i + 3] !== 0 :
                    want.some((v, k) => Math.abs(v - data[i + k]) > tolerance);
                if (off)
                    return `${where}: pixel ${x},${y} is ${[...data.slice(i, i + 4)]}, picture ${
                        want}`;
            }
        return '';
    }

    return {
        faults,
        gesture,
        compare,
        comparePicture,
        gestureDone: (n, name) => {
            played = n;
            last = name;
        },
        // The faults so far, leaving none.
        take: () => {
            played = 0;
            last = 'start';
            return faults.splice(0);
        },
    };
})();
