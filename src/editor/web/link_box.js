// The box of 「リンクをつくる」 in the page's editor: the QR code picture with the link's text
// under it and a button that copies the link, or the message of a set too large for a link.
import {modal} from './box.js';
import {el} from './elements.js';

// Copies a text, with the older way where the clipboard is not offered (a page over plain http).
async function copy(text, field) {
    try {
        await navigator.clipboard.writeText(text);
        return true;
    } catch (e) {
        field.select();
        return document.execCommand('copy');
    }
}

// The editor's link for its set: the QR code picture (a BMP, empty when the link is too long for
// a code) with the link's text under it and a button that copies it, or only the message of a
// set too large for a link. Closes with its button or Escape.
export function showLink(link, qrBmp, message) {
    const m = modal('link', 'リンクをつくる');
    const body = el('div', 'body', m.box);
    body.style.cssText = 'display:flex;flex-direction:column;align-items:center;gap:8px;' +
        'max-width:520px;padding:8px';
    const urls = [];
    if (qrBmp.length) {
        const img = el('img', 'qr', body);
        urls.push(img.src = URL.createObjectURL(new Blob([qrBmp], {type: 'image/bmp'})));
        img.alt = 'QR コード';
        img.style.imageRendering = 'pixelated';
    }
    let field = null;
    if (link) {
        field = el('textarea', 'link', body);
        field.readOnly = true;
        field.value = link;
        field.rows = 3;
        field.style.cssText = 'width:480px;max-width:100%;word-break:break-all;font-size:12px';
    }
    if (message) {
        const text = el('div', 'text', body);
        text.style.whiteSpace = 'pre-line';
        text.textContent = message;
    }
    const row = el('div', 'buttons', m.box);
    const close = () => {
        urls.forEach((u) => URL.revokeObjectURL(u));
        m.close();
    };
    if (link) {
        const b = el('button', 'copy', row);
        b.textContent = 'リンクを コピー';
        b.addEventListener('click', async () => {
            b.textContent = (await copy(link, field)) ? 'コピーしました' : 'コピーできませんでした';
        });
    }
    const done = el('button', 'close', row);
    done.textContent = 'とじる';
    done.addEventListener('click', close);
    m.box.addEventListener('keydown', (e) => {
        if (e.key === 'Escape') {
            e.preventDefault();
            close();
        }
    });
    row.firstChild.focus();
}
