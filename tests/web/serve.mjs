// A static server for the built page on 127.0.0.1: `node serve.mjs FOLDER [PORT]` prints the
// address it listens on. Imported by the browser tests, which start it on a free port; a test may
// hold a file back (`before(path)` returns a promise to wait for) or leave it out (it returns
// 'missing').
import {readFile} from 'node:fs/promises';
import {createServer} from 'node:http';
import {extname, join, normalize} from 'node:path';
import {fileURLToPath} from 'node:url';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.ttf': 'font/ttf',
    '.ico': 'image/x-icon',
};

export function serve(folder, port = 0, {before = () => null} = {}) {
    const server = createServer(async (request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
        if ((await before(path)) === 'missing') {
            response.writeHead(404).end();
            return;
        }
        const file = normalize(join(folder, path === '/' ? 'index.html' : path));
        if (!file.startsWith(normalize(folder))) {
            response.writeHead(403).end();
            return;
        }
        try {
            const body = await readFile(file);
            response.writeHead(
                200, {'Content-Type': types[extname(file)] || 'application/octet-stream'});
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const server = await serve(process.argv[2], Number(process.argv[3] || 8080));
    console.log(`ソラニカ: http://127.0.0.1:${server.address().port}/`);
}
