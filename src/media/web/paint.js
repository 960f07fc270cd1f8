// The metafile player's drawing surface in the page (see canvas_surface.cpp): a canvas per
// picture, drawn with the Canvas 2D API. A clip made only of intersections is the canvas's own
// clip; any other region becomes a mask canvas, and each drawing is then made on a scratch
// canvas, cut by the mask ('destination-in') and laid onto the picture. A mask is made only when
// something is drawn under it, and kept with the clip it belongs to: a clip brought back (the
// player's RestoreDC) brings its mask back instead of making it again.
const surfaces = new Map();
const savedClips = new Map(); // handle -> { steps, clips, mask, stale }
let next = 1, nextClip = 1;

const canvas = (w, h) => {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    return c;
};
// Every canvas of a picture in main memory, where the picture is read back at the end: one
// on the graphics card would cost a copy each time one is laid on another.
const cpu = {
    willReadFrequently: true
};
const rgba = (r, g, b, a) => `rgba(${r},${g},${b},${a / 255})`;

// Path commands as C++ wrote them: 0 move x y, 1 line x y, 2 cubic x1 y1 x2 y2 x y, 3 close.
function path(at, count) {
    const d = HEAPF64.subarray(at >> 3, (at >> 3) + count);
    const p = new Path2D();
    for (let i = 0; i < d.length;) {
        switch (d[i]) {
            case 0:
                p.moveTo(d[i + 1], d[i + 2]);
                i += 3;
                break;
            case 1:
                p.lineTo(d[i + 1], d[i + 2]);
                i += 3;
                break;
            case 2:
                p.bezierCurveTo(d[i + 1], d[i + 2], d[i + 3], d[i + 4], d[i + 5], d[i + 6]);
                i += 7;
                break;
            default:
                p.closePath();
                i += 1;
                break;
        }
    }
    return p;
}
const rule = (winding) => (winding ? 'nonzero' : 'evenodd');

// Straight RGBA bytes on the one canvas that holds pictures while they are drawn: making a
// canvas and its context for each costs far more than the pixels of the small bitmaps that
// metafiles carry. A canvas drawn from, or made a pattern, is copied as it is at that moment,
// so the next picture may overwrite it. Its size is the picture's, as a pattern repeats all of
// it.
let source = null, sourceCtx = null;
function picture(at, w, h) {
    if (!source) {
        source = canvas(w, h);
        sourceCtx = source.getContext('2d', cpu);
    } else if (source.width !== w || source.height !== h) {
        source.width = w;
        source.height = h;
    }
    const data = new ImageData(new Uint8ClampedArray(HEAPU8.slice(at, at + w * h * 4)), w, h);
    sourceCtx.putImageData(data, 0, 0);
    return source;
}

// The eight-pixel hatches, one byte a row, bit x for column x.
const hatches = [
    [0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00],
    [0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10],
    [0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01],
    [0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80],
    [0x10, 0x10, 0x10, 0xff, 0x10, 0x10, 0x10, 0x10],
    [0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81],
];
const hatchCache = new Map(); // "which color" -> pattern, for the brushes of the pictures drawn
function hatch(ctx, which, color) {
    const key = `${which} ${color}`;
    if (!hatchCache.has(key)) {
        if (hatchCache.size > 64) hatchCache.clear();
        hatchCache.set(key, hatchPattern(ctx, which, color));
    }
    return hatchCache.get(key);
}
function hatchPattern(ctx, which, color) {
    const c = canvas(8, 8);
    const g = c.getContext('2d');
    g.fillStyle = color;
    hatches[which].forEach((row, y) => {
        for (let x = 0; x < 8; x++)
            if (row & (1 << x)) g.fillRect(x, y, 1, 1);
    });
    return ctx.createPattern(c, 'repeat');
}

// The whole pixels of the surface inside x0..x1, y0..y1; null when none.
function box(s, x0, y0, x1, y1) {
    x0 = Math.max(0, Math.floor(x0));
    y0 = Math.max(0, Math.floor(y0));
    x1 = Math.min(s.w, Math.ceil(x1));
    y1 = Math.min(s.h, Math.ceil(y1));
    return x1 > x0 && y1 > y0 ? [x0, y0, x1 - x0, y1 - y0] : null;
}

// What a path may cover: the box of all its points, control points too, grown by grow.
function pathBox(s, at, count, grow) {
    const d = HEAPF64.subarray(at >> 3, (at >> 3) + count);
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    for (let i = 0; i < d.length;) {
        const n = d[i] === 2 ? 3 : d[i] === 3 ? 0 : 1;
        for (let k = 0; k < n; k++) {
            const x = d[i + 1 + 2 * k], y = d[i + 2 + 2 * k];
            x0 = Math.min(x0, x);
            x1 = Math.max(x1, x);
            y0 = Math.min(y0, y);
            y1 = Math.max(y1, y);
        }
        i += 1 + 2 * n;
    }
    return box(s, x0 - grow, y0 - grow, x1 + grow, y1 + grow);
}

