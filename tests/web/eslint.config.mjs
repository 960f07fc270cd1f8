// The lint of every script of the page, of its build and of its tests (scripts/test runs it):
// ESLint's recommended rules, with the globals each kind of script has. Run from the checkout:
//   tests/web/node_modules/.bin/eslint --config tests/web/eslint.config.mjs
import js from '@eslint/js';
import globals from 'globals';

// What emscripten's program script defines for the page's scripts to use.
const program = {
    Module: 'writable',
    FS: 'readonly',
    HEAPU8: 'readonly',
    HEAPU16: 'readonly',
    HEAPU32: 'readonly',
    HEAPF64: 'readonly',
    UTF8ToString: 'readonly',
    stringToUTF8: 'readonly',
    lengthBytesUTF8: 'readonly',
    allocateUTF8: 'readonly',
    _soranika_decode_picture: 'readonly',
    _soranika_decode_message: 'readonly',
};

export default [
    {ignores: ['build*/**', '**/node_modules/**']},
    {
        files: ['**/*.js', '**/*.mjs'],
        ...js.configs.recommended,
        rules: {
            ...js.configs.recommended.rules,
            'no-unused-vars': ['error', {caughtErrors: 'none'}],
        },
    },
    // The page's scripts: ES modules in a browser, beside the program.
    {
        files: ['src/**/*.js'],
        languageOptions:
            {sourceType: 'module', globals: {...globals.browser, ...program, soranika: 'readonly'}},
    },
    // The served page's first script: a classic script in its head (written in by the build).
    {
        files: ['src/app/web/early.js'],
        languageOptions: {sourceType: 'script', globals: {...globals.browser}},
    },
    // The replay's page script: a classic script beside the replay program.
    {
        files: ['tests/app/web/*.js'],
        languageOptions: {sourceType: 'script', globals: {...globals.browser, ...program}},
    },
    // Node scripts: the build's bundler, the browser tests and benchmarks (whose functions given to
    // the browser run in the page).
    {
        files: ['cmake/*.mjs', 'tests/web/*.mjs', 'bench/web/*.mjs'],
        languageOptions: {
            globals: {
                ...globals.node,
                ...globals.browser,
                ...program,
                soranika: 'readonly',
                SoranikaReplay: 'readonly'
            },
        },
    },
];
