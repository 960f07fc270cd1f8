// The page's start: the parts of the page connected to each other (the toolkit's windows and
// boxes know nothing of the visitor's folders or the editor), the program loaded (when served,
// as the page's head fetched it, unpack.js; one script from a plain folder) with the page's own
// folder ready (a class page's teacher's folder, the sets links brought earlier) and a link in the
// address opened, and, once the main window is readable, the rest of the font and the offline copy.
import * as ahead from './ahead.js';
import {expose} from './bridge.js';
import * as classPage from './class_page.js';
import * as classZip from './class_zip.js';
import {onFileCopied} from './dialog.js';
import * as editor from './editor.js';
import * as folders from './folders.js';
import * as links from './links.js';
import * as page from './page.js';
import * as unpack from './unpack.js';

const served = /^https?:$/.test(location.protocol);

// Once the main window is readable in its own font: every slice of the font in the background
// (the metafile player measures text with them), and the offline copy (an installed or
// revisited page starts from the browser's cache, with or without a network).
function afterFirstPaint() {
    document.getElementById('desktop')
        .getBoundingClientRect(); // laid out, the window's text has asked for its slices
    document.fonts.ready
        .then(() => {
            performance.mark('soranika-main-window-fonts');
            const faces = [...document.fonts].filter((f) => f.family === 'SoranikaPGothic');
            return Promise.all(faces.map((f) => f.load().catch(() => null)));
        })
        .then(() => {
            if (served && 'serviceWorker' in navigator)
                navigator.serviceWorker.register('sw.js').catch(
                    (e) => console.warn('no offline copy: ' + e));
        });
}

// The rules of the font's slices after the first (fonts/more.css; the head has the first one,
// all the main window needs), as the element #soranika-more-fonts. Served, they come compressed
// and are added as a style sheet before the program starts, so that every slice is named by
// the time text appears; from a plain folder they are linked. Without them text past the first
// slice shows in the browser's own font, which is no reason to stop.
function moreFonts() {
    const fonts = new URL('fonts/', document.baseURI).href;
    if (!served) {
        const link = document.createElement('link');
        link.id = 'soranika-more-fonts';
        link.rel = 'stylesheet';
        link.href = fonts + 'more.css';
        document.head.appendChild(link);
        return Promise.resolve();
    }
    return unpack.moreFonts()
        .then((css) => {
            // Its addresses are the slices' names beside it, made whole here, so that the
            // rules serve as they are wherever they are copied (the editor's printed sheet).
            const style = document.createElement('style');
            style.id = 'soranika-more-fonts';
            style.textContent = css.replaceAll('url(', 'url(' + fonts);
            document.head.appendChild(style);
        })
        .catch((e) => console.warn('the font past its first slice did not load: ' + e));
}

function start() {
    expose();
    // A file copied in from this device, a set the editor saved: the kept folder follows.
    onFileCopied((path) => folders.keepAgain(path));
    editor.onSaved(() => folders.keepAgain());
    page.onRestart(folders.restart);
    document.getElementById('folder').addEventListener(
        'change', (e) => folders.choose([...e.target.files]));
    window.addEventListener('resize', page.fit);
    document.addEventListener('keydown', page.keyChord);
    editor.setUp();
    addEventListener('soranika-main-window', afterFirstPaint, {once: true});
    document.getElementById('class-zip').addEventListener('click', () => {
        if (served)
            classZip.download();
        else
            document.getElementById('status').textContent =
                'クラスページは、サーバーから ひらいた ページで つくれます。';
    });
    addEventListener('hashchange', links.openInAddress);
    // A class page's folder and the files links brought are fetched and read while the program
    // loads; they are in the page's file system before the program starts.
    // Only a class page (its index.html carries the mark scripts/publish puts in) asks for one.
    const isClassPage = served && !!document.querySelector('meta[name="soranika-class"]');
    const classFolder = isClassPage ? classPage.fetchFolder() : null;
    const kept = (served && unpack.keptLinks()) || folders.linked();
    // The main window drawn ahead of the program, if the page shows one (ahead_early.js).
    ahead.adopt(kept);
    const ready = () => {
        Module.addRunDependency('soranika-folder');
        (isClassPage ? classPage.install(classFolder) : Promise.resolve())
            .catch((e) => console.warn('no class folder: ' + e))
            .then(() => kept)
            .then((files) => {
                folders.noteLinked(files);
                links.restoreKept(files);
            })
            .finally(() => Module.removeRunDependency('soranika-folder'));
    };
    const m = {
        preRun: [ready],
        postRun: [links.openInAddress, folders.offerKept],
        print: (s) => console.log(s),
        printErr: (s) => console.warn(s),
        onAbort: ahead.drop, // the program stopped before its main window: no stand-in for it
    };
    globalThis.Module = m;
    // Served, the program comes compressed (unpack.js); from a plain folder it is one script.
    const script = document.createElement('script');
    if (served) {
        Promise.all([unpack.loadProgram(m), moreFonts()])
            .then(
                ([text]) => {
                    script.textContent = text;
                    document.body.appendChild(script);
                },
                (e) => {
                    console.error('the program did not load: ' + e);
                    ahead.drop();
                });
    } else {
        moreFonts();
        script.src = 'soranika.js';
        document.body.appendChild(script);
    }
}

start();