// Boxes [x, y, w, h] met and joined; null is no pixel.
function meet(a, b) {
    if (!a || !b) return null;
    const x = Math.max(a[0], b[0]), y = Math.max(a[1], b[1]);
    const w = Math.min(a[0] + a[2], b[0] + b[2]) - x, h = Math.min(a[1] + a[3], b[1] + b[3]) - y;
    return w > 0 && h > 0 ? [x, y, w, h] : null;
}
function join(a, b) {
    if (!a || !b) return a || b;
    const x = Math.min(a[0], b[0]), y = Math.min(a[1], b[1]);
    return [x, y, Math.max(a[0] + a[2], b[0] + b[2]) - x, Math.max(a[1] + a[3], b[1] + b[3]) - y];
}

// Where the clip's mask can be opaque, from its steps and the boxes of their paths: no pixel
// outside shows anything drawn under it.
function maskBounds(s) {
    let bounds = [0, 0, s.w, s.h];
    for (const [op, , , pathArea] of s.steps) {
        if (op === 4)
            bounds = pathArea;
        else if (op === 0)
            bounds = meet(bounds, pathArea);
        else if (op !== 3)
            bounds = join(bounds, pathArea);
    }
    return bounds;
}

// The part of a drawing's area that its clip's mask can show; null when none.
const underMask = (s, area) => meet(area, s.mask.bounds);
const inside = (a, b) =>
    b && a[0] >= b[0] && a[1] >= b[1] && a[0] + a[2] <= b[0] + b[2] && a[1] + a[3] <= b[1] + b[3];

// Where a drawing goes: the picture itself under the plain clip, or a scratch canvas when a
// mask cuts it. With a mask only the part that the drawing may cover (area, default the
// whole surface) is drawn, cut and laid on, so that small shapes cost little: laying a canvas
// on another copies all of the part laid. The scratch canvas only grows, as making a canvas
// again costs more than clearing the part used; its origin is the area's corner, the
// picture's coordinates stay the drawing's own. Between drawings it is in its first state.
function begin(s, area) {
    if (s.mask) {
        s.area = area || [0, 0, s.w, s.h];
        const [x, y, w, h] = s.area;
        if (!s.scratch) {
            s.scratch = canvas(w, h);
            s.scratchCtx = s.scratch.getContext('2d', cpu);
        } else if (s.scratch.width < w || s.scratch.height < h) {
            s.scratch.width = Math.max(w, s.scratch.width);
            s.scratch.height = Math.max(h, s.scratch.height);
        }
        const g = s.scratchCtx;
        g.save();
        g.clearRect(0, 0, w, h);
        g.setTransform(1, 0, 0, 1, -x, -y);
        return g;
    }
    s.ctx.save();
    for (const c of s.clips) s.ctx.clip(c[0], c[1]);
    return s.ctx;
}
function end(s, blend) {
    if (!s.mask) {
        s.ctx.restore();
        return;
    }
    const [x, y, w, h] = s.area, m = s.mask, g = s.scratchCtx;
    g.restore();
    if (!meet(s.area, m.bounds)) return; // none of it shows
    cover(m, s.area);
    g.globalCompositeOperation = 'destination-in';
    g.drawImage(m.c, x - m.box[0], y - m.box[1], w, h, 0, 0, w, h);
    g.globalCompositeOperation = 'source-over';
    s.ctx.save();
    s.ctx.globalCompositeOperation = blend || 'source-over';
    s.ctx.drawImage(s.scratch, 0, 0, w, h, x, y, w, h);
    s.ctx.restore();
}

// The clip as a mask: opaque where drawing shows. It is painted only where drawings under it
// have needed it so far (box), on a canvas whose origin is that box's corner: a clip that
// takes away a small shape leaves nearly the whole picture open, and a mask of all of it
// would cost more than the few drawings made under it. A drawing beyond the box paints the
// mask again over the box that holds both.
function mask(s) { s.mask = {bounds: maskBounds(s), steps: s.steps.slice(), box: null, c: null}; }
function cover(m, area) {
    if (inside(area, m.box)) return;
    m.box = join(m.box, area);
    const [x, y, w, h] = m.box;
    m.c = canvas(w, h);
    const g = m.c.getContext('2d', cpu);
    g.translate(-x, -y);
    g.fillStyle = '#000';
    if (!m.steps.length || m.steps[0][0] !== 4) g.fillRect(x, y, w, h);
    const modes = ['destination-in', 'source-over', 'xor', 'destination-out'];
    for (const step of m.steps) {
        const op = step[0];
        if (op === 4) g.clearRect(x, y, w, h);
        g.globalCompositeOperation = op === 4 ? 'source-over' : modes[op];
        g.fill(step[1], step[2]);
    }
}

