// What the metafile tests share: small metafiles assembled record by record, for what the
// sample files lack, and the measure of how far two decoded pictures are apart.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {deflateSync} from 'node:zlib';

// An EMF of width x height pixels on a 96-dpi reference screen: header, the records given as
// [type, ...32-bit fields], EOF.
export function emf(width, height, handles, records) {
    const hundredths = (pixels) => Math.round((pixels * 2540) / 96);
    const all = [
        [
            1,
            0,
            0,
            width - 1,
            height - 1,
            0,
            0,
            hundredths(width),
            hundredths(height),
            0x464d4520,
            0x10000,
            0,
            0,
            0,
            0,
            0,
            0,
            960,
            960,
            254,
            254
        ],
        ...records,
        [14, 0, 16, 20],
    ];
    const size = all.reduce((n, r) => n + 4 + 4 * r.length, 0);
    const out = Buffer.alloc(size);
    let at = 0;
    for (const [type, ...fields] of all) {
        out.writeUInt32LE(type, at);
        out.writeUInt32LE(8 + 4 * fields.length, at + 4);
        fields.forEach((f, i) => out.writeUInt32LE(f >>> 0, at + 8 + 4 * i));
        at += 8 + 4 * fields.length;
    }
    out.writeUInt32LE(size, 48);
    out.writeUInt32LE(all.length, 52);
    out.writeUInt32LE(handles, 56);
    return out;
}

// UTF-16 text packed two units to a 32-bit field, padded with zeros to count fields.
function packed(text, count) {
    const fields = new Array(count).fill(0);
    for (let i = 0; i < text.length; i++) fields[i >> 1] |= text.charCodeAt(i) << (16 * (i & 1));
    return fields;
}

// Japanese text in the face the clip art of Japanese Windows names, in two lines: one drawn
// with the font's own advances, one with the file's spacing.
export function japaneseTextEmf() {
    const line1 = 'ひらがな漢字カタカナ', line2 = 'もんだい１';
    // Handle, height, width, escapement, orientation, weight, Shift-JIS, precisions; the face.
    const font = [
        82, 1, -24, 0, 0, 0, 400, 0x80000000, 0, ...packed('ＭＳ Ｐゴシック', 16),
        ...new Array(64).fill(0)
    ];
    const text = (x, y, s, spacing) => {
        const stringFields = Math.ceil(s.length / 2);
        const dxAt = spacing ? 76 + 4 * stringFields : 0;
        return [
            84,
            0,
            0,
            -1,
            -1,
            1,
            0,
            0,
            x,
            y,
            s.length,
            76,
            0,
            0,
            0,
            0,
            0,
            dxAt,
            ...packed(s, stringFields),
            ...(spacing ? new Array(s.length).fill(spacing) : [])
        ];
    };
    return emf(280, 72, 2, [
        font,
        [37, 1],
        [18, 1],        // transparent background
        [24, 0x000080], // dark red text
        text(4, 4, line1, 0),
        text(4, 40, line2, 30),
    ]);
}

// A PNG of RGBA pixels (rows of [r, g, b, a] arrays), unfiltered.
function png(rows) {
    const crcTable = Array.from({length: 256}, (_, n) => {
        let c = n;
        for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        return c >>> 0;
    });
    const crc = (bytes) => {
        let c = 0xffffffff;
        for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
        return (c ^ 0xffffffff) >>> 0;
    };
    const chunk = (type, data) => {
        const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
        const head = Buffer.alloc(4), tail = Buffer.alloc(4);
        head.writeUInt32BE(data.length);
        tail.writeUInt32BE(crc(body));
        return Buffer.concat([head, body, tail]);
    };
    const header = Buffer.alloc(13);
    header.writeUInt32BE(rows[0].length, 0);
    header.writeUInt32BE(rows.length, 4);
    header.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA
    const raw = Buffer.from(rows.flatMap((row) => [0, ...row.flat()]));
    return Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
        chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))
    ]);
}

// A PNG inside a STRETCHDIBITS record (BI_PNG), stretched from 8 x 8 onto 64 x 48 pixels: four
// coloured quarters, one of them half transparent.
export function pngInEmf() {
    const quarter = (x, y) =>
        (y < 4 ? (x < 4 ? [220, 30, 30, 255] : [30, 160, 40, 255]) :
                 (x < 4 ? [30, 60, 220, 255] : [250, 200, 0, 128]));
    const rows =
        Array.from({length: 8}, (_, y) => Array.from({length: 8}, (_, x) => quarter(x, y)));
    const bytes = png(rows);
    const padded = Buffer.concat([bytes, Buffer.alloc((4 - (bytes.length % 4)) % 4)]);
    const words = Array.from({length: padded.length / 4}, (_, i) => padded.readUInt32LE(4 * i));
    // Bounds; destination x, y; source x, y, width, height; the info and the bits (offsets from the
    // record's start); usage, SRCCOPY; destination size. Then the info header, then the PNG.
    const info = [40, 8, -8, 1, 5, bytes.length, 0, 0, 0, 0]; // planes 1, 0 bits: compressed
    return emf(80, 60, 1, [
        [
            81, 0,  0,   79,           59, 8,          6,  0,  0,       8,       8,
            80, 40, 120, bytes.length, 0,  0x00cc0020, 64, 48, ...info, ...words
        ],
    ]);
}

// A decoded picture as { width, height, pixels: Uint32Array of 0xAARRGGBB }.
export function readRaw(path) {
    const d = readFileSync(path);
    const width = d.readUInt32LE(0), height = d.readUInt32LE(4);
    return {
        width,
        height,
        pixels:
            new Uint32Array(d.buffer.slice(d.byteOffset + 8, d.byteOffset + 8 + width * height * 4))
    };
}

// How far apart two pictures are, both laid on white.
export function difference(a, b) {
    assert.deepEqual([a.width, a.height], [b.width, b.height], 'picture size');
    let sum = 0, far = 0;
    const onWhite = (p, shift) => {
        const alpha = p >>> 24, v = (p >>> shift) & 0xff;
        return (v * alpha + 255 * (255 - alpha)) / 255;
    };
    for (let i = 0; i < a.pixels.length; i++) {
        let worst = 0;
        for (const shift of [16, 8, 0]) {
            const d = Math.abs(onWhite(a.pixels[i], shift) - onWhite(b.pixels[i], shift));
            sum += d;
            worst = Math.max(worst, d);
        }
        if (worst > 64) far++;
    }
    const n = Math.max(a.pixels.length, 1);
    return {mean: sum / (3 * n), far: far / n};
}
