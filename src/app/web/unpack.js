// The served page's program, demo folder and font rules, as the page's head started them
// (early.js, written into index.html by the build): fetched compressed, unpacked as they arrive,
// the WebAssembly compiled while it downloads. Not used from a plain folder, where the program
// and its folder are one script.

// What the head started: each a promise of the file's contents.
const early = () => globalThis.soranikaEarly;

// The rules of the font's slices after the first (fonts/more.css), as text.
export const moreFonts = () => early().moreFonts;

// The files earlier links brought, as the head read them (folders.linked's list).
export const keptLinks = () => early()?.keptLinks;

// Gives emscripten's module the hooks that take the compiled program and the demo folder's
// package, which must be whole before the program's script runs. Resolves with that script's
// text once it may be run.
export function loadProgram(module) {
    const {program, programScript, demoFolder} = early();
    module.instantiateWasm = (imports, done) => {
        program.then((m) => WebAssembly.instantiate(m, imports).then((i) => done(i, m)))
            .catch((e) => {
                console.error('the program did not load: ' + e);
                module.onAbort?.(e);
            });
        return {};
    };
    return demoFolder.then((data) => {
        module.getPreloadedPackage = () => data;
        return programScript;
    });
}
