// The page played from outside: Debian's headless Chromium, driven through its DevTools protocol
// over a pipe with real input events, the folder served by Python's own server on 127.0.0.1.
//   node page_test.js WEBDIR REFDIR CASE
// REFDIR holds what the native core made for the same seed (web_reference). Every case waits
// for events or for the page's own promises, never for a fixed time.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const [webDir, refDir, which] = process.argv.slice(2);
const Seed = 12345;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'grimzy-web-'));
const children = [];

function fail(message) {
    throw new Error(message);
}

// ---- The server ----
function serve(dir) {
    return new Promise((resolve, reject) => {
        const server = spawn('/usr/bin/python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
                             {stdio: ['ignore', 'pipe', 'pipe']});
        children.push(server);
        let said = '';
        server.stdout.on('data', (chunk) => {
            said += chunk;
            const found = /port (\d+)/.exec(said);
            if (found)
                resolve({port: Number(found[1]), process: server});
        });
        server.on('exit', () => reject(new Error('the server ended: ' + said)));
    });
}

// ---- The browser ----
class Browser {
    constructor(profile) {
        this.profile = profile;
        const args = ['--headless=new', '--disable-gpu', `--user-data-dir=${profile}`, '--remote-debugging-pipe',
            '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
            '--autoplay-policy=no-user-gesture-required', '--lang=ru', '--hide-scrollbars'];
        if (process.getuid && process.getuid() === 0)
            args.push('--no-sandbox');
        this.log = fs.openSync(path.join(work, 'chromium.log'), 'a');
        this.process = spawn('/usr/bin/chromium', args, {stdio: ['ignore', this.log, this.log, 'pipe', 'pipe']});
        children.push(this.process);
        this.next = 1;
        this.waiting = new Map();
        this.listeners = [];
        let buffer = Buffer.alloc(0);
        this.process.stdio[4].on('data', (chunk) => {
            buffer = Buffer.concat([buffer, chunk]);
            let end;
            while ((end = buffer.indexOf(0)) >= 0) {
                const message = JSON.parse(buffer.subarray(0, end).toString());
                buffer = buffer.subarray(end + 1);
                if (message.id && this.waiting.has(message.id)) {
                    const {resolve, reject, method} = this.waiting.get(message.id);
                    this.waiting.delete(message.id);
                    if (message.error)
                        reject(new Error(`${method}: ${message.error.message}`));
                    else
                        resolve(message.result);
                } else if (message.method) {
                    for (const listener of [...this.listeners])
                        listener(message);
                }
            }
        });
    }
    send(method, params = {}, sessionId) {
        const id = this.next++;
        const message = {id, method, params};
        if (sessionId)
            message.sessionId = sessionId;
        this.process.stdio[3].write(JSON.stringify(message) + '\0');
        return new Promise((resolve, reject) => this.waiting.set(id, {resolve, reject, method}));
    }
    event(method, sessionId, test = () => true) {
        return new Promise((resolve) => {
            const listener = (message) => {
                if (message.method === method && (!sessionId || message.sessionId === sessionId) && test(message.params)) {
                    this.listeners.splice(this.listeners.indexOf(listener), 1);
                    resolve(message.params);
                }
            };
            this.listeners.push(listener);
        });
    }
    // A tab; with `ownWindow` in a window of its own, shown and focused as a player's two windows
    // side by side would be, so that neither is a hidden tab whose frames and timers crawl.
    // With `background`, a tab opened behind the others, hidden as a tab behind another is.
    async page(scale, width = 800, height = 600, mobile = false, ownWindow = false, background = false) {
        const {targetId} = await this.send('Target.createTarget', {url: 'about:blank', newWindow: ownWindow, background});
        const {sessionId} = await this.send('Target.attachToTarget', {targetId, flatten: true});
        const page = new Page(this, sessionId);
        page.targetId = targetId;
        await page.send('Page.enable');
        await page.send('Runtime.enable');
        if (ownWindow) {
            await page.send('Emulation.setFocusEmulationEnabled', {enabled: true});
            await page.send('Page.setWebLifecycleState', {state: 'active'});
        }
        await page.send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: scale, mobile});
        if (mobile)
            await page.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 1});
        return page;
    }
    async close() {
        if (this.process.exitCode !== null || this.process.signalCode !== null)
            return;
        try {
            await Promise.race([this.send('Browser.close'), new Promise((r) => this.process.once('exit', r))]);
        } catch (error) {
            // already gone
        }
        if (this.process.exitCode === null)
            await new Promise((r) => this.process.once('exit', r));
    }
}

class Page {
    constructor(browser, sessionId) {
        this.browser = browser;
        this.sessionId = sessionId;
    }
    send(method, params) {
        return this.browser.send(method, params, this.sessionId);
    }
    async open(url) {
        const loaded = this.browser.event('Page.loadEventFired', this.sessionId);
        await this.send('Page.navigate', {url});
        await loaded;
        await this.eval('grimzy.ready');
        await this.settled();
    }
    async reload() {
        const loaded = this.browser.event('Page.loadEventFired', this.sessionId);
        await this.send('Page.reload', {});
        await loaded;
        await this.eval('grimzy.ready');
        await this.settled();
    }
    async eval(expression) {
        const result = await this.send('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true});
        if (result.exceptionDetails)
            fail(`${expression}: ${JSON.stringify(result.exceptionDetails)}`);
        return result.result.value;
    }
    // The settling drawn to its end, and the page's next frame on the screen (a hidden page has none).
    async settled() {
        await this.eval('grimzy.idle().then(() => document.visibilityState === "hidden" || ' +
                        'new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))))');
    }
    async waitFor(expression) {
        // Polled on the page's own frames, so it waits for the page and no longer.
        // A hidden tab draws no frames: it looks again as soon as its other tasks have run.
        return this.eval(`new Promise((resolve) => { const look = async () => { const v = await (${expression}); ` +
                         `if (v) resolve(v); else if (document.visibilityState === 'visible') requestAnimationFrame(look); ` +
                         `else { const c = new MessageChannel(); c.port1.onmessage = look; c.port2.postMessage(0); } }; look(); })`);
    }
    async key(key, code, keyCode, text) {
        const base = {key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode};
        await this.send('Input.dispatchKeyEvent', {type: text ? 'keyDown' : 'rawKeyDown', ...base, ...(text ? {text} : {})});
        await this.send('Input.dispatchKeyEvent', {type: 'keyUp', ...base});
    }
    async mouse(type, x, y, button = 'none') {
        await this.send('Input.dispatchMouseEvent', {type, x, y, button, clickCount: type === 'mouseMoved' ? 0 : 1,
                                                      buttons: type === 'mousePressed' ? 1 : 0});
    }
    async tap(x, y) {
        await this.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
        await this.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    }
    async board() {
        return this.eval('(() => { const r = document.getElementById("canvas").getBoundingClientRect(); ' +
                         'return {x: r.left, y: r.top, width: r.width, height: r.height}; })()');
    }
    // The canvas's device pixels, R, G, B, A.
    async shot(scale) {
        const box = await this.board();
        const {data} = await this.send('Page.captureScreenshot', {format: 'png', captureBeyondViewport: false,
            clip: {x: box.x, y: box.y, width: box.width, height: box.height, scale: 1}});
        return decodePng(Buffer.from(data, 'base64'));
    }
}

// ---- PNG, as Chromium writes it: 8-bit RGB or RGBA, filtered rows ----
function decodePng(bytes) {
    let at = 8;
    let width = 0, height = 0, channels = 0;
    const parts = [];
    while (at < bytes.length) {
        const length = bytes.readUInt32BE(at);
        const type = bytes.toString('latin1', at + 4, at + 8);
        const data = bytes.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = data.readUInt32BE(0);
            height = data.readUInt32BE(4);
            channels = {2: 3, 6: 4}[data[9]];
            if (data[8] !== 8 || !channels)
                fail('a PNG of another kind');
        } else if (type === 'IDAT') {
            parts.push(data);
        }
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(parts));
    const stride = width * channels;
    const out = Buffer.alloc(width * height * 4);
    let previous = Buffer.alloc(stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let i = 0; i < stride; ++i) {
            const a = i >= channels ? line[i - channels] : 0;
            const b = previous[i];
            const c = i >= channels ? previous[i - channels] : 0;
            let p = 0;
            if (filter === 1) p = a;
            else if (filter === 2) p = b;
            else if (filter === 3) p = (a + b) >> 1;
            else if (filter === 4) {
                const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
                p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            line[i] = (line[i] + p) & 255;
        }
        for (let x = 0; x < width; ++x) {
            out[(y * width + x) * 4] = line[x * channels];
            out[(y * width + x) * 4 + 1] = line[x * channels + 1];
            out[(y * width + x) * 4 + 2] = line[x * channels + 2];
            out[(y * width + x) * 4 + 3] = 255;
        }
        previous = line;
    }
    return {width, height, pixels: out};
}

