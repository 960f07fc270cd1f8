// What every browser test needs: the built page served locally, the installed browsers, and
// small helpers to find the program's controls by their window and name.
import {existsSync, mkdirSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {after, before, describe} from 'node:test';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

import {serve} from './serve.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const pageDir = process.env.SORANIKA_PAGE || join(root, 'build-web', 'page');
export const shotDir = join(dirname(pageDir), 'screenshots');
// The form that opens from a plain folder (file://).
export const usbDir = process.env.SORANIKA_USB || join(dirname(pageDir), 'usb');

export const browsers = [
    {
        name: 'chromium',
        browser: 'chrome',
        executablePath: '/usr/bin/chromium',
        // Each new window of this Chromium also loads its address bar's pop-up, a page of its
        // own that would take the machine's cores while a test's page loads: not a visitor's
        // (a browser that is already open has it), so left out.
        args: [
            '--no-sandbox', '--autoplay-policy=no-user-gesture-required',
            '--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup,WebUIOmniboxFullPopup'
        ]
    },
    {name: 'firefox', browser: 'firefox', executablePath: '/usr/bin/firefox-esr', args: []},
];

// Why a browser's tests cannot run here, or nothing when they can.
export function missing(b) {
    if (!existsSync(join(pageDir, 'soranika.js')))
        return `no built page in ${pageDir} (scripts/web --build)`;
    if (!existsSync(b.executablePath)) return `${b.executablePath} is not installed`;
    return '';
}

export async function start(b) {
    const server = await serve(pageDir);
    const url = `http://127.0.0.1:${server.address().port}/`;
    const browser = await puppeteer.launch(
        {browser: b.browser, executablePath: b.executablePath, headless: true, args: b.args});
    return {server, url, browser};
}

// One suite of tests for each installed browser (skipped, with the reason, where it cannot run),
// with the page served and the browser started before its tests and stopped after them.
// `body(b, session)` declares the tests; the session's server, url and browser are there once
// they run.
export function eachBrowser(title, body) {
    for (const b of browsers)
        describe(title ? `${b.name} ${title}` : b.name, {skip: missing(b) || false}, () => {
            const session = {};
            before(async () => {
                Object.assign(session, await start(b));
            });
            after(async () => {
                await session.browser?.close();
                session.server?.close();
            });
            body(b, session);
        });
}

// A fresh page with the program's main window on it.
export async function open(session, viewport = {
    width: 1024,
    height: 768
}) {
    const page = await session.browser.newPage();
    await page.setViewport(viewport);
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.errors = errors;
    await page.goto(session.url);
    await page.waitForSelector('[data-form="Form1"].shown', {timeout: 30000});
    return page;
}

export const sel = (form, name) => `[data-form="${form}"] [data-name="${name}"]`;

// A control's text as the user sees it: a box's value, else its caption.
export function textOf(page, form, name) {
    return page.$eval(sel(form, name), (e) => {
        if (e.classList.contains('spinedit')) return e.querySelector('input').value;
        if ('value' in e && e.tagName !== 'BUTTON') return e.value;
        const caption = e.querySelector(':scope > span:not(.tick)');
        return (caption || e).textContent;
    });
}

export const click = (page, form, name) => page.click(sel(form, name));
export const visible = (page, form) =>
    page.$eval(`[data-form="${form}"]`, (e) => e.classList.contains('shown'));

// Loads a question set through the program's own file dialog, by the name typed into its box.
export async function loadByDialog(page, name) {
    await click(page, 'Form1', 'Button4');
    await page.waitForSelector('.dialog');
    await page.type('.dialog input', name);
    await page.click('.dialog .buttons button');
    await page.waitForFunction(() => !document.querySelector('.dialog'));
}

// Writes a file into the page's file system (ASCII text is also code page 932).
export function writeFile(page, path, content) {
    return page.evaluate((p, c) => {
        FS.mkdirTree(p.slice(0, p.lastIndexOf('/')));
        FS.writeFile(p, c);
    }, path, content);
}

export async function screenshot(page, b, scene) {
    mkdirSync(shotDir, {recursive: true});
    await page.screenshot({path: join(shotDir, `${b.name}-${scene}.png`)});
}

// The colour of the pixel at x, y of a picture box, as [r, g, b, a].
export function pixel(page, form, name, x, y) {
    return page.$eval(
        sel(form, name), (c, x, y) => [...c.getContext('2d').getImageData(x, y, 1, 1).data], x, y);
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