// A drawing's own placement (setTransform) on where begin() draws it.
function place(s, ctx, m11, m12, m21, m22, dx, dy) {
    const [x, y] = s.mask ? s.area : [0, 0];
    ctx.setTransform(m11, m12, m21, m22, dx - x, dy - y);
}

// Makes the mask of a changed clip before drawing under it, for the saved copy too.
function settle(s) {
    if (!s.stale) return;
    s.stale = false;
    mask(s);
    if (s.saved) Object.assign(s.saved, {mask: s.mask, stale: false});
}

// Text of the program's memory; a lone surrogate becomes U+FFFD, as in the program's own
// UTF-16 to UTF-8.
const utf16 = new TextDecoder('utf-16le');
function piece(ctx, text, x, y, underline, strikeOut, size) {
    ctx.fillText(text, x, y);
    if (!underline && !strikeOut) return;
    const w = ctx.measureText(text).width;
    const thick = Math.max(1, Math.round(size / 16));
    if (underline) ctx.fillRect(x, y + Math.max(1, size / 10), w, thick);
    if (strikeOut) ctx.fillRect(x, y - size * 0.3, w, thick);
}

const blends = ['source-over', 'multiply', 'lighten', 'difference'];
const caps = ['round', 'square', 'butt'];
const joins = ['round', 'bevel', 'miter'];
const dashes = [[], [4, 2], [1, 2], [4, 2, 1, 2], [4, 2, 1, 2, 1, 2]];

