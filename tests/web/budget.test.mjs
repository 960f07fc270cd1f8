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
        assert.ok(
            visit.bytesShown > 100 * 1000, `too few bytes counted, is the list complete? ${list}`);
        assert.ok(
            visit.bytesShown <= BUDGET,
            `${visit.bytesShown} bytes before the main window: ${list}`);
        assert.deepEqual(visit.errors, []);
    });
});