// Every device pixel of the canvas against the board pixel it shows, `scale` × `scale` squares.
function comparePicture(shot, reference, scale, what) {
    if (shot.width !== 600 * scale || shot.height !== 400 * scale)
        fail(`${what}: the board is ${shot.width} × ${shot.height} device pixels, not ${600 * scale} × ${400 * scale}`);
    let wrong = 0;
    let first = '';
    for (let y = 0; y < shot.height; ++y)
        for (let x = 0; x < shot.width; ++x) {
            const s = (y * shot.width + x) * 4;
            const r = (Math.floor(y / scale) * 600 + Math.floor(x / scale)) * 4;
            if (shot.pixels[s] !== reference[r] || shot.pixels[s + 1] !== reference[r + 1] || shot.pixels[s + 2] !== reference[r + 2]) {
                if (!wrong)
                    first = `device pixel ${x},${y}: ${shot.pixels.subarray(s, s + 3).join(',')} where the core drew ${reference.subarray(r, r + 3).join(',')}`;
                ++wrong;
            }
        }
    if (wrong)
        fail(`${what}: ${wrong} device pixels differ from the native core's picture; the first at ${first}`);
}

const reference = (name) => fs.readFileSync(path.join(refDir, name));
const facts = () => Object.fromEntries(fs.readFileSync(path.join(refDir, 'facts.txt'), 'utf8').trim().split('\n')
    .map((line) => [line.slice(0, line.indexOf(' ')), line.slice(line.indexOf(' ') + 1)]));

// Board pixel (x, y) on the screen, in CSS pixels, at its middle.
async function screenPoint(page, x, y) {
    const box = await page.board();
    return [box.x + (x + 0.5) * box.width / 600, box.y + (y + 0.5) * box.height / 400];
}

// The first cell, in reading order, whose group has `min` cubes or more, from the core's board.
async function groupCell(page, min = 2) {
    return page.eval(`(() => { for (let row = 1; row <= 20; ++row) for (let col = 1; col <= 30; ++col) ` +
                     `{ const label = document.querySelectorAll('[role=gridcell]')[(row - 1) * 30 + col - 1].getAttribute('aria-label'); ` +
                     `const n = /, (\\d+) куб/.exec(label); if (n && Number(n[1]) >= ${min}) return {col, row, size: Number(n[1]), label}; } return null; })()`);
}

// The native core's whole game by keys, from the key `from` on, in every page of `pages` at once
// (key by key, each page's key sent together), up to the leader window with its name box focused.
async function playKeysToLeaders(pages, from = 0) {
    const keys = fs.readFileSync(path.join(refDir, 'keys.txt'), 'utf8').trim();
    const Keys = {l: ['ArrowLeft', 37], r: ['ArrowRight', 39], u: ['ArrowUp', 38], d: ['ArrowDown', 40], p: ['Enter', 13]};
    for (const key of keys.slice(from)) {
        const [name, code] = Keys[key];
        await Promise.all(pages.map((page) => key === 'p' ? page.key(name, name, code, '\r') : page.key(name, name, code)));
    }
    await Promise.all(pages.map((page) => page.waitFor('document.getElementById("leaders").open && ' +
                                                       'document.activeElement && document.activeElement.tagName === "INPUT"')));
}

// The native core's whole game by keys, from the key `from` on, into the leader table as «Иван».
async function playKeysGame(page, from = 0) {
    await playKeysToLeaders([page], from);
    await page.send('Input.insertText', {text: 'Иван'});
    await page.key('Enter', 'Enter', 13, '\r');
    await page.waitFor('!document.getElementById("leaders").open && grimzy.sleeping() === 0');
}

// The leader table's rows as a page shows them, by "Рекорды", the window closed again.
async function shownTable(page) {
    await page.eval('document.querySelector("[data-command=Records]").click()');
    const rows = await page.waitFor('document.getElementById("leaders").open && ' +
                                    'Array.from(document.querySelectorAll("#leaders li")).map((l) => l.getAttribute("aria-label"))');
    await page.key('Escape', 'Escape', 27);
    await page.waitFor('!document.getElementById("leaders").open && grimzy.sleeping() === 0');
    return rows;
}

// A name as Record.dat holds it, in windows-1251.
function win1251(text) {
    return Buffer.from([...text].map((c) => c === 'ё' ? 0xB8 : c.charCodeAt(0) - 0x410 + 0xC0));
}

// Each of `names` is in the table's bytes, once.
function holdsOnce(bytes, names) {
    for (const name of names) {
        const at = bytes.indexOf(win1251(name));
        if (at < 0 || bytes.indexOf(win1251(name), at + 1) >= 0)
            fail(`Record.dat holds «${name}» ${at < 0 ? 'nowhere' : 'twice'}:\n${bytes.toString('latin1')}`);
    }
}

// The options' check marks as the menu shows them: aria-checked and the drawn ✓, item by item.
async function menuMarks(page) {
    return page.eval('Array.from(document.querySelectorAll("[data-option]")).map((m) => m.getAttribute("aria-checked") + ' +
                     '"/" + (getComputedStyle(m, "::before").content === \'"✓"\' ? "✓" : "-")).join()');
}

