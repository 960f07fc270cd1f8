// What a first visit fetches before the main window shows, in each installed browser: a fresh
// profile on a server that compresses nothing must get the main window for at most its
// budget, so that a later change cannot quietly make a school's first visit slower. The
// failure lists the files and their bytes.
import assert from 'node:assert/strict';
import {it} from 'node:test';

import {firstVisit} from './first_visit.mjs';
import {eachBrowser} from './helpers.mjs';

const BUDGET = 1000 * 1000; // bytes over the network before the main window shows

eachBrowser('first paint budget', (b, session) => {
    it(`fetches at most ${BUDGET} bytes before the main window shows`, async () => {
        const visit = await firstVisit(session);
        const list = visit.files.map((f) => `${f.name} ${f.bytes}`).join(', ');
        // Counted at all: the page and its font's first slice are on the list, with their bytes.
        for (const name of [/^index\.html$/, /^fonts\/gothic-00\.woff2$/])
            assert.ok(
                visit.files.some((f) => name.test(f.name) && f.bytes > 1000),
                `${name} is not counted: ${list}`);
        assert.ok(
            visit.bytesShown <= BUDGET,
            `${visit.bytesShown} bytes before the main window: ${list}`);
        assert.deepEqual(visit.errors, []);
    });
});
