// A page script as the page fetches it: without its comments, indentation and blank lines, which
// are a third of the page's scripts and make every visitor's copy larger; the sources keep them.
// A style sheet (a name ending in .css) likewise, by compactCss.
// The script is read with acorn (Debian's node-acorn, which emscripten's own tools use), so that
// only real comments go and template literals, whose every space counts, stay as they are. A
// comment that held a line break leaves one, so that no two lines are joined. Without acorn the
// script stays as it is.
//   node web_compact.mjs IN OUT
import {readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {fileURLToPath} from 'node:url';

let acorn = null;
try {
    acorn = createRequire(import.meta.url)('/usr/share/nodejs/acorn');
} catch {
    acorn = null;
}

// Outside template literals: each line's indentation and trailing spaces go, and blank lines.
const tidy = (text) =>
    text.replace(/[ \t]+$/gm, '').replace(/^[ \t]+/gm, '').replace(/\n{2,}/g, '\n');

export function compact(text) {
    if (!acorn) return text;
    const cuts = []; // [start, end, what takes its place]
    const options = {
        ecmaVersion: 'latest',
        sourceType: 'script',
        onComment: (block, comment, start, end) =>
            cuts.push([start, end, block && comment.includes('\n') ? '\n' : '']),
    };
    const kept = []; // template literals' text, [start, end]
    for (const token of acorn.tokenizer(text, options))
        if (token.type.label === 'template' || token.type.label === 'invalidTemplate')
            kept.push([token.start, token.end]);
    const pieces = [...cuts.map(([s, e, by]) => ({s, e, by})), ...kept.map(([s, e]) => ({s, e}))];
    pieces.sort((a, b) => a.s - b.s);
    let out = '', outside = '', at = 0;
    for (const piece of pieces) {
        outside += text.slice(at, piece.s);
        if (piece.by === undefined) {
            out += tidy(outside) + text.slice(piece.s, piece.e);
            outside = '';
        } else {
            outside += piece.by;
        }
        at = piece.e;
    }
    return (out + tidy(outside + text.slice(at))).replace(/^\n+/, '');
}

// A style sheet without its comments and the white space no rule needs: around braces and ';',
// after ':' and ',', before ','; a space before ':' stays (in a selector it is a descendant's
// combinator), as does all within strings. The last ';' of a block goes. Its strings may not
// hold "/*", which would be read as a comment's start: the build stops on one.
export function compactCss(text) {
    const strings = /("[^"\n]*"|'[^'\n]*')/;
    for (const string of text.match(new RegExp(strings, 'g')) || [])
        if (string.includes('/*')) throw new Error(`a string holds "/*": ${string}`);
    return text.replace(/\/\*[\s\S]*?\*\//g, '')
               .split(strings)
               .map(
                   (part, i) =>
                       (i % 2 ? part :
                                part.replace(/([:,{};])\s+/g, '$1')
                                    .replace(/\s+([,{};])/g, '$1')
                                    .replace(/;}/g, '}')))
               .join('')
               .trim() +
        '\n';
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const [input, output] = process.argv.slice(2);
    if (!input || !output) {
        console.error('usage: node web_compact.mjs IN OUT');
        process.exit(2);
    }
    const text = readFileSync(input, 'utf8');
    writeFileSync(output, input.endsWith('.css') ? compactCss(text) : compact(text));
}