// An option of «Настройка» ticked or unticked through its menu item.
async function toggleOption(page, option) {
    await page.eval('document.querySelectorAll(".menu-title")[1].click()');
    await page.eval(`document.querySelector("[data-option='${option}']").click()`);
}

// The colour dialog by «Настройка»: swatch `at` given `hex` through its picker, then Ok.
async function pickColour(page, at, hex) {
    await page.eval('document.querySelectorAll(".menu-title")[1].click()');
    await page.eval('document.querySelector("[data-command=Colours]").click()');
    await page.waitFor('document.getElementById("colours").open');
    await page.eval(`(() => { const p = document.querySelectorAll("#colours input")[${at}]; p.value = "${hex}"; ` +
                    'p.dispatchEvent(new Event("input")); })()');
    await page.eval('Array.from(document.querySelectorAll("#colours .buttons button")).find((b) => b.textContent === "Ok").click()');
    await page.waitFor('!document.getElementById("colours").open && grimzy.sleeping() === 0');
}

// What a player sees of the first board: plain, then with the first group pointed at (the hint
// hidden), both as device pixels.
async function boardLook(page) {
    await page.settled();
    const plain = (await page.shot(1)).pixels;
    const cell = await groupCell(page);
    const [x, y] = await screenPoint(page, (cell.col - 1) * 20 + 10, (cell.row - 1) * 20 + 10);
    await page.mouse('mouseMoved', x, y);
    await page.waitFor('document.getElementById("hint").style.display === "block"');
    await page.eval('document.getElementById("hint").style.visibility = "hidden"');
    await page.settled();
    const pressed = (await page.shot(1)).pixels;
    return {plain, pressed};
}

// How many pixels of an R, G, B, A picture have the colour `hex`.
function pixelsOf(pixels, hex) {
    const [r, g, b] = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
    let count = 0;
    for (let i = 0; i < pixels.length; i += 4)
        if (pixels[i] === r && pixels[i + 1] === g && pixels[i + 2] === b)
            ++count;
    return count;
}

// A file chosen in the page's import box, as the player would choose it.
async function importFile(page, file) {
    const {root} = await page.send('DOM.getDocument', {});
    const {nodeId} = await page.send('DOM.querySelector', {nodeId: root.nodeId, selector: '#import'});
    const loaded = page.browser.event('Page.loadEventFired', page.sessionId);
    await page.send('DOM.setFileInputFiles', {nodeId, files: [file]});
    await loaded;
    await page.eval('grimzy.ready');
    await page.settled();
}

// The part of the refusedStorage case in its second browser.
async function refusedSaves(browser, address, origin, old, known) {
    const page = await browser.page(1, 800, 600, false, true);
    await page.send('Storage.overrideQuotaForOrigin', {origin, quotaSize: 1});
    await page.open(address);
    const refused = [
        {file: 'Grimzy.ini', act: () => toggleOption(page, 1)},
        {file: 'Record.dat', act: async () => {
            await playKeysToLeaders([page]);
            await page.send('Input.insertText', {text: 'Пётр'});
            await page.key('Enter', 'Enter', 13, '\r');
        }},
    ];
    for (const {file, act} of refused) {
        await act();
        const box = await page.waitFor('document.getElementById("message").open && ' +
            '["role", "aria-label"].map((a) => document.getElementById("message").getAttribute(a))' +
            '.concat(document.querySelector("#message .body").textContent, document.activeElement.textContent)');
        const [role, caption, text, focused] = box;
        if (role !== 'alertdialog' || caption !== 'Гримзы' || !text.startsWith(`Unable to write to ${file}`) || focused !== 'Ok')
            fail(`a refused write of ${file} shows ${JSON.stringify(box)}`);
        await page.key('Enter', 'Enter', 13, '\r');
        await page.waitFor('!document.getElementById("message").open && grimzy.sleeping() === 0');
        for (const name of ['Grimzy.ini', 'Record.dat']) {
            const stored = Buffer.from(await page.eval(`grimzy.stored("${name}")`));
            if (Buffer.compare(stored, old[name]) !== 0)
                fail(`after the refused write of ${file}, ${name} holds ${stored.length} bytes unlike the ${old[name].length} before`);
        }
    }
    // The game goes on: the new row is in the table shown, F5 starts a new game, a key plays.
    const rows = await shownTable(page);
    if (!rows[0].startsWith(`1 место: Иван, ${known.score} очк`) || !rows[1].startsWith(`2 место: Пётр, ${known.score} очк`))
        fail(`after the refused row the table shows ${JSON.stringify(rows.slice(0, 3))}`);
    await page.key('F5', 'F5', 116);
    await page.waitFor('document.title === "Гримзы 30x20 (Очки:0)"');

    // The quota lifted: the next option is stored.
    await page.send('Storage.overrideQuotaForOrigin', {origin});
    await toggleOption(page, 0);
    await page.waitFor('grimzy.sleeping() === 0');
    const ini = Buffer.from(await page.eval('grimzy.stored("Grimzy.ini")'));
    if (Buffer.compare(ini, old['Grimzy.ini']) === 0 || await page.eval('document.getElementById("message").open'))
        fail('with room again the option was not stored');

    // The site's data cleared while the page is open: the next save stores a file afresh, with no
    // word, and the game still takes the player's input.
    await page.send('Storage.clearDataForOrigin', {origin, storageTypes: 'indexeddb'});
    if (await page.eval('grimzy.stored("Record.dat")') !== null)
        fail('the cleared storage still holds a table');
    await toggleOption(page, 0);
    await page.waitFor('grimzy.sleeping() === 0 && grimzy.stored("Grimzy.ini")');
    if (await page.eval('document.getElementById("message").open'))
        fail(`a save after the storage was cleared shows «${await page.eval('document.querySelector("#message .body").textContent')}»`);
    await page.key('F5', 'F5', 116);
    await page.waitFor('document.title === "Гримзы 30x20 (Очки:0)" && grimzy.sleeping() === 0');
    await toggleOption(page, 1);
    await page.waitFor('grimzy.sleeping() === 0');
    // «Звук» alone off again, as the native game's file has it: the fresh file is that file.
    const marks = await page.eval('Array.from(document.querySelectorAll("[data-option]")).map((m) => m.getAttribute("aria-checked")).join()');
    const fresh = Buffer.from(await page.eval('grimzy.stored("Grimzy.ini")'));
    if (marks !== 'true,false,false' || Buffer.compare(fresh, reference('Grimzy.ini')) !== 0)
        fail(`with the marks ${marks} the fresh Grimzy.ini reads:\n${fresh.toString('latin1')}`);
}

