// The visitor's own folders: a folder chosen on the page is copied into the page's file system
// and becomes the program's start folder; it is kept in the browser's storage (IndexedDB) and
// offered again on the next visit, and kept again as the editor saves into it. A page opened
// from a plain folder (file://) keeps nothing: there the folder is chosen again.
import {boxOpen} from './box.js';
import {unsaved} from './editor.js';
import {call, withString} from './elements.js';

const served = () => /^https?:$/.test(location.protocol);
// The visitor's folder in use: where the page copied it, its name, and whether it is kept.
let current = null;

// One database, one record: the last folder chosen, as its name and its files' paths and bytes.
function database() {
    return new Promise((resolve, reject) => {
        if (!served() || !('indexedDB' in window)) {
            reject(new Error('no storage here'));
            return;
        }
        const request = indexedDB.open('soranika', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('folders');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
}

async function transaction(mode, work) {
    const db = await database();
    try {
        return await new Promise((resolve, reject) => {
            const t = db.transaction('folders', mode);
            const request = work(t.objectStore('folders'));
            t.oncomplete = () => resolve(request.result);
            t.onerror = t.onabort = () => reject(t.error);
        });
    } finally {
        db.close();
    }
}

// files: [{ path, bytes: Uint8Array }] relative to the folder. Resolves to false when the
// browser keeps nothing (no room, private mode, file://); the folder is then used unkept.
async function keepFolder(name, files) {
    try {
        await transaction(
            'readwrite', (store) => store.put({name, files, kept: Date.now()}, 'last'));
        return true;
    } catch (e) {
        console.warn('the folder is not kept: ' + e);
        return false;
    }
}

export async function keptFolder() {
    try {
        const folder = await transaction('readonly', (store) => store.get('last'));
        return folder && Array.isArray(folder.files) && folder.name ? folder : null;
    } catch (e) {
        return null;
    }
}

export async function forgetFolder() {
    try {
        await transaction('readwrite', (store) => store.delete('last'));
    } catch (e) { /* nothing kept */
    }
}

// The page's own folder: the demo folder, or the teacher's folder of a class page. Links put
// their sets into it.
let home = '/demo';
export const homeFolder = () => home;
export function setHomeFolder(folder) { home = startFolder = folder; }

// The files that links brought ([{ path, bytes }] relative to the page's own folder), kept so
// that later visits find their sets there again, offline too. A file of the same name (case
// aside) is replaced.
export async function keepLinked(files) {
    try {
        const kept = await linked();
        const names = new Set(files.map((f) => f.path.toLowerCase()));
        const all = kept.filter((f) => !names.has(f.path.toLowerCase())).concat(files);
        await transaction('readwrite', (store) => store.put({files: all}, 'links'));
        noteLinked(all);
    } catch (e) {
        console.warn('the link is not kept: ' + e);
    }
}

// The names of the files links brought (lower case), noted where the page's first script reads
// them at once (ahead_early.js): a window drawn ahead of the program would not show what they
// replace. Nothing is noted where the browser keeps nothing.
export function noteLinked(files) {
    try {
        localStorage.setItem(
            'soranika-linked', JSON.stringify(files.map((f) => String(f.path).toLowerCase())));
    } catch (e) { /* no storage: the window drawn ahead finds out when the files are read */
    }
}

export async function linked() {
    try {
        const record = await transaction('readonly', (store) => store.get('links'));
        return record && Array.isArray(record.files) ? record.files : [];
    } catch (e) {
        return [];
    }
}

// Writes files ([{ path, bytes }]) into a folder of the page's file system.
export function writeFiles(root, files) {
    for (const file of files) {
        const path = root + '/' + file.path;
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        FS.writeFile(path, file.bytes);
    }
}

// The program's start folder: the page's own folder, or the visitor's folder last opened.
let startFolder = '/demo';
export const folderInUse = () => startFolder;
// The program started in a folder of the page's own (a link opened into it).
export function started(folder) {
    startFolder = folder;
    current = null;
}

// Starts the program (or the editor) afresh in a folder of the page's file system; false when it
// may not start anew now (a box is open, or the editor holds unsaved edits).
export function start(folder) {
    if (!call('soranika_may_start')) return false;
    startFolder = folder;
    withString(folder, (p) => call('soranika_start', p));
    return true;
}
// Starts again where it last started (after the main window closed).
export const restart = () => start(startFolder);

// Copies a folder's files ([{ path: 'top/sub/name', bytes }]) into the page's file system and
// starts the program afresh in it. Returns the folder's name, or null when a box of the
// program is open (its stack waits for it: nothing may start anew under it).
function openFolder(files) {
    if (boxOpen()) return null;
    const root = '/folders/' + Date.now() + '-' + Math.floor(Math.random() * 1e6);
    writeFiles(root, files);
    const first = files[0].path;
    const name = first.includes('/') ? first.slice(0, first.indexOf('/')) : '';
    if (!start(name ? root + '/' + name : root)) return null;
    current = {root, name: name || 'フォルダ', kept: false};
    return current.name;
}

// Every file under a folder of the page's file system, as paths relative to it.
export function filesUnder(root, sub = '') {
    const out = [];
    for (const n of FS.readdir(root + sub)) {
        if (n === '.' || n === '..') continue;
        const path = sub + '/' + n;
        if (FS.isDir(FS.stat(root + path).mode))
            out.push(...filesUnder(root, path));
        else
            out.push({path: path.slice(1), bytes: FS.readFile(root + path)});
    }
    return out;
}

// The kept copy becomes the folder as the page has it now (after the editor saved into it, or a
// file was copied in): only when the changed file, if named, lies inside it.
export async function keepAgain(changed) {
    if (!current || !current.kept) return;
    if (changed && !changed.startsWith(current.root + '/')) return;
    await keepFolder(current.name, filesUnder(current.root));
}

// The name of the folder in use: the visitor's own, or the page's.
export const folderName = () =>
    current ? current.name : startFolder.slice(startFolder.lastIndexOf('/') + 1);

const say = (text) => {
    document.getElementById('status').textContent = text;
};
export const closeFirst = 'ひらいている まどを とじてから えらんでね。';
const saveFirst = 'ほぞんしていない へんこうが あります。ほぞんしてから えらんでね。';
// Why another folder cannot be opened now, or nothing when it can.
export const notNow = () => (boxOpen() ? closeFirst : unsaved() ? saveFirst : '');

// A folder of the visitor's own, from the chooser: opened, and kept for the next visit.
export async function choose(files) {
    if (!files.length) return;
    if (notNow()) {
        say(notNow());
        return;
    }
    const entries = [];
    for (const file of files)
        entries.push({
            path: file.webkitRelativePath || file.name,
            bytes: new Uint8Array(await file.arrayBuffer())
        });
    const name = openFolder(entries);
    if (name === null) {
        say(notNow() || closeFirst);
        return;
    }
    say(name + ' を ひらきました。');
    document.getElementById('kept').hidden = true;
    const opened = current;
    opened.kept = await keepFolder(name, entries);
}

// The folder kept from an earlier visit, offered on a button beside the chooser.
export async function offerKept() {
    const folder = await keptFolder();
    if (!folder) return;
    const button = document.getElementById('kept');
    button.textContent = `まえの フォルダ「${folder.name}」を ひらく`;
    button.hidden = false;
    button.onclick = () => {
        if (notNow() || openFolder(folder.files) === null) {
            say(notNow() || closeFirst);
            return;
        }
        current.kept = true;
        say(folder.name + ' を ひらきました。');
        button.hidden = true;
    };
}
