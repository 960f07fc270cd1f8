// A first visit to the served page in a fresh profile (Chromium): what crossed the network
// before the main window showed (drawn ahead of the program, or the program's own), file by
// file, and when the window was readable in its own font. Optionally under a slow CPU and network,
// set through the DevTools protocol. Used by the first-paint budget test and by bench/web/page.mjs.
import {pageDir} from './helpers.mjs';

export {pageDir};

// conditions: { cpu: slow-down factor, kbps: download speed, latency: ms }, or none for full speed.
export async function firstVisit(session, conditions = null, viewport = {
    width: 1024,
    height: 768
}) {
    const context = await session.browser.createBrowserContext();
    try {
        const page = await context.newPage();
        await page.setViewport(viewport);
        const errors = [];
        page.on('pageerror', (e) => errors.push(e.message));
        if (conditions) {
            const cdp = await page.createCDPSession();
            await cdp.send('Network.enable');
            await cdp.send('Network.emulateNetworkConditions', {
                offline: false,
                latency: conditions.latency,
                downloadThroughput: (conditions.kbps * 1000) / 8,
                uploadThroughput: (conditions.kbps * 1000) / 8,
            });
            await cdp.send('Emulation.setCPUThrottlingRate', {rate: conditions.cpu});
        }
        await page.goto(session.url, {waitUntil: 'domcontentloaded', timeout: 180000});
        await page.waitForFunction(
            () => performance.getEntriesByName('soranika-main-window').length > 0,
            {timeout: 180000, polling: 50});
        // The page marks when the fonts the main window's text needs are in.
        await page.waitForFunction(
            () => performance.getEntriesByName('soranika-main-window-fonts').length > 0,
            {timeout: 180000, polling: 50});
        const r = await page.evaluate(() => {
            const at = (name) => performance.getEntriesByName(name)[0]?.startTime ?? Infinity;
            // The main window shows first drawn ahead of the program, in its fonts, or as the
            // program's own.
            const ahead = at('soranika-main-window-ahead');
            const shown = Math.min(ahead, at('soranika-main-window'));
            const settled = Math.min(ahead, at('soranika-main-window-fonts'));
            const entries = [
                performance.getEntriesByType('navigation')[0],
                ...performance.getEntriesByType('resource')
            ];
            const by = (t) => entries.filter((e) => e.responseEnd > 0 && e.responseEnd <= t);
            const sum = (es) => es.reduce((s, e) => s + e.transferSize, 0);
            return {
                shown,
                settled,
                bytesShown: sum(by(shown)),
                bytesSettled: sum(by(settled)),
                files: by(shown).map((e) => ({
                                         name: new URL(e.name).pathname.slice(1) || 'index.html',
                                         bytes: e.transferSize
                                     })),
            };
        });
        r.errors = errors;
        return r;
    } finally {
        await context.close();
    }
}
