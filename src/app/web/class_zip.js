// 「クラスに くばる」: the class page of a folder of the page's file system, made in the page as
// scripts/publish makes it, and downloaded as a zip: the page's own files (as its service
// worker lists them), class.json, the teacher's files under class/ and a service worker that
// keeps them too.
import {bytesOf, CLASS_FOLDER, CLASS_LIST, CLASS_MARK, say, url} from './class_page.js';
import * as folders from './folders.js';
import {zip} from './zip.js';

// The program's own pictures, sounds and help file: a folder without them gets the demo's.
const PROGRAM_FILES =
    ['mascot.bmp', 'maru1.bmp', 'batu1.bmp', 'maru1.wav', 'batu1.wav', 'chime.wav', 'soranika.HLP'];

// The same version scripts/publish gives: SHA-256 over each name, a zero byte and its file's
// SHA-256, in name order; its first 16 hex digits. Without Web Crypto (a page served over plain
// http from a school's server), FNV-1a over the same bytes: the version only has to change
// with the files.
async function versionOf(files) {
    const encoder = new TextEncoder();
    const sorted = [...files].sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    const hex = (bytes) => [...bytes].map((b) => b.toString(16).padStart(2, '0')).join('');
    if (globalThis.crypto && crypto.subtle) {
        const parts = [];
        for (const f of sorted)
            parts.push(
                encoder.encode(f.name), new Uint8Array([0]),
                new Uint8Array(await crypto.subtle.digest('SHA-256', f.bytes)));
        const all = new Uint8Array(await new Blob(parts).arrayBuffer());
        return hex(new Uint8Array(await crypto.subtle.digest('SHA-256', all))).slice(0, 16);
    }
    let h = 0xcbf29ce484222325n;
    const mix = (bytes) => {
        for (const b of bytes) h = ((h ^ BigInt(b)) * 0x100000001b3n) & 0xffffffffffffffffn;
    };
    for (const f of sorted) {
        mix(encoder.encode(f.name));
        mix([0]);
        mix(f.bytes);
    }
    return h.toString(16).padStart(16, '0');
}

// The service worker of the page as served, with the teacher's files added to its list and a
// version that changes with them (as scripts/publish writes it).
function classWorker(worker, version, names) {
    const urls = [CLASS_LIST, ...names.map(url)];
    const out =
        worker
            .replace(
                /const VERSION = '([^']*)';/, (m, v) => `const VERSION = '${v}-class-${version}';`)
            .replace(
                /const FILES = \[([\s\S]*?)\];/,
                (m, list) =>
                    `const FILES = [${list}, ${urls.map((u) => JSON.stringify(u)).join(', ')}];`);
    if (out === worker) throw new Error('the page\'s service worker is not one this page knows');
    return out;
}

// index.html with the mark of a class page, after its charset (once: the page may be one).
function marked(bytes) {
    const html = new TextDecoder().decode(bytes);
    if (html.includes(CLASS_MARK)) return bytes;
    return new TextEncoder().encode(html.replace(/(<meta charset="utf-8">)/i, `$1\n${CLASS_MARK}`));
}

// The page's own files, as the served page's service worker lists them, without the files of a
// class page it may be itself; a compressed file brings its plain one along where the server
// has it (for browsers that cannot unpack).
async function pageFiles() {
    const worker = await (await fetch('sw.js', {cache: 'no-cache'})).text();
    const listed = /const FILES = \[([\s\S]*?)\];/.exec(worker);
    if (!listed) throw new Error('sw.js lists no files');
    const names =
        [...listed[1].matchAll(/'([^']*)'|"([^"]*)"/g)]
            .map((m) => m[1] ?? m[2])
            .filter((n) => n !== './' && n !== CLASS_LIST && !n.startsWith(CLASS_FOLDER + '/'));
    const files = [];
    for (const name of names) {
        files.push({
            name,
            bytes: name === 'index.html' ? marked(await bytesOf(name)) : await bytesOf(name)
        });
        if (name.endsWith('.gz')) {
            try {
                files.push({name: name.slice(0, -3), bytes: await bytesOf(name.slice(0, -3))});
            } catch (e) { /* kept compressed only */
            }
        }
    }
    // Back to the worker as the plain page has it, for classWorker.
    const plain = worker.replace(/(const VERSION = '[^']*?)-class-[0-9a-f]+';/, '$1\';')
                      .replace(/const FILES = \[([\s\S]*?)\];/, (m, list) => {
                          const kept = list.split(', ').filter(
                              (u) => !/^"(class\.json|class\/.*)"$/.test(u.trim()));
                          return `const FILES = [${kept.join(', ')}];`;
                      });
    return {files, worker: plain};
}

// The teacher's files of a folder of the page's file system, as scripts/publish takes them:
// hidden files and backups left out, the program's own files from the demo folder where it
// lacks them.
function teacherFiles(root) {
    const files = folders.filesUnder(root)
                      .filter(
                          (f) => !f.path.split('/').some((p) => p.startsWith('.')) &&
                              !f.path.toLowerCase().endsWith('.bak'))
                      .map((f) => ({name: f.path, bytes: f.bytes}));
    const present = new Set(files.map((f) => f.name.toLowerCase()));
    for (const name of PROGRAM_FILES)
        if (!present.has(name.toLowerCase()))
            files.push({name, bytes: FS.readFile('/demo/' + name)});
    return files.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}

// The class page of a folder, as a zip's entries: the page, class.json, the teacher's files
// under class/, and the service worker that keeps them.
async function classPageEntries(root, name) {
    const teacher = teacherFiles(root);
    if (!teacher.some((f) => !f.name.includes('/') && /\.txt$/i.test(f.name)))
        throw new Error('no-sets');
    const page = await pageFiles();
    const version = await versionOf(teacher);
    const names = teacher.map((f) => f.name);
    const encoder = new TextEncoder();
    const list = {format: 1, name, version, files: names};
    return [
        ...page.files,
        {name: 'sw.js', bytes: encoder.encode(classWorker(page.worker, version, names))},
        {name: CLASS_LIST, bytes: encoder.encode(JSON.stringify(list, null, 1))},
        {name: '.nojekyll', bytes: new Uint8Array(0)},
        ...teacher.map((f) => ({name: CLASS_FOLDER + '/' + f.name, bytes: f.bytes})),
    ];
}

// 「クラスに くばる」: the class page of the folder in use, downloaded as NAME-class.zip.
export async function download() {
    const root = folders.folderInUse(), name = folders.folderName() || 'class';
    say('クラスページを つくっています…');
    try {
        const blob = zip(await classPageEntries(root, name));
        const a = document.createElement('a');
        a.href = URL.createObjectURL(blob);
        a.download = `${name}-class.zip`;
        a.hidden = true;
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(() => URL.revokeObjectURL(a.href), 60000);
    } catch (e) {
        say(e.message === 'no-sets' ? 'この フォルダには もんだい（.TXT）が ありません。' :
                                      'クラスページを つくれませんでした（' + e.message + '）。');
        return;
    }
    say(`${
        name}-class.zip を ダウンロードしました。なかみを ウェブサーバーに おくと クラスページに なります。`);
}
