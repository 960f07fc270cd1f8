// The main window drawn ahead of the program, once the page's scripts run. The page shows it
// from its own markup (ahead_early.js, which says what it is and when it does without it); here
// the page takes it over: the desktop is scaled for it as for the main window (page.showAhead),
// a tap on it (it takes none: inert) says in the bar that the program is still getting ready,
// and it is taken away when the program shows its own main window or cannot start
// (page.dropAhead).
import * as page from './page.js';

const notYet = 'じゅんび しています。すこし まってね。';

// `kept`: a promise of the files earlier links brought into the demo folder. Where one of them
// replaces a picture the window shows and folders.js had not yet noted its name (links kept
// before it did), the window goes once they are read.
export function adopt(kept) {
    const win = document.querySelector('#desktop > .window.ahead');
    if (!win) return;
    page.showAhead(win);
    const status = document.getElementById('status');
    const desktop = document.getElementById('desktop');
    const tapped = () => {
        if (win.isConnected) status.textContent = notYet;
    };
    desktop.addEventListener('pointerdown', tapped);
    addEventListener('soranika-main-window', () => {
        desktop.removeEventListener('pointerdown', tapped);
        if (status.textContent === notYet) status.textContent = '';
    }, {once: true});
    const shown = (globalThis.soranikaAhead?.pictures ?? []).map((p) => p.file?.toLowerCase());
    kept.then((files) => {
        if (files.some((f) => shown.includes('/demo/' + String(f.path).toLowerCase())))
            page.dropAhead();
    });
}

export const drop = () => page.dropAhead();