// The surface's calls, by canvas_surface.cpp.
export const paint = {
    create(w, h) {
        const c = canvas(w, h);
        const ctx = c.getContext('2d', cpu);
        if (!ctx || c.width !== w || c.height !== h) return 0;
        const id = next++;
        surfaces.set(id, {
            c,
            ctx,
            w,
            h,
            steps: [],
            clips: [],
            mask: null,
            stale: false,
            saved: null,
            scratch: null
        });
        return id;
    },
    destroy(id) { surfaces.delete(id);},

    fill(id, at, count, winding, kind, r, g, b, a, which, image, iw, ih) {
        const s = surfaces.get(id);
        settle(s);
        const area = s.mask && underMask(s, pathBox(s, at, count, 1));
        if (s.mask && !area) return;
        const ctx = begin(s, area);
        if (kind === 1)
            ctx.fillStyle = hatch(ctx, which, rgba(r, g, b, a));
        else if (kind === 2)
            ctx.fillStyle = ctx.createPattern(picture(image, iw, ih), 'repeat');
        else
            ctx.fillStyle = rgba(r, g, b, a);
        ctx.fill(path(at, count), rule(winding));
        end(s);
    },

    stroke(id, at, count, r, g, b, a, width, dash, cap, join) {
        const s = surfaces.get(id);
        settle(s);
        const w = width > 0 ? width : 1;
        // Mitred corners reach out at most ten half widths.
        const area = s.mask && underMask(s, pathBox(s, at, count, 5 * w + 2));
        if (s.mask && !area) return;
        const ctx = begin(s, area);
        ctx.strokeStyle = rgba(r, g, b, a);
        ctx.lineWidth = w;
        ctx.lineCap = caps[cap];
        ctx.lineJoin = joins[join];
        ctx.setLineDash(dashes[dash].map((v) => v * w));
        ctx.stroke(path(at, count));
        end(s);
    },

    // op: 0 intersect, 1 unite, 2 xor, 3 subtract, 4 replace.
    clip(id, op, at, count, winding) {
        const s = surfaces.get(id);
        const p = path(at, count);
        if (op === 4) s.steps = [];
        s.steps.push([op, p, rule(winding), pathBox(s, at, count, 1)]);
        s.mask = null;
        s.saved = null;
        if (s.steps.every((step, i) => step[0] === 0 || (step[0] === 4 && i === 0))) {
            s.clips = s.steps.map((step) => [step[1], step[2]]);
            s.stale = false;
        } else {
            s.clips = [];
            s.stale = true;
        }
    },
    resetClip(id) {
        const s = surfaces.get(id);
        s.steps = [];
        s.clips = [];
        s.mask = null;
        s.stale = false;
        s.saved = null;
    },
    // The clip as it is now, kept under a handle until forgotten; its mask is shared, as masks
    // never change once made.
    saveClip(id) {
        const s = surfaces.get(id);
        if (!s.saved)
            s.saved = {steps: s.steps.slice(), clips: s.clips, mask: s.mask, stale: s.stale};
        const handle = nextClip++;
        savedClips.set(handle, s.saved);
        return handle;
    },
    restoreClip(id, handle) {
        const s = surfaces.get(id), k = savedClips.get(handle);
        if (!k) return;
        Object.assign(
            s, {steps: k.steps.slice(), clips: k.clips, mask: k.mask, stale: k.stale, saved: k});
    },
    forgetClip(handle) { savedClips.delete(handle);},

    image(id, at, w, h, sx, sy, sw, sh, m11, m12, m21, m22, dx, dy, smooth, blend) {
        const s = surfaces.get(id);
        settle(s);
        const source = picture(at, w, h);
        let area;
        if (s.mask) {
            const xs = [0, sw].flatMap((x) => [0, sh].map((y) => m11 * x + m21 * y + dx));
            const ys = [0, sw].flatMap((x) => [0, sh].map((y) => m12 * x + m22 * y + dy));
            area = underMask(
                s,
                box(s, Math.min(...xs) - 1, Math.min(...ys) - 1, Math.max(...xs) + 1,
                    Math.max(...ys) + 1));
            if (!area) return;
        }
        const ctx = begin(s, area);
        place(s, ctx, m11, m12, m21, m22, dx, dy);
        ctx.imageSmoothingEnabled = !!smooth;
        if (!s.mask) ctx.globalCompositeOperation = blends[blend];
        ctx.drawImage(source, sx, sy, sw, sh, 0, 0, sw, sh);
        end(s, blends[blend]);
    },

    metrics(id, font, out) {
        const ctx = surfaces.get(id).ctx;
        ctx.font = font;
        const m = ctx.measureText('x');
        const f64 = HEAPF64.subarray(out >> 3, (out >> 3) + 3);
        f64[0] = m.fontBoundingBoxAscent;
        f64[1] = m.fontBoundingBoxDescent;
        f64[2] = m.fontBoundingBoxAscent + m.fontBoundingBoxDescent;
    },
    advance(id, font, text) {
        const ctx = surfaces.get(id).ctx;
        ctx.font = font;
        return ctx.measureText(text).width;
    },

    // A text run in one call: its placement, its own clip and background, then its pieces,
    // each [x, y, first, count] in pieces, count UTF-16 units from first in the run's text.
    text(
        id, font, m11, m12, m21, m22, dx, dy, clipAt, clipCount, bg, bgColor, x, y, w, h, color,
        textAt, piecesAt, pieceCount, underline, strikeOut, size) {
        const s = surfaces.get(id);
        settle(s);
        // The cell, with an em of room around it for glyphs that reach out of their advance.
        let area;
        if (s.mask) {
            const corners =
                [[x - h, y - h], [x + w + h, y - h], [x - h, y + 2 * h], [x + w + h, y + 2 * h]];
            const xs = corners.map(([u, v]) => m11 * u + m21 * v + dx);
            const ys = corners.map(([u, v]) => m12 * u + m22 * v + dy);
            area =
                underMask(
                    s,
                    box(s, Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys))) ||
                [0, 0, 1, 1];
        }
        const ctx = begin(s, area);
        if (clipCount) ctx.clip(path(clipAt, clipCount));
        place(s, ctx, m11, m12, m21, m22, dx, dy);
        if (bg) {
            ctx.fillStyle = bgColor;
            ctx.fillRect(x, y, w, h);
        }
        ctx.font = font;
        ctx.fillStyle = color;
        ctx.textBaseline = 'alphabetic';
        const pieces = HEAPF64.subarray(piecesAt >> 3, (piecesAt >> 3) + 4 * pieceCount);
        for (let i = 0; i < pieces.length; i += 4) {
            const first = (textAt >> 1) + pieces[i + 2];
            const text = utf16.decode(HEAPU16.subarray(first, first + pieces[i + 3]));
            piece(ctx, text, pieces[i], pieces[i + 1], underline, strikeOut, size);
        }
        end(s);
    },

    // The pixels as straight 0xAARRGGBB words. The canvas's RGBA bytes read as little-endian
    // words are 0xAABBGGRR: red and blue change places.
    read(id, out) {
        const s = surfaces.get(id);
        const d = s.ctx.getImageData(0, 0, s.w, s.h).data;
        const rgba = new Uint32Array(d.buffer, d.byteOffset, s.w * s.h);
        const words = HEAPU32.subarray(out >> 2, (out >> 2) + s.w * s.h);
        for (let i = 0; i < words.length; i++) {
            const v = rgba[i];
            words[i] = (v & 0xff00ff00) | ((v & 0xff) << 16) | ((v >>> 16) & 0xff);
        }
    },
};
