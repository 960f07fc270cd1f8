// The main window drawn ahead of the program, shown as soon as the page itself can show it. The
// build (cmake/web_ahead.mjs) writes the window into the page's desktop, where it lies hidden
// (page.css), names its pictures in front of this script (soranikaAhead.pictures: for each of
// its canvases an image beside the page that the browser decodes to the program's very dots,
// and the demo folder's file it shows, if any), and writes this script into the page's head,
// where it starts loading the font's first slice and those pictures, and a call of
// soranikaAhead.show() after the desktop. That shows the window, once they are in, at the scale
// at which page.js will show the program's main window (fit.js scale); after that frame the
// files the head fetched may be read (soranikaEarly.go), work that would otherwise take the main
// thread this window needs. Nothing else is waited for: not the page's scripts, not the program,
// not its folder. ahead.js takes the window over once the page's scripts run.
// It does without the window where it cannot stand for the program's first one: a page opened
// from a plain folder (no soranikaEarly), a class page (the teacher's folder and mascot), the
// editor asked for in the address (its window comes first), or links kept from earlier visits
// that brought a picture file of the same name (folders.js notes their names).
(() => {
    const early = globalThis.soranikaEarly, ahead = globalThis.soranikaAhead;
    const aheadWindow = () => document.querySelector('#desktop > .window.ahead');
    let linked = [];
    try {
        linked = JSON.parse(localStorage.getItem('soranika-linked')) || [];
    } catch { /* nothing noted, or no storage */
    }
    const replaced = (p) =>
        p.file && linked.includes(p.file.replace(/^\/demo\//, '').toLowerCase());
    if (!early || document.querySelector('meta[name="soranika-class"]') ||
        new URLSearchParams(location.search).has('editor') || ahead.pictures.some(replaced)) {
        ahead.show = () => {
            aheadWindow()?.remove();
            early?.go();
        };
        return;
    }

    // Everything the window shows comes from the first slice (tools/font_slices.py).
    const ready = Promise.all([
        document.fonts.load('12px SoranikaPGothic', 'あ'),
        ...ahead.pictures.map((p) => {
            const image = new Image();
            image.src = p.src;
            return image.decode().then(() => image);
        }),
    ]);
    ahead.show = () => {
        const win = aheadWindow();
        if (!win) return early.go();
        ready
            .then(([, ...images]) => {
                if (!win.isConnected) return early.go(); // the program's own window came first
                const canvases = win.querySelectorAll('canvas');
                images.forEach((image, i) => canvases[i].getContext('2d').drawImage(image, 0, 0));
                // The desktop's scale for the window's designed box, as fit.js works it out.
                const box = (side) => parseFloat(win.style[side]);
                const right = box('left') + box('width') + Math.max(0, box('left')) + 1;
                const bottom = box('top') + box('height') + Math.max(0, box('top')) + 1;
                const screen = document.getElementById('screen');
                const s = Math.max(
                    0.05, Math.min(4, screen.clientWidth / right, screen.clientHeight / bottom));
                const desktop = document.getElementById('desktop');
                desktop.style.width = screen.clientWidth / s + 'px';
                desktop.style.height = screen.clientHeight / s + 'px';
                desktop.style.transform = `scale(${s})`;
                desktop.dataset.scale = s;
                win.classList.add('drawn');
                requestAnimationFrame(() => {
                    performance.mark('soranika-main-window-ahead');
                    setTimeout(early.go);
                });
            })
            .catch((e) => {
                console.warn('the main window is not drawn ahead: ' + e);
                win.remove();
                early.go();
            });
    };
})();
