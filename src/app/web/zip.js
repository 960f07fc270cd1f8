// A zip archive (PKWARE's APPNOTE) of stored entries: no compression, since the page's large
// files are gzip already; names in UTF-8 (general purpose flag bit 11), with "/" between
// folders. Enough for a class page of a few megabytes: no ZIP64, so at most 65,535 entries and
// 4 GiB.

const CRC_TABLE = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        table[n] = c >>> 0;
    }
    return table;
})();

export function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

// MS-DOS time and date of a moment, as zip keeps them (local time, two-second steps).
function dosTime(d) {
    const time = (d.getHours() << 11) | (d.getMinutes() << 5) | (d.getSeconds() >> 1);
    const date =
        ((Math.max(d.getFullYear(), 1980) - 1980) << 9) | ((d.getMonth() + 1) << 5) | d.getDate();
    return {time, date};
}

// entries: [{ name, bytes: Uint8Array }]. Resolves to the archive as a Blob.
export function zip(entries, when = new Date()) {
    const {time, date} = dosTime(when);
    const encoder = new TextEncoder();
    const parts = [], central = [];
    let offset = 0;
    for (const entry of entries) {
        const name = encoder.encode(entry.name);
        const crc = crc32(entry.bytes), size = entry.bytes.length;
        const header = (signature, extra) => {
            const h = new DataView(new ArrayBuffer(extra + 26 + 4));
            h.setUint32(0, signature, true);
            let at = 4;
            if (extra) {
                h.setUint16(at, 20, true); // made by: version 2.0
                at += 2;
            }
            h.setUint16(at, 20, true);         // needed to extract: 2.0
            h.setUint16(at + 2, 0x0800, true); // UTF-8 names
            h.setUint16(at + 4, 0, true);      // stored
            h.setUint16(at + 6, time, true);
            h.setUint16(at + 8, date, true);
            h.setUint32(at + 10, crc, true);
            h.setUint32(at + 14, size, true);
            h.setUint32(at + 18, size, true);
            h.setUint16(at + 22, name.length, true);
            return h;
        };
        parts.push(new Uint8Array(header(0x04034b50, 0).buffer), name, entry.bytes);
        // The central entry: the local one's fields, then comment, disk, attributes, offset.
        const c = new DataView(new ArrayBuffer(46));
        new Uint8Array(c.buffer).set(new Uint8Array(header(0x02014b50, 2).buffer, 0, 30));
        c.setUint16(30, 0, true); // extra field
        c.setUint16(32, 0, true); // comment
        c.setUint16(34, 0, true); // disk
        c.setUint16(36, 0, true); // internal attributes
        c.setUint32(38, 0, true); // external attributes
        c.setUint32(42, offset, true);
        central.push(new Uint8Array(c.buffer), name);
        offset += 30 + name.length + size;
    }
    const centralSize = central.reduce((n, p) => n + p.length, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, entries.length, true);
    end.setUint16(10, entries.length, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, offset, true);
    return new Blob([...parts, ...central, new Uint8Array(end.buffer)], {type: 'application/zip'});
}
