// The class page: the page with a teacher's folder as its own folder instead of the demo. A
// page published by scripts/publish (soranika-publish) carries a mark in its index.html
// (CLASS_MARK), lists the folder in class.json and serves its files under class/; the page
// fetches them before the program starts (the service worker
// asks the network first for them and keeps them for offline use, so that publishing again
// reaches the children at their next visit with a network), and says in the bar when the
// teacher's files changed since the last visit. 「クラスに くばる」 makes the same class page of
// the folder in use, as a zip, in the page itself (class_zip.js).
import * as folders from './folders.js';

export const CLASS_MARK = '<meta name="soranika-class" content="class.json">';
export const CLASS_LIST = 'class.json';
export const CLASS_FOLDER = 'class';
// Where the teacher's folder lies in the page's file system.
const FS_FOLDER = '/class';

export const say = (text) => {
    document.getElementById('status').textContent = text;
};

// A name that stays inside the folder: parts without "." or "..", no "\", no leading "/".
export const safeName = (name) => typeof name === 'string' && name.length > 0 &&
    !name.includes('\\') && name.split('/').every((p) => p && p !== '.' && p !== '..');

export const url = (name) => CLASS_FOLDER + '/' + name.split('/').map(encodeURIComponent).join('/');

export async function bytesOf(name) {
    const r = await fetch(name, {cache: 'no-cache'});
    if (!r.ok) throw new Error(`${name}: ${r.status}`);
    return new Uint8Array(await r.arrayBuffer());
}

// The teacher's folder of a class page, fetched while the program loads: { name, version,
// files: [{ path, bytes }] }, or null on a page that is no class page. Refuses a list that
// names files outside the folder; a file that cannot be fetched makes the whole folder fail.
export async function fetchFolder() {
    let list;
    try {
        const r = await fetch(CLASS_LIST, {cache: 'no-cache'});
        if (!r.ok) return null;
        list = await r.json();
    } catch (e) {
        return null; // no class page, or offline before its first visit
    }
    if (!list || list.format !== 1 || !Array.isArray(list.files) || !list.files.every(safeName))
        throw new Error('class.json is not a list this page reads');
    const files = await Promise.all(
        list.files.map(async (path) => ({path, bytes: await bytesOf(url(path))})));
    return {name: String(list.name || 'クラス'), version: String(list.version || ''), files};
}

const versionKey = () => 'soranika-class-version:' + location.pathname;

// Puts the fetched folder (fetchFolder's promise) into the page's file system as the page's own
// folder, before the program starts. A failure leaves the demo folder, and the bar says so.
export async function install(fetched) {
    let folder;
    try {
        folder = await fetched;
    } catch (e) {
        console.warn('the class folder was not read: ' + e);
        say('クラスの フォルダが よめませんでした。デモの フォルダを ひらきます。');
        return;
    }
    if (!folder) return;
    folders.writeFiles(FS_FOLDER, folder.files);
    folders.setHomeFolder(FS_FOLDER);
    let seen = null;
    try {
        seen = localStorage.getItem(versionKey());
        localStorage.setItem(versionKey(), folder.version);
    } catch (e) { /* no storage: nothing to compare with */
    }
    say(seen && seen !== folder.version ?
            `せんせいが「${
                folder.name}」を あたらしく しました。あたらしい もんだいで はじめます。` :
            `「${folder.name}」の もんだいで はじめます。`);
}
