// The question-set editor on the page: the bar's button that puts the editor or the program on
// the desktop (the address says which, `?editor`, so that a reload keeps it), every saved set
// offered as a download under its own name, the visitor's kept folder brought up to date,
// and the browser's own question before the page is left over unsaved edits. The editor's
// keyboard shortcuts are the program's own (page.js hands it the keys).
import {boxOpen} from './box.js';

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
