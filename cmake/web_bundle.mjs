// Makes one classic script of the page's ES modules, for the page that opens from a plain folder
// (file://), where browsers load no module scripts. Each module becomes a function run once, in
// import order, that returns its exports; its imports become constants taken from the modules
// run before it. Only the forms the page's scripts use are understood, and anything else stops
// the build with the file and what was not understood: named and namespace imports of './NAME.js',
// `export` before a function, an async function or a const, and `export { a, b as c };`.
//   node web_bundle.mjs OUT ENTRY FILE...   (the modules ENTRY may import, directly or not; a
//   module imports another by its file name, as the served page has them side by side)
import {readFileSync, writeFileSync} from 'node:fs';
import {basename} from 'node:path';

import {compact} from './web_compact.mjs';

const [out, entry, ...files] = process.argv.slice(2);
if (!out || !entry) {
    console.error('usage: node web_bundle.mjs OUT ENTRY FILE...');
    process.exit(2);
}
const byName = new Map([entry, ...files].map((f) => [basename(f), f]));

const fail = (file, what) => {
    throw new Error(`${file}: ${what}`);
};
const variable = (name) => '$module_' + name.replace(/\W/g, '_');

// One module's text as a function body: its imports, its code without `import` and `export`,
// and the object of its exports.
function convert(file, text) {
    const imports = [];
    const names = [];
    let body = text.replace(/^import\s+([^;]*?)\s+from\s+'([^']+)';[ \t]*$/gm, (_, what, from) => {
        const m = /^\.\/([\w.-]+\.js)$/.exec(from);
        if (!m) fail(file, `an import from ${from}`);
        imports.push(m[1]);
        const ns = /^\*\s+as\s+(\w+)$/.exec(what);
        if (ns) return `const ${ns[1]} = ${variable(m[1])};`;
        const list = /^\{([^}]*)\}$/.exec(what);
        if (!list) fail(file, `the import ${what}`);
        const parts = list[1].split(',').map((s) => s.trim()).filter(Boolean).map((s) => {
            const [name, as] = s.split(/\s+as\s+/);
            return as ? `${name}: ${as}` : name;
        });
        return `const { ${parts.join(', ')} } = ${variable(m[1])};`;
    });
    body = body.replace(/^export\s+\{([^}]*)\};[ \t]*$/gm, (_, list) => {
        for (const s of list.split(',').map((x) => x.trim()).filter(Boolean)) {
            const [name, as] = s.split(/\s+as\s+/);
            names.push(as ? `${as}: ${name}` : name);
        }
        return '';
    });
    body = body.replace(
        /^export\s+((?:async\s+)?function\s*\*?\s*(\w+)|const\s+(\w+))/gm,
        (_, declaration, f, c) => {
            names.push(f || c);
            return declaration;
        });
    const left = /^(import|export)\b.*$/m.exec(body);
    if (left) fail(file, `not understood: ${left[0]}`);
    return {
        imports,
        code: `${body.trimEnd()}\nreturn {${names.length ? ` ${names.join(', ')} ` : ''}};`
    };
}

// The modules in the order they must run: each after every module it imports.
const order = [];
const state = new Map(); // name -> 'visiting' | 'done'
const modules = new Map();
function visit(name, from) {
    if (state.get(name) === 'done') return;
    if (state.get(name) === 'visiting') fail(from, `imports ${name} in a circle`);
    const file = byName.get(name);
    if (!file) fail(from, `imports ${name}, which is not among the page's scripts`);
    state.set(name, 'visiting');
    const module = convert(file, readFileSync(file, 'utf8'));
    modules.set(name, module);
    for (const i of module.imports) visit(i, file);
    state.set(name, 'done');
    order.push(name);
}

try {
    visit(basename(entry), '(the command line)');
} catch (e) {
    console.error('web_bundle: ' + e.message);
    process.exit(1);
}
const parts = order.map(
    (name) => `// ${name}\nconst ${variable(name)} = (() => {\n${modules.get(name).code}\n})();`);
writeFileSync(
    out,
    compact(
        `// The page's scripts in one (made by web_bundle.mjs from their modules).\n'use strict';\n${
            parts.join('\n\n')}\n`));
