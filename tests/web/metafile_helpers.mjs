// What the metafile tests share: small metafiles assembled record by record, for what the
// sample files lack, and the measure of how far two decoded pictures are apart.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

// An EMF of width x height pixels on a 96-dpi reference screen: header, the records given as
// [type, ...32-bit fields], EOF.
export function emf(width, height, handles, records) {
  const hundredths = (pixels) => Math.round((pixels * 2540) / 96);
  const all = [
    [1, 0, 0, width - 1, height - 1, 0, 0, hundredths(width), hundredths(height),
      0x464d4520, 0x10000, 0, 0, 0, 0, 0, 0, 960, 960, 254, 254],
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
  const font = [82, 1, -24, 0, 0, 0, 400, 0x80000000, 0, ...packed('ＭＳ Ｐゴシック', 16), ...new Array(64).fill(0)];
  const text = (x, y, s, spacing) => {
    const stringFields = Math.ceil(s.length / 2);
    const dxAt = spacing ? 76 + 4 * stringFields : 0;
    return [84, 0, 0, -1, -1, 1, 0, 0, x, y, s.length, 76, 0, 0, 0, 0, 0, dxAt,
      ...packed(s, stringFields), ...(spacing ? new Array(s.length).fill(spacing) : [])];
  };
  return emf(280, 72, 2, [
    font, [37, 1], [18, 1], // transparent background
    [24, 0x000080], // dark red text
    text(4, 4, line1, 0),
    text(4, 40, line2, 30),
  ]);
}

// A decoded picture as { width, height, pixels: Uint32Array of 0xAARRGGBB }.
export function readRaw(path) {
  const d = readFileSync(path);
  const width = d.readUInt32LE(0), height = d.readUInt32LE(4);
  return { width, height, pixels: new Uint32Array(d.buffer.slice(d.byteOffset + 8, d.byteOffset + 8 + width * height * 4)) };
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
  return { mean: sum / (3 * n), far: far / n };
}

