// The bundler of the plain-folder form (cmake/web_bundle.mjs): small modules in a scratch folder
// made into one classic script, run in a fresh context; and the forms it must refuse. The
// compaction of the page's scripts and style sheet, the style sheet read back by each browser.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {after, describe, it} from 'node:test';
import {fileURLToPath} from 'node:url';
import vm from 'node:vm';

import {compact, compactCss} from '../../cmake/web_compact.mjs';

import {eachBrowser} from './helpers.mjs';

const bundler = join(dirname(fileURLToPath(import.meta.url)), '../../cmake/web_bundle.mjs');
const folder = mkdtempSync(join(tmpdir(), 'soranika-bundle-'));
after(() => rmSync(folder, {recursive: true, force: true}));

// Writes the modules ({ name: text }), bundles them from `entry`: the script, or the error.
function bundle(modules, entry = 'main.js') {
    const dir = mkdtempSync(join(folder, 'case-'));
    for (const [name, text] of Object.entries(modules)) writeFileSync(join(dir, name), text);
    const out = join(dir, 'out.js');
    const run = spawnSync(
        process.execPath,
        [
            bundler, out,
            ...[entry, ...Object.keys(modules).filter((n) => n !== entry)].map((n) => join(dir, n))
        ],
        {encoding: 'utf8'});
    return run.status === 0 ? {script: readFileSync(out, 'utf8')} :
                              {error: run.stderr, status: run.status};
}

describe('page script bundle', () => {
    it('runs the modules in import order with their imports bound', () => {
        const {script, error} = bundle({
            'main.js': `import * as counter from './counter.js';
import {
  twice as double,
  name,
} from './words.js';
export const result = [];
result.push(double(counter.next()), double(counter.next()), name);
globalThis.result = result;
`,
            'words.js': `import { next } from './counter.js';
export function twice(n) { return 2 * n; }
const label = 'w' + next();
export { label as name };
`,
            'counter.js': `let n = 0;
export const next = () => ++n;
export async function later() {}
`,
        });
        assert.equal(error, undefined);
        const context = vm.createContext({});
        vm.runInContext(script, context);
        // counter.js ran once, before words.js, which ran before main.js.
        assert.deepEqual([...context.result], [4, 6, 'w1']);
        // Each module has its own scope: the same name in two modules is no clash.
        const clash = bundle({
            'main.js': 'import { a } from \'./b.js\';\nconst x = 1;\nglobalThis.sum = a + x;\n',
            'b.js': 'const x = 2;\nexport const a = x;\n'
        });
        const c2 = vm.createContext({});
        vm.runInContext(clash.script, c2);
        assert.equal(c2.sum, 3);
    });

    it('refuses what it cannot bundle, naming the file', () => {
        const cases = [
            [
                {
                    'main.js': 'import { a } from \'./a.js\';\n',
                    'a.js': 'import { b } from \'./main.js\';\nexport const a = 1;\n'
                },
                /in a circle/
            ],
            [
                {'main.js': 'import { a } from \'./missing.js\';\n'},
                /missing\.js, which is not among the page's scripts/
            ],
            [{'main.js': 'import { a } from \'package\';\n'}, /main\.js: an import from package/],
            [
                {'main.js': 'import a from \'./a.js\';\n', 'a.js': 'export default 1;\n'},
                /main\.js: the import a/
            ],
            [{'main.js': 'export default 1;\n'}, /main\.js: not understood: export default 1;/],
            [
                {'main.js': 'export { a } from \'./a.js\';\n', 'a.js': 'export const a = 1;\n'},
                /not understood: export \{ a \} from/
            ],
            [{'main.js': 'export let a = 1;\n'}, /not understood: export let a/],
        ];
        for (const [modules, message] of cases) {
            const {error, status} = bundle(modules);
            assert.equal(status, 1, Object.values(modules)[0]);
            assert.match(error, message);
        }
    });
});

// What the page fetches: the scripts without comments, indentation and blank lines, and still
// the same program (cmake/web_compact.mjs).
describe('compacted page script', () => {
    const run = (text) => {
        const context = vm.createContext({});
        vm.runInContext(text, context);
        return JSON.stringify(context.out);
    };
    it('drops comments and indentation, and keeps what the script does', () => {
        // Each case: a script that sets `out`; what it sets must not change.
        const cases = [
            // a comment that held the line break between two statements without semicolons
            'let a = 1 /* one\n two */\nlet b = a\nout = [a, b]\n',
            // return followed by a comment and a line break: still returns nothing
            'function f() {\n    return /* nothing */\n        42;\n}\nout = f();\n',
            // template literals keep every space, blank line and comment-like text
            'out = `  a\n\n    // not a comment\n  /* nor this */ b  \n`;\n',
            'const x = 2;\nout = `${x} //${ /* gone */ x}\n\n  end`;\n',
            // strings and regular expressions that look like comments
            'out = [\'// a\', "/* b */", /\\/\\/c/.source, 10 / 2 / 5];\n',
        ];
        for (const script of cases) {
            const small = compact(script);
            assert.equal(run(small), run(script), script);
            assert.ok(!/^[ \t]/m.test(small.replace(/`[^`]*`/g, '')), small);
        }
        assert.equal(
            compact('// head\nconst a = 1; // tail\n\n\n    /** doc */\nout = a;\n'),
            'const a = 1;\nout = a;\n');
    });
    it('makes the page\'s own scripts a good deal smaller', () => {
        const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
        const shell = readFileSync(join(root, 'src/app/web/early.js'), 'utf8');
        assert.ok(compact(shell).length < shell.length * 0.7);
    });
    it('drops a style sheet\'s comments and the white space no rule needs, and stops on a ' +
           'string holding "/*"',
       () => {
           assert.equal(
               compactCss(
                   '/* the page */\nhtml { margin: 0; }\n\n/* two\n lines */\n' +
                   '.a { content: "x ; y"; } /* after */\n    .b { font: 12px \'MS PGothic\', serif; }\n' +
                   '.c :hover, .d::after { left: calc(1px + 2px) }\n' +
                   '@media (max-width: 600px) {\n  .e { top: 0 }\n}\n'),
               'html{margin:0}.a{content:"x ; y"}.b{font:12px \'MS PGothic\',serif}' +
                   '.c :hover,.d::after{left:calc(1px + 2px)}@media (max-width:600px){.e{top:0}}\n');
           assert.throws(() => compactCss('.a::after { content: "/* no */"; }\n'), /\/\*/);
       });
});

// The page's own style sheet, compacted, is the same rules to each browser.
eachBrowser('style sheet', (b, session) => {
    it('reads the compacted page.css as the same rules', async () => {
        const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
        const css = readFileSync(join(root, 'src/toolkit/web/page/page.css'), 'utf8');
        const page = await session.browser.newPage();
        try {
            const rules = (text) => page.evaluate((t) => {
                const sheet = new CSSStyleSheet();
                sheet.replaceSync(t);
                // A browser keeps the white space before a var()'s fallback, which is no
                // part of it.
                return [...sheet.cssRules].map(
                    (r) => r.cssText.replace(/(var\(--[\w-]+),\s*/g, '$1,'));
            }, text);
            const own = await rules(css);
            assert.ok(own.length > 20);
            assert.deepEqual(await rules(compactCss(css)), own);
        } finally {
            await page.close();
        }
    });
});
