// The program's file-open dialog on the page's file system, as the desktop dialog behaves: the
// folder's sub-folders, its files matching the chosen filter without regard to case, a name box;
// a file from this device (the browser's own picker) copied into the folder and chosen.
import {ask, errorBox, modal} from './box.js';
import {el} from './elements.js';

// Told of every file copied into the page's file system from this device (the shell keeps the
// visitor's folder up to date with it); resolves when that is done.
let fileCopied = async () => {};
export function onFileCopied(f) { fileCopied = f; }

// "*.TXT;*.DOC" as a test of a name; "*.*" takes names without a dot too, as on Windows.
export function matcher(patterns) {
    const tests = patterns.split(';').map((p) => p.trim()).filter(Boolean).map((p) => {
        if (p === '*.*' || p === '*') return () => true;
        const re = p.replace(/[.+^${}()|[\]\\]/g, '\\$&').replace(/\*/g, '.*').replace(/\?/g, '.');
        return (name) => new RegExp('^' + re + '$', 'i').test(name);
    });
    return (name) => tests.some((t) => t(name));
}

function entries(folder) {
    const all = FS.readdir(folder).filter((n) => n !== '.' && n !== '..');
    const kind = (n) => {
        try {
            return FS.isDir(FS.stat(folder + '/' + n).mode) ? 'folder' : 'file';
        } catch (e) {
            return 'file';
        }
    };
    const listed = all.map((n) => ({name: n, kind: kind(n)}));
    const byName = (a, b) => a.name.localeCompare(b.name, 'ja');
    return [
        ...listed.filter((e) => e.kind === 'folder').sort(byName),
        ...listed.filter((e) => e.kind === 'file').sort(byName)
    ];
}

const join = (folder, name) => (folder === '/' ? '' : folder) + '/' + name;
const parentOf = (folder) => folder.slice(0, folder.lastIndexOf('/')) || '/';

// The browser's picker offers what the filter lists when it lists only extensions ("*.bmp;*.JPG"
// as ".bmp,.jpg"); anything else ("*.*", "a*.txt") lets it offer every file.
function accepted(patterns) {
    const list = patterns.split(';').map((p) => p.trim()).filter(Boolean);
    if (!list.length || !list.every((p) => /^\*\.[^*?.]+$/.test(p))) return '';
    return [...new Set(list.map((p) => p.slice(1).toLowerCase()))].join(',');
}

// Beyond this a file is no picture or question set but a mistake, and would fill the page's memory.
const largest = 50 * 1024 * 1024;

// The name in `folder` that a set would find for `name`: sets name their files without regard
// to case, so "PIC.BMP" there is the same file as a picked "pic.bmp".
const sameName = (folder, name) =>
    FS.readdir(folder).find((n) => n.toLowerCase() === name.toLowerCase());
const isFile = (path) => {
    try {
        return FS.isFile(FS.stat(path).mode);
    } catch (e) {
        return false;
    }
};
const sameBytes = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);

// "pic.bmp" → "pic-2.bmp", "pic-3.bmp", ...: the first that the folder does not hold in any case.
function freeName(folder, name) {
    const dot = name.lastIndexOf('.');
    const stem = dot > 0 ? name.slice(0, dot) : name, extension = dot > 0 ? name.slice(dot) : '';
    for (let n = 2;; n++) {
        const candidate = stem + '-' + n + extension;
        if (!sameName(folder, candidate)) return candidate;
    }
}

