// The served page's first steps, run from its head before the style sheets are read (the build
// writes this script into index.html): every file the program's main window waits for is fetched
// at once, compressed (gzip, made by the build), so that a server that compresses nothing sends no
// more than one that does; each is unpacked as it arrives, once the window drawn ahead of the
// program is up, and the program's WebAssembly is compiled while it downloads. None of it waits
// for the page's scripts, which take what was started here
// from soranikaEarly (unpack.js). A server that unpacks .gz files itself, or a browser without
// DecompressionStream (which then fetches the plain files), is handled too. Not used from a plain
// folder, where the program and its folder are one script.
(() => {
    if (!/^https?:$/.test(location.protocol)) return;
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

    // Reading what arrives (unpacking it, compiling the WebAssembly) takes the main thread,
    // which the main window drawn ahead of the program needs first (ahead_early.js): the files
    // download at once, and are read once that window is drawn, or is not to be, or after a
    // third of a second at most.
    let go;
    const gate = new Promise((resolve) => {
        go = resolve;
    });
    setTimeout(go, 300);

    // A file of the page as its plain bytes, fetched compressed where the browser can unpack it.
    function fetchPacked(name, type) {
        if (canUnpack) return fetch(name + '.gz').then((r) => gate.then(() => unpacked(r, type)));
        return fetch(name).then((r) => {
            if (!r.ok) throw new Error(`${r.url}: ${r.status}`);
            return gate.then(() => r);
        });
    }

    const text = (name, type) => fetchPacked(name, type).then((r) => r.text());
    // The page's scripts first, then the program's folder and the program.
    const scripts = text('page-scripts.js', 'text/javascript');
    const demoFolder =
        fetchPacked('soranika.data', 'application/octet-stream').then((r) => r.arrayBuffer());
    const wasm = fetchPacked('soranika.wasm', 'application/wasm');
    // The files earlier links brought, read at once from where folders.js keeps them (its
    // database, store and key): the program starts with them. None where the browser keeps
    // nothing.
    const keptLinks = new Promise((resolve) => {
        const none = () => resolve([]);
        try {
            const open = indexedDB.open('soranika', 1);
            open.onupgradeneeded = () => open.result.createObjectStore('folders');
            open.onerror = none;
            open.onsuccess = () => {
                const db = open.result;
                const get = db.transaction('folders').objectStore('folders').get('links');
                get.onsuccess = () =>
                    resolve(Array.isArray(get.result?.files) ? get.result.files : []);
                get.onerror = none;
                db.close(); // once the read is done
            };
        } catch {
            none();
        }
    });
    // Each is taken by the page's scripts; a failure is theirs to say, not the browser's.
    const taken = (promise) => {
        promise.catch(() => {});
        return promise;
    };
    globalThis.soranikaEarly = {
        go,
        program: taken(
            'compileStreaming' in WebAssembly ?
                wasm.then((r) => WebAssembly.compileStreaming(r)) :
                wasm.then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b))),
        keptLinks,
        scripts: taken(scripts),
        programScript: taken(text('soranika.js', 'text/javascript')),
        demoFolder: taken(demoFolder),
        moreFonts: taken(text('fonts/more.css', 'text/css')),
    };
})();