const cases = {
    async firstBoard(browser, url) {
        for (const scale of [1, 2]) {
            const page = await browser.page(scale);
            await page.open(`${url}?seed=${Seed}&sw=off`);
            comparePicture(await page.shot(scale), reference('first.rgba'), scale, `the first board at scale ${scale}`);
            const title = await page.eval('document.title');
            if (title !== 'Гримзы 30x20 (Очки:0)')
                fail(`the title reads «${title}»`);
            const shown = await page.eval('document.getElementById("caption").textContent');
            if (shown !== title)
                fail(`the caption on the page reads «${shown}»`);
        }
    },

    async hoverAndClick(browser, url) {
        const page = await browser.page(2);
        await page.open(`${url}?seed=${Seed}&sw=off`);
        const cell = await groupCell(page);
        const [x, y] = await screenPoint(page, (cell.col - 1) * 20 + 10, (cell.row - 1) * 20 + 10);
        await page.mouse('mouseMoved', x, y);
        const hint = await page.waitFor('document.getElementById("hint").style.display === "block" && document.getElementById("hint").textContent');
        if (hint !== String(cell.size * cell.size))
            fail(`the hint over a group of ${cell.size} reads «${hint}»`);
        await page.settled();
        const pressed = await page.shot(2);
        const first = reference('first.rgba');
        let changed = 0;
        for (let i = 0; i < 600 * 400; ++i) {
            const s = ((Math.floor(i / 600) * 2) * 1200 + (i % 600) * 2) * 4;
            if (pressed.pixels[s] !== first[i * 4] || pressed.pixels[s + 1] !== first[i * 4 + 1] || pressed.pixels[s + 2] !== first[i * 4 + 2])
                ++changed;
        }
        if (changed === 0)
            fail('pointing at a group drew nothing pressed');
        await page.mouse('mousePressed', x, y, 'left');
        await page.mouse('mouseReleased', x, y, 'left');
        await page.settled();
        const score = cell.size * cell.size;
        const title = await page.waitFor(`document.title.includes("(Очки:${score})") && document.title`);
        if (title !== `Гримзы 30x20 (Очки:${score})`)
            fail(`after the click the title reads «${title}»`);
        // F5 is the game's new game: the score goes back to 0 and the page is not loaded again.
        await page.eval('window.stillHere = true');
        await page.key('F5', 'F5', 116);
        await page.waitFor('document.title === "Гримзы 30x20 (Очки:0)"');
        if (!(await page.eval('window.stillHere === true')))
            fail('F5 reloaded the page');
    },

    async keysGame(browser, url) {
        const page = await browser.page(1);
        await page.open(`${url}?seed=${Seed}&sw=off`);
        const known = facts();
        // The hint at the first arrow, and the focused cell of the grid.
        await page.key('ArrowLeft', 'ArrowLeft', 37);
        const hint = await page.eval('document.getElementById("hint").style.display === "block" ? document.getElementById("hint").textContent : ""');
        if (hint !== known.hint)
            fail(`the first arrow's hint reads «${hint}», the core's «${known.hint}»`);
        await playKeysGame(page, 1);
        await page.settled();
        const title = await page.eval('document.title');
        if (title !== known.caption)
            fail(`at the end the title reads «${title}», the core's «${known.caption}»`);
        comparePicture(await page.shot(1), reference('end.rgba'), 1, 'the last board');
        // "Звук" off, through the menu.
        await page.eval('document.querySelectorAll(".menu-title")[1].click()');
        await page.eval('document.querySelector("[data-option=\'2\']").click()');
        await page.waitFor('document.querySelector("[data-option=\'2\']").getAttribute("aria-checked") === "false" && grimzy.sleeping() === 0');
        for (const name of ['Record.dat', 'Grimzy.ini']) {
            const stored = await page.waitFor(`grimzy.stored("${name}")`);
            const expected = reference(name);
            if (Buffer.compare(Buffer.from(stored), expected) !== 0)
                fail(`${name} holds ${stored.length} bytes unlike the ${expected.length} the native core wrote:\n` +
                     `${Buffer.from(stored).toString('latin1')}\n---\n${expected.toString('latin1')}`);
        }
        // Kept across a reload: the option and the table.
        await page.reload();
        const marks = await page.eval('Array.from(document.querySelectorAll("[data-option]")).map((m) => m.getAttribute("aria-checked")).join()');
        if (marks !== 'true,false,false')
            fail(`after a reload the options' marks read ${marks}, not "Плавная анимация" alone`);
        await page.eval('document.querySelector("[data-command=Records]").click()');
        const first = await page.waitFor('document.getElementById("leaders").open && document.querySelector("#leaders li").getAttribute("aria-label")');
        if (first !== `1 место: Иван, ${known.score} очков` && !first.startsWith(`1 место: Иван, ${known.score} очк`))
            fail(`after a reload the table's first row reads «${first}»`);
        // The keyboard's row: the ends, a step, Return closing the table.
        for (const [key, code, place] of [['End', 35, 10], ['ArrowDown', 40, 10], ['PageUp', 33, 1],
                                          ['ArrowUp', 38, 1], ['ArrowDown', 40, 2], ['Home', 36, 1],
                                          ['PageDown', 34, 10]]) {
            await page.key(key, key, code);
            const focused = await page.eval('document.activeElement.getAttribute("aria-label")');
            if (!focused || !focused.startsWith(`${place} место`))
                fail(`${key} in the table leaves the keyboard on «${focused}», not row ${place}`);
        }
        await page.key('Enter', 'Enter', 13, '\r');
        await page.waitFor('!document.getElementById("leaders").open');
    },

    // Two windows of one browser play the same game to its end, and both players put their names in
    // at the same moment: both rows reach Record.dat, and each window's table shows both.
    async twoTabs(browser, url) {
        const known = facts();
        const pages = [await browser.page(1, 800, 600, false, true), await browser.page(1, 800, 600, false, true)];
        for (const page of pages)
            await page.open(`${url}?seed=${Seed}&sw=off`);
        await playKeysToLeaders(pages);
        const names = ['Иван', 'Пётр'];
        await Promise.all(pages.map((page, i) => page.send('Input.insertText', {text: names[i]})));
        await Promise.all(pages.map((page) => page.key('Enter', 'Enter', 13, '\r')));
        await Promise.all(pages.map((page) => page.waitFor('!document.getElementById("leaders").open && grimzy.sleeping() === 0')));
        const stored = await Promise.all(pages.map((page) => page.waitFor('grimzy.stored("Record.dat")')));
        if (stored[0].length !== 280 || Buffer.compare(Buffer.from(stored[0]), Buffer.from(stored[1])) !== 0)
            fail(`the two windows see ${stored[0].length} and ${stored[1].length} bytes of Record.dat, not the same 280`);
        const bytes = Buffer.from(stored[0]);
        // Neither row lost: both names are in the file, each once.
        holdsOnce(bytes, names);
        // The window that saved first was told of the other's row: both show the same two rows on top.
        for (const [i, page] of pages.entries()) {
            const rows = await shownTable(page);
            const top = rows.slice(0, 2).map((r) => /^\d+ место: ([^,]+), (\d+) очк/.exec(r));
            if (top.some((m) => !m || m[2] !== known.score) || new Set(top.map((m) => m[1])).size !== 2
                || !top.every((m) => names.includes(m[1])))
                fail(`window ${i + 1} shows the table's top rows as ${JSON.stringify(rows.slice(0, 3))}`);
        }
    },

    // A tab behind the other, hidden as a tab behind another is, and one in front of it: both play
    // the game to the leader window, the hidden tab saves its row first and the front one after it.
    // Both rows reach Record.dat; the hidden tab, told of the other's row while hidden, shows it in
    // its table. Then the same game again, both rows saved at once: four rows, none lost. Shown
    // again, the hidden tab shows the last board at once.
    async hiddenTab(browser, url) {
        const known = facts();
        const front = await browser.page(1, 800, 600, false, true);
        const back = await browser.page(1, 800, 600, false, false, true);
        for (const page of [front, back])
            await page.open(`${url}?seed=${Seed}&sw=off`);
        const seen = async () => [await front.eval('document.visibilityState'), await back.eval('document.visibilityState')];
        let [shown, hidden] = await seen();
        if (shown !== 'visible' || hidden !== 'hidden')
            fail(`the front tab is ${shown} and the one behind it ${hidden}`);
        await playKeysToLeaders([front, back]);
        const names = ['Пётр', 'Иван'];
        for (const [i, page] of [back, front].entries()) {
            await page.send('Input.insertText', {text: names[i]});
            await page.key('Enter', 'Enter', 13, '\r');
            await page.waitFor('!document.getElementById("leaders").open && grimzy.sleeping() === 0');
            holdsOnce(Buffer.from(await page.waitFor('grimzy.stored("Record.dat")')), names.slice(0, i + 1));
        }
        const stored = Buffer.from(await back.eval('grimzy.stored("Record.dat")'));
        if (stored.length !== 280)
            fail(`Record.dat holds ${stored.length} bytes`);
        holdsOnce(stored, names);
        // The row saved first stands first (the same score goes below it).
        for (const [what, page] of [['hidden', back], ['front', front]]) {
            const rows = await shownTable(page);
            if (!rows[0].startsWith(`1 место: Пётр, ${known.score} очк`) || !rows[1].startsWith(`2 место: Иван, ${known.score} очк`))
                fail(`the ${what} tab shows the table's top rows as ${JSON.stringify(rows.slice(0, 3))}`);
        }
        // The same game again in both, and both names put in at the same moment this time.
        for (const page of [front, back])
            await page.reload();
        await playKeysToLeaders([front, back]);
        const more = ['Анна', 'Олег'];
        await Promise.all([back, front].map((page, i) => page.send('Input.insertText', {text: more[i]})));
        await Promise.all([back, front].map((page) => page.key('Enter', 'Enter', 13, '\r')));
        await Promise.all([back, front].map((page) => page.waitFor('!document.getElementById("leaders").open && grimzy.sleeping() === 0')));
        holdsOnce(Buffer.from(await back.eval('grimzy.stored("Record.dat")')), [...names, ...more]);
        for (const [what, page] of [['hidden', back], ['front', front]]) {
            const rows = await shownTable(page);
            const top = rows.slice(0, 4).map((r) => /^\d+ место: ([^,]+), (\d+) очк/.exec(r));
            if (top.some((m) => !m || m[2] !== known.score) || top.slice(0, 2).map((m) => m[1]).join() !== names.join()
                || new Set(top.slice(2).map((m) => m[1])).size !== 2 || !top.slice(2).every((m) => more.includes(m[1])))
                fail(`after two saves at once the ${what} tab shows ${JSON.stringify(rows.slice(0, 5))}`);
        }
        [shown, hidden] = await seen();
        if (hidden !== 'hidden')
            fail(`the tab behind went ${hidden} during the games`);
        // Brought to the front: the last board is on its screen before any frame of its own ran.
        const visible = back.eval('new Promise((r) => document.visibilityState === "visible" ? r(true) : ' +
                                  'document.addEventListener("visibilitychange", () => r(true), {once: true}))');
        await browser.send('Target.activateTarget', {targetId: back.targetId});
        await visible;
        comparePicture(await back.shot(1), reference('end.rgba'), 1, 'the last board of the tab brought to the front');
    },

    // The options, a colour and the table kept across a whole new browser on the same profile: the
    // menu's check marks, the board's pixels as shown and both files' bytes as they were stored.
    async restart(browser, url) {
        const known = facts();
        const address = `${url}?seed=${Seed}&sw=off`;
        const page = await browser.page(1, 800, 600, false, true);
        await page.open(address);
        await playKeysGame(page);
        // «Плавная анимация» off, «Отображать как блоки» on, «Звук» as it was; the first cube colour.
        for (const option of [0, 1]) {
            await toggleOption(page, option);
            await page.waitFor('grimzy.sleeping() === 0');
        }
        const Picked = '#123456';
        await pickColour(page, 1, Picked);
        const marks = 'false/-,true/✓,true/✓';
        if (await menuMarks(page) !== marks)
            fail(`the marks read ${await menuMarks(page)} before the restart`);
        const before = {};
        for (const name of ['Grimzy.ini', 'Record.dat'])
            before[name] = Buffer.from(await page.waitFor(`grimzy.stored("${name}")`));
        if (Buffer.compare(before['Record.dat'], reference('Record.dat')) !== 0)
            fail('Record.dat differs from the native game\'s');
        if (!before['Grimzy.ini'].toString('latin1').includes(`=${0x563412}\r\n`))
            fail(`Grimzy.ini does not hold the picked colour:\n${before['Grimzy.ini'].toString('latin1')}`);
        // The first board of the seed as this browser shows it, plain and a group pressed as blocks.
        await page.reload();
        const look = await boardLook(page);
        if (!pixelsOf(look.plain, Picked) || pixelsOf(reference('first.rgba'), Picked))
            fail('the picked colour is not what the board shows');

        await browser.close();
        const again = new Browser(browser.profile);
        try {
            const next = await again.page(1, 800, 600, false, true);
            await next.open(address);
            const shownMarks = await menuMarks(next);
            if (shownMarks !== marks)
                fail(`after the restart the options' marks read ${shownMarks}, not ${marks}`);
            for (const name of ['Grimzy.ini', 'Record.dat']) {
                const stored = await next.eval(`grimzy.stored("${name}")`);
                if (!stored || Buffer.compare(Buffer.from(stored), before[name]) !== 0)
                    fail(`after the restart ${name} holds ${stored ? stored.length : 'no'} bytes, not the ${before[name].length} stored before`);
            }
            const after = await boardLook(next);
            for (const what of ['plain', 'pressed'])
                if (Buffer.compare(after[what], look[what]) !== 0)
                    fail(`after the restart the ${what} board is drawn otherwise`);
            // The colour dialog opens on the picked colour.
            await next.eval('document.querySelectorAll(".menu-title")[1].click()');
            await next.eval('document.querySelector("[data-command=Colours]").click()');
            const value = await next.waitFor('document.getElementById("colours").open && document.querySelectorAll("#colours input")[1].value');
            if (value !== Picked)
                fail(`after the restart the colour dialog shows ${value} for the first cubes`);
            await next.key('Escape', 'Escape', 27);
            await next.waitFor('!document.getElementById("colours").open && grimzy.sleeping() === 0');
            const rows = await shownTable(next);
            if (!rows[0].startsWith(`1 место: Иван, ${known.score} очк`))
                fail(`after the restart the table's first row reads «${rows[0]}»`);
        } finally {
            await again.close();
        }
    },

    // Writes the browser refuses (its storage over its quota) under the core's waits: the desktop's
    // error box, «Гримзы» and "Unable to write to …", after an option's save and after a row's; the
    // game goes on, the new row in the table shown, and the stored bytes stay as they were. Then the
    // site's storage cleared under the open page: the next save stores the file afresh.
    async refusedStorage(browser, url) {
        const known = facts();
        const origin = new URL(url).origin;
        const address = `${url}?seed=${Seed}&sw=off`;
        const first = await browser.page(1, 800, 600, false, true);
        await first.open(address);
        // The files there before: «Звук» off, and the native game's table brought in.
        await toggleOption(first, 2);
        await first.waitFor('grimzy.sleeping() === 0 && grimzy.stored("Grimzy.ini")');
        const table = path.join(work, 'Record.dat');
        fs.copyFileSync(path.join(refDir, 'Record.dat'), table);
        await importFile(first, table);
        const old = {};
        for (const name of ['Grimzy.ini', 'Record.dat'])
            old[name] = Buffer.from(await first.waitFor(`grimzy.stored("${name}")`));
        if (Buffer.compare(old['Record.dat'], fs.readFileSync(table)) !== 0)
            fail('the table brought in is stored otherwise');
        // A browser of its own for the refusals, its quota set before its first write: the browser
        // lets a write through on room it counted a moment before without asking its quota again.
        await browser.close();
        const again = new Browser(browser.profile);
        try {
            await refusedSaves(again, address, origin, old, known);
        } finally {
            await again.close();
        }
    },

    // The settling paced to the display, counted in frames: through the native core's whole game by
    // keys, each move's presents are drawn one a frame, on frames one after another, as many frames
    // as the native core made presents, never more than a third of a second's (20 at the core's 60
    // frames a second) and the one that shows the group gone. With «Плавная анимация» off every
    // move is one frame.
    async settling(browser, url) {
        const page = await browser.page(1, 800, 600, false, true);
        await page.open(`${url}?seed=${Seed}&sw=off`);
        // The page's frames numbered by a loop of the test's own, and the frame of every draw.
        await page.eval('window.frameNo = 0; (function tick() { ++frameNo; requestAnimationFrame(tick); })(); window.drawnAt = []; ' +
                        'const put = CanvasRenderingContext2D.prototype.putImageData; ' +
                        'CanvasRenderingContext2D.prototype.putImageData = function (...a) { drawnAt.push(frameNo); return put.apply(this, a); }; 1');
        const drawn = async () => {
            const at = await page.eval('grimzy.idle().then(() => { const a = drawnAt; drawnAt = []; return a; })');
            const frames = [...new Set(at)];
            return {frames: frames.length, span: frames.length ? frames[frames.length - 1] - frames[0] + 1 : 0};
        };
        const MostFrames = 20 + 1;
        const presents = fs.readFileSync(path.join(refDir, 'presents.txt'), 'utf8').trim().split(' ').map(Number);
        const keys = fs.readFileSync(path.join(refDir, 'keys.txt'), 'utf8').trim();
        const Keys = {l: ['ArrowLeft', 37], r: ['ArrowRight', 39], u: ['ArrowUp', 38], d: ['ArrowDown', 40]};
        let move = 0;
        for (const key of keys) {
            if (key !== 'p') {
                await page.key(Keys[key][0], Keys[key][0], Keys[key][1]);
                continue;
            }
            await drawn(); // the frame's mark
            await page.key('Enter', 'Enter', 13, '\r');
            if (move === presents.length - 1)
                break; // the last move opens the leader window
            const {frames, span} = await drawn();
            if (frames !== presents[move] || span !== frames || frames > MostFrames)
                fail(`move ${move + 1} was drawn on ${frames} frames over ${span}, where the core presented ${presents[move]} times`);
            ++move;
        }
        if (move !== presents.length - 1 || Math.max(...presents) < 10)
            fail(`${move} moves checked of ${presents.length}, the longest settling ${Math.max(...presents)} presents`);
        await page.waitFor('document.getElementById("leaders").open');
        await page.key('Escape', 'Escape', 27);
        await page.waitFor('!document.getElementById("leaders").open && grimzy.sleeping() === 0');
        // «Плавная анимация» off: a new game's moves by the pointer, each a frame of its own.
        await toggleOption(page, 0);
        await page.waitFor('grimzy.sleeping() === 0');
        await page.key('F5', 'F5', 116);
        await page.waitFor('document.title === "Гримзы 30x20 (Очки:0)"');
        for (let n = 0; n < 30; ++n) {
            const cell = await groupCell(page);
            const [x, y] = await screenPoint(page, (cell.col - 1) * 20 + 10, (cell.row - 1) * 20 + 10);
            await page.mouse('mouseMoved', x, y);
            await drawn();
            await page.mouse('mousePressed', x, y, 'left');
            await page.mouse('mouseReleased', x, y, 'left');
            const {frames} = await drawn();
            if (frames !== 1)
                fail(`with no animation move ${n + 1} (${cell.size} cubes) was drawn on ${frames} frames`);
        }
    },

    async accessibility(browser, url) {
        const page = await browser.page(1);
        await page.open(`${url}?seed=${Seed}&sw=off`);
        await page.send('Accessibility.enable');
        const tree = async () => (await page.send('Accessibility.getFullAXTree')).nodes;
        let nodes = await tree();
        const grids = nodes.filter((n) => n.role && n.role.value === 'grid');
        if (grids.length !== 1 || grids[0].name.value !== 'Поле')
            fail(`the tree holds ${grids.length} grids named ${grids.map((g) => g.name && g.name.value)}`);
        const rows = nodes.filter((n) => n.role && n.role.value === 'row');
        const named = nodes.filter((n) => n.role && n.role.value === 'gridcell' && n.name && /^(пусто|\S+(, \S+)*)/.test(n.name.value));
        if (rows.length !== 20 || named.length !== 600)
            fail(`the grid has ${rows.length} rows and ${named.length} named cells`);
        // The arrows: the frame's cell is the focused one, named as the core names it.
        const steps = [['ArrowLeft', 37, 1, 20], ['ArrowRight', 39, 2, 20], ['ArrowUp', 38, 2, 19]];
        for (const [key, code, col, row] of steps) {
            await page.key(key, key, code);
            nodes = await tree();
            const focused = nodes.filter((n) => n.role && n.role.value !== 'RootWebArea'
                && (n.properties || []).some((p) => p.name === 'focused' && p.value.value));
            const expected = await page.eval(`document.querySelectorAll('[role=gridcell]')[${(row - 1) * 30 + col - 1}].getAttribute('aria-label')`);
            if (focused.length !== 1 || focused[0].role.value !== 'gridcell' || focused[0].name.value !== expected)
                fail(`after ${key} the focus is on ${focused.map((n) => `${n.role.value} «${n.name && n.name.value}»`)}, not the cell ${col},${row} «${expected}»`);
        }
        // A move from the keyboard puts its news in the live region.
        const cell = await groupCell(page);
        await page.eval('document.getElementById("news").textContent = ""');
        for (let c = 2; c < cell.col; ++c)
            await page.key('ArrowRight', 'ArrowRight', 39);
        for (let c = 2; c > cell.col; --c)
            await page.key('ArrowLeft', 'ArrowLeft', 37);
        for (let r = 19; r < cell.row; ++r)
            await page.key('ArrowDown', 'ArrowDown', 40);
        for (let r = 19; r > cell.row; --r)
            await page.key('ArrowUp', 'ArrowUp', 38);
        await page.key('Enter', 'Enter', 13, '\r');
        const news = await page.waitFor('document.getElementById("news").textContent');
        if (!news.startsWith(`Ход принёс ${cell.size * cell.size} очк`))
            fail(`the live news reads «${news}»`);
    },

    async touch(browser, url) {
        const page = await browser.page(2, 420, 800, true);
        await page.open(`${url}?seed=${Seed}&sw=off`);
        const box = await page.board();
        if (box.width > 420)
            fail(`on a screen 420 pixels wide the board is ${box.width} wide`);
        const cell = await groupCell(page);
        const [x, y] = await screenPoint(page, (cell.col - 1) * 20 + 10, (cell.row - 1) * 20 + 10);
        await page.tap(x, y);
        const hint = await page.waitFor('document.getElementById("hint").style.display === "block" && document.getElementById("hint").textContent');
        if (hint !== String(cell.size * cell.size))
            fail(`a tap's hint reads «${hint}»`);
        if (!(await page.eval('document.title')).endsWith('(Очки:0)'))
            fail('the first tap played');
        await page.tap(x, y);
        await page.waitFor(`document.title.endsWith("(Очки:${cell.size * cell.size})")`);
    },

    async dialogs(browser, url) {
        const page = await browser.page(1);
        await page.open(`${url}?seed=${Seed}&sw=off`);
        // The About box by the keyboard: Alt+? is no letter, so the menu by its button, closed by Esc.
        await page.eval('document.querySelectorAll(".menu-title")[2].click()');
        await page.eval('document.querySelector("[data-command=About]").click()');
        await page.waitFor('document.getElementById("about").open');
        const text = await page.eval('document.querySelector("#about .body").textContent');
        if (!text.includes('Игра "Гримзы"') || !text.includes('Версия 1.0'))
            fail(`the About box says «${text}»`);
        await page.key('Escape', 'Escape', 27);
        await page.waitFor('!document.getElementById("about").open && grimzy.sleeping() === 0');
        // The colour dialog: a new background colour through the picker, Ok, the board redrawn.
        await page.key('н', 'KeyY', 89); // nothing: no Alt
        await page.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', key: 'н', code: 'KeyY', windowsVirtualKeyCode: 89, modifiers: 1});
        await page.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'н', code: 'KeyY', windowsVirtualKeyCode: 89, modifiers: 1});
        await page.waitFor('document.querySelector(".menu.open")');
        await page.eval('document.querySelector("[data-command=Colours]").click()');
        await page.waitFor('document.getElementById("colours").open');
        const names = await page.eval('Array.from(document.querySelectorAll("#colours button")).map((b) => b.textContent)');
        if (names.length !== 9 || names[0] !== 'Цвет фона' || names[8] !== 'Отмена')
            fail(`the colour dialog's buttons: ${names}`);
        await page.eval('(() => { const p = document.querySelector("#colours input"); p.value = "#123456"; p.dispatchEvent(new Event("input")); })()');
        // Along the buttons by arrows, stopping at either end, to Ok, pressed by Return.
        const focusedText = () => page.eval('document.activeElement.textContent');
        const arrows = [['ArrowLeft', 37, 1, 'Цвет фона'], ['ArrowRight', 39, 2, 'Цвет кубика № 2'],
                        ['ArrowDown', 40, 9, 'Отмена'], ['ArrowUp', 38, 1, 'Ok']];
        for (const [key, code, times, expected] of arrows) {
            for (let i = 0; i < times; ++i)
                await page.key(key, key, code);
            const shown = await focusedText();
            if (shown !== expected)
                fail(`${times} × ${key} in the colour dialog stop on «${shown}», not «${expected}»`);
        }
        await page.key('Enter', 'Enter', 13, '\r');
        await page.waitFor('!document.getElementById("colours").open && grimzy.sleeping() === 0');
        await page.settled();
        const shot = await page.shot(1);
        const empty = await page.eval('Array.from(document.querySelectorAll("[role=gridcell]")).findIndex((c) => c.getAttribute("aria-label") === "пусто")');
        if (empty !== -1)
            fail('a cell is empty on a new board');
        // The background shows nowhere on a full board, but the colour is stored and kept.
        const ini = Buffer.from(await page.waitFor('grimzy.stored("Grimzy.ini")')).toString('latin1');
        if (!ini.includes(String(0x563412)))
            fail(`Grimzy.ini does not hold the new background:\n${ini}`);
        if (shot.width !== 600)
            fail('the board went away');
    },

    // A save the browser refuses reaches the player as the desktop's error box, the game goes on,
    // and the next save, once the store takes writes again, is stored: the lock did not stay taken.
    async failedSave(browser, url) {
        const page = await browser.page(1);
        await page.open(`${url}?seed=${Seed}&sw=off`);
        const refuse = (refusal) => page.eval(`(() => {
            window.realPut = window.realPut || IDBObjectStore.prototype.put;
            const put = window.realPut;
            IDBObjectStore.prototype.put = function (...args) { ${refusal}; };
        })()`);
        const closeError = async (what, expected) => {
            await page.waitFor('document.getElementById("message").open');
            const shown = await page.eval('[document.getElementById("message").getAttribute("role"), ' +
                                          'document.querySelector("#message .body").textContent]');
            if (shown[0] !== 'alertdialog' || shown[1] !== expected)
                fail(`${what}: the error box is a ${shown[0]} saying «${shown[1]}», not «${expected}»`);
            await page.key('Enter', 'Enter', 13, '\r');
            await page.waitFor('!document.getElementById("message").open && grimzy.sleeping() === 0');
        };
        // A whole game into the leader table, its write refused: the error names the file and
        // the browser's reason, and the table still shows the entry, which is stored nowhere.
        await refuse('throw new DOMException("Места нет", "QuotaExceededError")');
        await playKeysToLeaders([page]);
        await page.send('Input.insertText', {text: 'Иван'});
        await page.key('Enter', 'Enter', 13, '\r');
        await closeError('the leader table', 'Unable to write to Record.dat: Места нет');
        if (await page.eval('grimzy.stored("Record.dat")') !== null)
            fail('Record.dat was stored all the same');
        await page.eval('IDBObjectStore.prototype.put = window.realPut');
        const rows = await shownTable(page);
        if (!rows[0].includes('Иван'))
            fail(`after the failed write the table's first row reads «${rows[0]}»`);
        const refusals = [
            ['a write refused outright', 'throw new DOMException("Места нет", "QuotaExceededError")'],
            ['a transaction aborted', 'const request = put.apply(this, args); this.transaction.abort(); return request'],
        ];
        // The settings, written at each toggle of "Звук", refused in two ways.
        for (const [what, refusal] of refusals) {
            await refuse(refusal);
            await page.eval('document.querySelector("[data-option=\'2\']").click()');
            await closeError(what, 'Unable to write to Grimzy.ini');
            if (await page.eval('grimzy.stored("Grimzy.ini")') !== null)
                fail(`${what}: Grimzy.ini was stored all the same`);
            await page.eval('IDBObjectStore.prototype.put = window.realPut');
        }
        // The store takes writes again: the next toggle is stored, "Звук" off after three toggles.
        await page.eval('document.querySelector("[data-option=\'2\']").click()');
        await page.waitFor('grimzy.sleeping() === 0 && grimzy.stored("Grimzy.ini")');
        const ini = await page.eval('grimzy.stored("Grimzy.ini").then((b) => new TextDecoder("windows-1251").decode(new Uint8Array(b)))');
        if (!ini.includes('Звук=0\r\n'))
            fail(`after the failures Grimzy.ini holds:\n${ini}`);
        if (await page.eval('document.getElementById("message").open'))
            fail('the save that worked showed an error box');
    },

    async exportImport(browser, url) {
        const page = await browser.page(1);
        await page.open(`${url}?seed=${Seed}&sw=off`);
        const downloads = path.join(work, 'downloads');
        fs.mkdirSync(downloads);
        await browser.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads, eventsEnabled: true});
        // "Звук" off writes Grimzy.ini; export hands it over as a file of that name, byte for byte.
        await page.eval('document.querySelector("[data-option=\'2\']").click()');
        await page.waitFor('grimzy.sleeping() === 0 && grimzy.stored("Grimzy.ini")');
        const stored = Buffer.from(await page.eval('grimzy.stored("Grimzy.ini")'));
        const done = browser.event('Browser.downloadProgress', null, (p) => p.state === 'completed');
        await page.eval('document.querySelector("[data-command=Export]").click()');
        await done;
        const exported = fs.readFileSync(path.join(downloads, 'Grimzy.ini'));
        if (Buffer.compare(exported, stored) !== 0)
            fail('the exported Grimzy.ini differs from the stored one');
        const input = async (file) => {
            const {root} = await page.send('DOM.getDocument', {});
            const {nodeId} = await page.send('DOM.querySelector', {nodeId: root.nodeId, selector: '#import'});
            await page.send('DOM.setFileInputFiles', {nodeId, files: [file]});
        };
        // A file of another name is refused with a word, and nothing changes.
        const other = path.join(work, 'notes.txt');
        fs.writeFileSync(other, 'hello');
        await input(other);
        const said = await page.waitFor('document.getElementById("message").open && document.querySelector("#message .body").textContent');
        if (!said.includes('Grimzy.ini и Record.dat'))
            fail(`a wrong file is refused with «${said}»`);
        await page.key('Escape', 'Escape', 27);
        await page.waitFor('!document.getElementById("message").open');
        if (await page.eval('grimzy.stored("Record.dat")') !== null)
            fail('a refused import stored a table');
        // The native game's table comes in byte for byte and is read as the table.
        const table = path.join(work, 'Record.dat');
        fs.copyFileSync(path.join(refDir, 'Record.dat'), table);
        const loaded = browser.event('Page.loadEventFired', page.sessionId);
        await input(table);
        await loaded;
        await page.eval('grimzy.ready');
        const imported = Buffer.from(await page.eval('grimzy.stored("Record.dat")'));
        if (Buffer.compare(imported, fs.readFileSync(table)) !== 0)
            fail('the imported Record.dat is stored otherwise');
        await page.eval('document.querySelector("[data-command=Records]").click()');
        const first = await page.waitFor('document.getElementById("leaders").open && document.querySelector("#leaders li").getAttribute("aria-label")');
        if (!first.startsWith('1 место: Иван'))
            fail(`the imported table's first row reads «${first}»`);
        await page.key('Escape', 'Escape', 27);
        await page.waitFor('!document.getElementById("leaders").open');
        // A damaged table (cut short) is read by the desktop's rules: ten rows, none broken.
        const damaged = path.join(work, 'cut', 'Record.dat');
        fs.mkdirSync(path.dirname(damaged));
        fs.writeFileSync(damaged, fs.readFileSync(table).subarray(0, 40));
        const again = browser.event('Page.loadEventFired', page.sessionId);
        await input(damaged);
        await again;
        await page.eval('grimzy.ready');
        await page.eval('document.querySelector("[data-command=Records]").click()');
        const rows = await page.waitFor('document.getElementById("leaders").open && Array.from(document.querySelectorAll("#leaders li")).map((l) => l.getAttribute("aria-label"))');
        if (rows.length !== 10 || rows.some((r) => !/^\d+ место: /.test(r)))
            fail(`a damaged table shows ${JSON.stringify(rows)}`);
    },

    async offline(browser, url, server) {
        const page = await browser.page(1);
        await page.open(`${url}?seed=${Seed}`);
        await page.eval('navigator.serviceWorker.ready.then(() => true)');
        await page.eval('new Promise((resolve) => { const look = () => caches.open("grimzy").then((c) => c.keys())' +
                        '.then((k) => k.length >= 10 ? resolve(k.length) : requestAnimationFrame(look)); look(); })');
        server.process.kill();
        await new Promise((r) => server.process.once('exit', r));
        await page.reload();
        comparePicture(await page.shot(1), reference('first.rgba'), 1, 'the first board offline');
        const manifest = await page.send('Page.getAppManifest');
        if (manifest.errors && manifest.errors.length)
            fail(`the manifest: ${JSON.stringify(manifest.errors)}`);
    },
};

if (require.main !== module) {
    module.exports = {Browser, serve, children, work};
    return;
}

async function main() {
    if (!cases[which])
        fail(`no case ${which}; the cases: ${Object.keys(cases)}`);
    const server = await serve(webDir);
    const browser = new Browser(path.join(work, 'profile'));
    try {
        await cases[which](browser, `http://127.0.0.1:${server.port}/`, server);
    } finally {
        await browser.close();
    }
}

main().then(() => {
    for (const child of children)
        if (child.exitCode === null)
            child.kill();
    fs.rmSync(work, {recursive: true, force: true});
    console.log(`${which}: passed`);
    process.exit(0);
}, (error) => {
    for (const child of children)
        if (child.exitCode === null)
            child.kill();
    console.error(`${which}: ${error.stack || error}`);
    console.error(`Chromium's log and profile stay in ${work}`);
    process.exit(1);
});
