// The served page's large files come compressed (gzip, made by the build), so that a server
// that compresses nothing sends no more than one that does: the program's WebAssembly is
// unpacked as it arrives and compiled while it downloads, the demo folder unpacked before the
// program starts. A server that unpacks .gz files itself, or a browser without
// DecompressionStream (which then fetches the plain files), is handled too. Not used from a
// plain folder, where the program and its folder are one script.
const canUnpack = typeof DecompressionStream === 'function';

// The response's body, unpacked if it is still gzip (its first two bytes say so).
async function unpacked(response, type) {
    if (!response.ok) throw new Error(`${response.url}: ${response.status}`);
    const reader = response.body.getReader();
    const first = await reader.read();
    const rest = new ReadableStream({
        start(c) {
            if (!first.done) c.enqueue(first.value);
        },
        async pull(c) {
            const {done, value} = await reader.read();
            if (done)
                c.close();
            else
                c.enqueue(value);
        },
    });
    const gzip = !first.done && first.value[0] === 0x1f && first.value[1] === 0x8b;
    return new Response(
        gzip ? rest.pipeThrough(new DecompressionStream('gzip')) : rest,
        {headers: {'Content-Type': type}});
}

// A file of the page as its plain bytes, fetched compressed where the browser can unpack it.
export function fetchPacked(name, type) {
    if (!canUnpack) return fetch(name);
    return fetch(name + '.gz').then((r) => unpacked(r, type));
}

// Starts both fetches at once and gives emscripten's module the hooks that take their results:
// the compiled program, and the demo folder's package, which must be whole before the
// program's script runs. Resolves when that script may be loaded.
export function loadProgram(module) {
    const wasm = fetchPacked('soranika.wasm', 'application/wasm');
    const compiled = 'compileStreaming' in WebAssembly ?
        wasm.then((r) => WebAssembly.compileStreaming(r)) :
        wasm.then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b));
    module.instantiateWasm = (imports, done) => {
        compiled.then((m) => WebAssembly.instantiate(m, imports).then((i) => done(i, m)))
            .catch((e) => console.error('the program did not load: ' + e));
        return {};
    };
    return fetchPacked('soranika.data', 'application/octet-stream')
        .then((r) => r.arrayBuffer())
        .then((data) => {
            module.getPreloadedPackage = () => data;
        });
}
