// Links that carry a question set: the page's address, "#", and the set packed by the editor's
// 「リンクをつくる」. The program reads the part after "#" itself (soranika_open_link, the same
// C++ reader as the desktop's, with its limits and name checks), writes the set into the page's
// own folder and starts at its first question; this script hands it the fragment, says in the
// bar what came of it, and keeps what a link brought so that later visits find the set in the
// page's folder again, offline too.
import {boxOpen} from './box.js';
import {call, withString} from './elements.js';
import * as folders from './folders.js';

// More than any link the program accepts (43,691 characters after "#"), so that a longer one is
// still told apart as too long; what lies beyond is never handed over.
const MAX_FRAGMENT = 64 * 1024;

const say = (text) => {
    document.getElementById('status').textContent = text;
};

const fragment = () => location.hash.slice(1, 1 + MAX_FRAGMENT + 1);

// Whether the address carries a link: the program then starts with it, not without it.
export const inAddress = () => fragment().length > 0;

// Opens the link in the address. Told by the program's start (Module.postRun) and when the
// address's link changes in an open page.
export function openInAddress() {
    if (!inAddress()) return;
    if (boxOpen() || !call('soranika_may_start')) {
        say(folders.notNow() || folders.closeFirst);
        return;
    }
    withString(fragment(), (p) => call('soranika_open_link', p));
}

// Told by the program: a link's files were written into the folder, its set first.
export function opened(folder, names) {
    folders.started(folder);
    say(`リンクの もんだい ${names[0]} を ひらきました。`);
    const files = [];
    for (const name of names) {
        try {
            files.push({path: name, bytes: FS.readFile(folder + '/' + name)});
        } catch (e) { /* not there after all: nothing to keep */
        }
    }
    folders.keepLinked(files);
}

// Told by the program: the link could not be opened (the message says why, for children).
export function refused(message) {
    folders.started(folders.homeFolder());
    say(message);
}

// Before the program starts: the files earlier links brought (folders.linked, read while the
// program loads), back into the page's own folder.
export function restoreKept(files) {
    try {
        folders.writeFiles(folders.homeFolder(), files);
    } catch (e) {
        console.warn('the kept links were not restored: ' + e);
    }
}
