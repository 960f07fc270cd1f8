// How the page's desktop fits a screen: the scale at which the main window fills as much of the
// screen as it holds, up as well as down, and the place at which a window or a box is shown so
// that its title bar, close box and buttons lie on the screen. It only computes; page.js applies
// it to the elements, and no window's designed place changes.
const largest = 4; // a wall display still shows a window, not a poster
const clamp = (v, lo, hi) => Math.max(lo, Math.min(hi, v));

// The desktop's scale for a screen of w × h CSS pixels: the main window's designed box, with
// the margin its place leaves at the top and left kept at the bottom and right (and its
// 1-pixel outline), as large as the screen holds.
export function scale(main, screen) {
    const right = main.l + main.w + Math.max(0, main.l) + 1;
    const bottom = main.t + main.h + Math.max(0, main.t) + 1;
    return clamp(Math.min(screen.w / right, screen.h / bottom), 0.05, largest);
}

// How far a button's hit area reaches above and below its drawing, in desktop pixels, so that
// a finger finds it at least `least` CSS pixels high at scale `s`. It reaches no further than
// half the gap to a control above or below it (so that a tap on that control's drawing, or
// nearer to it, stays that control's) nor out of its parent (`room`, the parent's height).
export function reach(box, others, room, s, least = 36) {
    const want = Math.max(0, (least / s - box.h) / 2);
    let up = Math.min(want, box.t), down = Math.min(want, room - box.t - box.h);
    for (const o of others) {
        if (o.l >= box.l + box.w || o.l + o.w <= box.l) continue;
        if (o.t + o.h <= box.t)
            up = Math.min(up, (box.t - o.t - o.h) / 2);
        else if (o.t >= box.t + box.h)
            down = Math.min(down, (o.t - box.t - box.h) / 2);
        else
            return {up: 0, down: 0}; // drawn over another control: its drawing is all it takes
    }
    return {up: Math.max(0, up), down: Math.max(0, down)};
}

// Where a window that wants to lie at `box` is shown on a screen of `view` desktop pixels:
// where it wants when that lies on the screen, else moved onto it the least it must. A window
// larger than the screen keeps its title bar and its close box (the top right) on it; one of
// the page's own that may shrink (box.shrinks) is made as small as the screen instead.
export function place(box, view) {
    const w = box.shrinks ? Math.min(box.w, view.w) : box.w,
          h = box.shrinks ? Math.min(box.h, view.h) : box.h;
    return {
        l: w <= view.w ? clamp(box.l, 0, view.w - w) : view.w - w,
        t: h <= view.h ? clamp(box.t, 0, view.h - h) : 0,
        w,
        h,
    };
}

// A modal box of w × h CSS pixels (as laid out unscaled), wanted at `at`: its scale (the
// desktop's on a large screen, never below 1 unless the screen is smaller than the box) and
// its place, whole on the screen with a small margin.
export function box(size, at, screen, desktopScale) {
    const margin = 4;
    const k = Math.min(
        Math.max(1, desktopScale), (screen.w - 2 * margin) / size.w,
        (screen.h - 2 * margin) / size.h);
    return {
        scale: k,
        l: clamp(at.l, margin, Math.max(margin, screen.w - margin - size.w * k)),
        t: clamp(at.t, margin, Math.max(margin, screen.h - margin - size.h * k)),
    };
}

// Whether the screen is a phone held upright, on which the question text would be too small
// to read: the page asks for it to be turned.
export const turnAsked = (screen) => screen.w < 600 && screen.h > screen.w;