// `labels`: the title and the button's caption, each empty for the usual ones.
export function open(start, filters, index, mustExist, labels = ['', '']) {
    const title = labels[0] || 'ファイルを開く';
    return new Promise((resolve) => {
        const m = modal('dialog', title);
        const where = el('div', 'where', m.box);
        const list = el('div', 'files', m.box);
        list.setAttribute('role', 'listbox');
        list.setAttribute('aria-label', 'ファイル');
        const deviceRow = el('div', 'device', m.box);
        const device = el('button', '', deviceRow);
        device.textContent = 'この きかいから…';
        device.title =
            'この パソコンや タブレットの ファイルを、いまの フォルダに コピーして ひらきます';
        const picker = el('input', '', deviceRow);
        picker.type = 'file';
        picker.hidden = true;
        const nameRow = el('div', 'row', m.box);
        el('label', '', nameRow).textContent = 'ファイル名:';
        const name = el('input', '', nameRow);
        name.setAttribute('aria-label', 'ファイル名');
        const typeRow = el('div', 'row', m.box);
        el('label', '', typeRow).textContent = 'ファイルの種類:';
        const type = el('select', '', typeRow);
        type.setAttribute('aria-label', 'ファイルの種類');
        filters.forEach(([label], i) => {
            const o = el('option', '', type);
            o.value = i;
            o.textContent = label;
        });
        type.value = String(Math.min(Math.max(index - 1, 0), Math.max(filters.length - 1, 0)));
        const buttons = el('div', 'buttons', m.box);
        const ok = el('button', '', buttons);
        ok.textContent = labels[1] || '開く';
        const cancel = el('button', '', buttons);
        cancel.textContent = 'キャンセル';
        let folder = start;

        let finished = false;
        // Once only: a copy from this device may end after the dialog was cancelled meanwhile.
        const finish = (value) => {
            if (finished) return;
            finished = true;
            m.close();
            resolve(value);
        };
        const choose = () => {
            const typed = name.value.trim();
            if (!typed) return;
            const path = typed.startsWith('/') ? typed : join(folder, typed);
            let isDir = false, exists = true;
            try {
                isDir = FS.isDir(FS.stat(path).mode);
            } catch (e) {
                exists = false;
            }
            if (isDir) {
                folder = path;
                name.value = '';
                show();
                return;
            }
            if (!exists && mustExist) return;
            finish(path);
        };
        function show() {
            where.textContent = folder;
            list.textContent = '';
            const filter = filters.length ? matcher(filters[Number(type.value)][1]) : () => true;
            const rows = folder === '/' ? [] : [{name: '..', kind: 'folder'}];
            for (const e of entries(folder))
                if (e.kind === 'folder' || filter(e.name)) rows.push(e);
            for (const e of rows) {
                const row = el('div', 'file ' + e.kind, list);
                row.setAttribute('role', 'option');
                row.dataset.name = e.name;
                row.textContent = e.name;
                const enter = () => {
                    folder = e.name === '..' ? parentOf(folder) : join(folder, e.name);
                    name.value = '';
                    show();
                };
                row.addEventListener('click', () => {
                    for (const r of list.querySelectorAll('.selected'))
                        r.classList.remove('selected');
                    row.classList.add('selected');
                    if (e.kind === 'file') name.value = e.name;
                });
                row.addEventListener('dblclick', () => (e.kind === 'folder' ? enter() : choose()));
            }
        }
        // The picked file is copied into the folder shown and chosen as a row of it would be.
        async function fromDevice(file) {
            const tell = async (text) => {
                await errorBox(title, text);
                name.focus();
            };
            if (file.size > largest) {
                await tell(`「${file.name}」は おおきすぎます（${
                    Math.ceil(
                        file.size / 1048576)} MB）。\n50 MB までの ファイルを えらんでください。`);
                return;
            }
            let bytes;
            try {
                bytes = new Uint8Array(await file.arrayBuffer());
            } catch (e) {
                await tell(`「${file.name}」を よみこめませんでした。`);
                return;
            }
            if (finished) return;
            let target = file.name;
            const there = sameName(folder, file.name);
            if (there !== undefined) {
                const path = join(folder, there);
                if (isFile(path) && sameBytes(FS.readFile(path), bytes)) {
                    finish(path);
                    return;
                }
                const answer = !isFile(path) ?
                    1 :
                    await ask(
                        title, `「${there}」は この フォルダに もう あります。\nおきかえますか？`,
                        ['おきかえる', 'べつの なまえで のこす', 'キャンセル']);
                if (finished) return;
                if (answer === 2) {
                    name.focus();
                    return;
                }
                target = answer === 0 ? there : freeName(folder, file.name);
            }
            const path = join(folder, target);
            try {
                FS.writeFile(path, bytes);
            } catch (e) {
                await tell(`「${target}」を この フォルダに コピーできませんでした。`);
                return;
            }
            // The file is in the folder now whether or not the browser keeps it for the next visit.
            await fileCopied(path).catch((e) => console.warn('not kept: ' + e));
            finish(path);
        }
        device.addEventListener('click', () => {
            const filter = filters.length ? filters[Number(type.value)][1] : '';
            picker.accept = accepted(filter);
            picker.value = '';
            picker.click();
        });
        picker.addEventListener('change', () => {
            if (picker.files.length) fromDevice(picker.files[0]);
        });
        type.addEventListener('change', show);
        ok.addEventListener('click', choose);
        cancel.addEventListener('click', () => finish(null));
        m.box.addEventListener('keydown', (e) => {
            if (e.key === 'Escape')
                finish(null);
            else if (e.key === 'Enter' && e.target !== cancel && e.target !== device) {
                e.preventDefault();
                choose();
            }
        });
        show();
        name.focus();
    });
}
