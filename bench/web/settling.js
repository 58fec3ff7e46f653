// The settling's frames in headless Chromium against the display's frame: MOVES moves, each a
// click on the first group in reading order; the page's frames from the click until the board has
// settled are timed by requestAnimationFrame's timestamps, as are the idle frames before.
//   node bench/web/settling.js build-web/web [MOVES]
// A benchmark, not a test: it prints what it measured, and fails only when the page does.
'use strict';
const fs = require('fs');
const path = require('path');
const {Browser, serve, children, work} = require('../../tests/web/page_test.js');

const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];

async function main() {
    const dir = process.argv[2];
    const moves = Number(process.argv[3] || 30);
    const server = await serve(dir);
    const browser = new Browser(path.join(work, 'profile'));
    let idle = [], frames = [], longest = [];
    try {
        const page = await browser.page(1, 800, 600, false, true);
        await page.open(`http://127.0.0.1:${server.port}/?seed=12345&sw=off`);
        // The display's frame: 60 idle frames.
        idle = await page.eval('new Promise((done) => { const t = []; const f = (now) => { t.push(now); ' +
                               'if (t.length > 60) done(t.slice(1).map((v, i) => v - t[i])); else requestAnimationFrame(f); }; requestAnimationFrame(f); })');
        for (let n = 0; n < moves; ++n) {
            const cell = await page.eval('(() => { const cells = document.querySelectorAll("[role=gridcell]"); ' +
                'for (let i = 0; i < 600; ++i) { const m = /, (\\d+) куб/.exec(cells[i].getAttribute("aria-label")); ' +
                'if (m && Number(m[1]) > 1) return {col: i % 30, row: Math.floor(i / 30)}; } return null; })()');
            if (!cell)
                break;
            const box = await page.board();
            const x = box.x + (cell.col * 20 + 10) * box.width / 600, y = box.y + (cell.row * 20 + 10) * box.height / 400;
            await page.eval(`window.benchTimes = []; window.benchOn = ${n + 1}; (function f(now) { if (window.benchOn !== ${n + 1}) return; ` +
                            'benchTimes.push(now); requestAnimationFrame(f); })(performance.now()); 1');
            await page.mouse('mouseMoved', x, y);
            await page.mouse('mousePressed', x, y, 'left');
            await page.mouse('mouseReleased', x, y, 'left');
            const times = await page.eval('grimzy.idle().then(() => { window.benchOn = 0; ' +
                                          'return benchTimes.slice(1).map((v, i) => v - benchTimes[i]); })');
            frames.push(...times);
            longest.push(times.length ? Math.max(...times) : 0);
        }
    } finally {
        await browser.close();
        for (const child of children)
            if (child.exitCode === null)
                child.kill();
        fs.rmSync(work, {recursive: true, force: true});
    }
    const display = median(idle);
    const over = frames.filter((t) => t > display * 1.5).length;
    console.log(`display's frame: median ${display.toFixed(1)} ms over ${idle.length} idle frames`);
    console.log(`settling, ${longest.length} moves, ${frames.length} frames: median ${median(frames).toFixed(1)} ms, ` +
                `longest ${Math.max(...frames).toFixed(1)} ms; ${over} frames longer than 1.5 display frames; ` +
                `longest frame per move: median ${median(longest).toFixed(1)} ms`);
    process.exit(0);
}
main().catch((error) => { console.error(error); process.exit(1); });
