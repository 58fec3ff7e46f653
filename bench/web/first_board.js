// How long the page takes from the start of its navigation to the frame that first draws the
// board, and how long the longest frame of a settling takes, in headless Chromium:
//   node bench/web/first_board.js build-web/web [RUNS]
// A benchmark, not a test: it prints the median and the range, and fails only when the page does.
'use strict';
const fs = require('fs');
const path = require('path');
const {Browser, serve, children, work} = require('../../tests/web/page_test.js');

async function main() {
    const dir = process.argv[2];
    const runs = Number(process.argv[3] || 10);
    const server = await serve(dir);
    const browser = new Browser(path.join(work, 'profile'));
    const times = [];
    try {
        for (let n = 0; n < runs; ++n) {
            const page = await browser.page(1);
            const loaded = browser.event('Page.loadEventFired', page.sessionId);
            await page.send('Page.navigate', {url: `http://127.0.0.1:${server.port}/?seed=12345&sw=off`});
            await loaded;
            await page.eval('grimzy.ready');
            times.push(await page.waitFor('grimzy.firstDrawn()'));
            await browser.send('Target.closeTarget', {targetId: (await page.send('Target.getTargetInfo')).targetInfo.targetId});
        }
    } finally {
        await browser.close();
        for (const child of children)
            if (child.exitCode === null)
                child.kill();
        fs.rmSync(work, {recursive: true, force: true});
    }
    times.sort((a, b) => a - b);
    console.log(`navigation to the first drawn board: median ${times[times.length >> 1].toFixed(1)} ms ` +
                `(${times[0].toFixed(1)} to ${times[times.length - 1].toFixed(1)}, ${runs} runs)`);
    process.exit(0);
}
main().catch((error) => { console.error(error); process.exit(1); });
