// The page around the game: the board's canvas, the menu, the windows, the files in IndexedDB,
// the click and the grid a screen reader reads. The rules and every text come from the core
// (grimzy.wasm); this script only shows what it is told and hands the player's input over.
'use strict';

(function () {
const $ = (id) => document.getElementById(id);
const canvas = $('canvas');
const context = canvas.getContext('2d');
const hintBox = $('hint');
const grid = $('grid');
const params = new URLSearchParams(location.search);
let core = null; // the module
let T = null;    // the core's texts by name
let sleeping = 0; // the core waits for the page (a window, a save): no other input reaches it
const windowStack = [];

// ---- The files: Grimzy.ini and Record.dat as bytes in IndexedDB ----
const FileNames = ['Grimzy.ini', 'Record.dat'];
const channel = 'BroadcastChannel' in self ? new BroadcastChannel('grimzy-files') : null;
let database = null;

function openDatabase() {
    return new Promise((resolve, reject) => {
        const request = indexedDB.open('grimzy', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('files');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
}

// The open connection, made again when the browser closed it (the site's data cleared meanwhile).
function connection() {
    if (!database) {
        const opening = openDatabase().then((db) => {
            db.onclose = () => { if (database === opening) database = null; };
            return db;
        });
        opening.catch(() => { if (database === opening) database = null; });
        database = opening;
    }
    return database;
}

// A transaction on the files, its requests made by `use` as soon as it exists.
async function transaction(mode, use) {
    for (let tries = 0; ; ++tries) {
        const opening = connection();
        const db = await opening;
        let made;
        try {
            made = db.transaction('files', mode);
        } catch (error) {
            // Closed under us before its close event came: opened again, once.
            if (database === opening)
                database = null;
            if (tries)
                throw error;
            continue;
        }
        use(made.objectStore('files'));
        return made;
    }
}

async function readFiles() {
    const found = {};
    const reading = await transaction('readonly', (store) => {
        for (const name of FileNames)
            store.get(name).onsuccess = (event) => { found[name] = event.target.result; };
    });
    return new Promise((resolve, reject) => {
        reading.oncomplete = () => resolve(found);
        reading.onerror = () => reject(reading.error);
        reading.onabort = () => reject(reading.error);
    });
}

// Null once the file is stored, else why not: the core shows it, and the old bytes stay.
async function writeFile(name, bytes) {
    const why = (error) => String((error && (error.message || error.name)) || '');
    let writing;
    try {
        writing = await transaction('readwrite', (store) => store.put(bytes, name));
    } catch (error) {
        return why(error);
    }
    return new Promise((resolve) => {
        writing.oncomplete = () => resolve(null);
        writing.onerror = () => resolve(why(writing.error));
        writing.onabort = () => resolve(why(writing.error));
    });
}

function handOver(found) {
    for (const name of FileNames) {
        const bytes = found[name];
        const namePtr = allocString(name);
        if (bytes) {
            const at = core._malloc(bytes.length || 1);
            core.HEAPU8.set(bytes, at);
            core._grimzy_file(namePtr, at, bytes.length, 1);
            core._free(at);
        } else {
            core._grimzy_file(namePtr, 0, 0, 0);
        }
        core._free(namePtr);
    }
}

function allocString(text) {
    const bytes = new TextEncoder().encode(text + '\0');
    const at = core._malloc(bytes.length);
    core.HEAPU8.set(bytes, at);
    return at;
}

let releaseLock = null;
let lockReads = 0; // the reads under the lock so far
const files = {
    // Another tab may be saving: wait for it, then read what it left.
    async lock() {
        ++sleeping;
        try {
            if (navigator.locks) {
                await new Promise((granted) => {
                    navigator.locks.request('grimzy-files', () => new Promise((release) => {
                        releaseLock = release;
                        granted();
                    }));
                });
            }
            ++lockReads;
            handOver(await readFiles());
            return 1;
        } catch (error) {
            // The files could not be read: the core has no lock to give back, so it goes here.
            if (releaseLock)
                releaseLock();
            releaseLock = null;
            return 0;
        } finally {
            --sleeping;
        }
    },
    unlock() {
        if (releaseLock)
            releaseLock();
        releaseLock = null;
        if (channel)
            channel.postMessage('saved');
    },
    async store(name, bytes) {
        ++sleeping;
        try {
            return await writeFile(name, bytes);
        } finally {
            --sleeping;
        }
    },
};

// The files as the desktop games keep them, downloaded into the player's folders.
async function exportFiles() {
    const found = await readFiles();
    for (const name of FileNames) {
        if (!found[name])
            continue;
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([found[name]], {type: 'application/octet-stream'}));
        link.download = name;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    }
}

// A desktop game's files taken in: stored as they are, under the lock, and read by the core's own
// rules as the desktop reads them, so a damaged table reads as the desktop would read it. Any
// other file is refused with a word, and nothing is stored then.
const ImportLimit = 1 << 20;
async function importFiles(chosen) {
    const taken = [];
    for (const file of chosen) {
        const name = FileNames.find((n) => n.toLowerCase() === file.name.toLowerCase());
        if (!name)
            return page.message(T.ImportWrongName, true);
        if (file.size > ImportLimit)
            return page.message(T.ImportTooLarge + file.name, true);
        taken.push([name, new Uint8Array(await file.arrayBuffer())]);
    }
    if (!taken.length || sleeping || windowStack.length)
        return;
    await files.lock();
    try {
        for (const [name, bytes] of taken) {
            const reason = await files.store(name, bytes);
            if (reason)
                return page.message(reason, true);
        }
    } finally {
        files.unlock();
    }
    // Read afresh, as a new start reads them: the options, the colours and the table.
    location.reload();
}

// ---- The board on the canvas ----
const frames = []; // what each present() of the core showed, replayed one frame of the screen at a time
let idleWaiters = [];

function present(rects, count) {
    const screen = core._grimzy_screen() >> 2;
    const pixels = core.HEAPU32;
    const parts = [];
    for (let i = 0; i < count; ++i) {
        const [x, y, w, h] = core.HEAP32.subarray((rects >> 2) + 4 * i, (rects >> 2) + 4 * i + 4);
        const image = new ImageData(w, h);
        const out = new Uint32Array(image.data.buffer);
        for (let row = 0; row < h; ++row)
            out.set(pixels.subarray(screen + (y + row) * 600 + x, screen + (y + row) * 600 + x + w), row * w);
        parts.push([image, x, y]);
    }
    frames.push(parts);
    if (document.visibilityState === 'hidden')
        drawAll();
    else if (!framePending)
        nextFrame();
}

// A hidden page draws no frames: what it is given then is drawn at once, for no one to watch, so
// that the board is as it stands when the page is shown again and no settling waits for it.
function drawAll() {
    while (frames.length)
        for (const [image, x, y] of frames.shift())
            context.putImageData(image, x, y);
    const waiting = idleWaiters;
    idleWaiters = [];
    for (const done of waiting)
        done();
}
document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden')
        drawAll();
});

// One present of the core on each frame of the screen: the core has put the settling's moves
// together into about a third of a second of frames already.
let firstDrawn = 0;
let framePending = false; // one frame asked for at a time, however often the page was hidden
function nextFrame() {
    framePending = true;
    requestAnimationFrame(drawFrames);
}
function drawFrames(now) {
    framePending = false;
    if (!firstDrawn)
        firstDrawn = now;
    for (let n = 0; n < 1 && frames.length; ++n)
        for (const [image, x, y] of frames.shift())
            context.putImageData(image, x, y);
    if (frames.length)
        nextFrame();
    else
        drawAll();
}

// Whole device pixels per board pixel, and the board no wider than the page.
function fitBoard() {
    const ratio = window.devicePixelRatio || 1;
    const room = Math.max(1, document.documentElement.clientWidth * ratio);
    let scale = Math.max(1, Math.round(ratio));
    while (scale > 1 && 600 * scale > room)
        --scale;
    let width = 600 * scale / ratio;
    if (600 * scale > room) // narrower than the board even at one device pixel a pixel
        width = room / ratio;
    canvas.style.width = width + 'px';
    canvas.style.height = width * 2 / 3 + 'px';
}

function boardPoint(event) {
    const box = canvas.getBoundingClientRect();
    return [Math.floor((event.clientX - box.left) * 600 / box.width),
            Math.floor((event.clientY - box.top) * 400 / box.height)];
}

// ---- The core's calls ----
let hintTimer = 0;
const page = {
    present,
    caption(text) {
        document.title = text;
        $('caption').textContent = text;
    },
    hint(text, x, y, w, h, byCell) {
        const k = canvas.getBoundingClientRect().width / 600;
        hintBox.textContent = text;
        hintBox.style.left = (byCell ? x : x + 12) * k + 'px';
        hintBox.style.top = (byCell ? y + h : y + 20) * k + 'px';
        hintBox.style.display = 'block';
        clearTimeout(hintTimer);
        hintTimer = setTimeout(page.withdrawHint, 10000);
    },
    withdrawHint() {
        hintBox.style.display = 'none';
    },
    cue: playClick,
    ticked(option, on) {
        const item = document.querySelector(`[data-option="${option}"]`);
        if (item)
            item.setAttribute('aria-checked', on ? 'true' : 'false');
    },
    cells(names) {
        const list = names.split('\n');
        for (let i = 0; i < 600; ++i)
            if (cells[i].getAttribute('aria-label') !== list[i])
                cells[i].setAttribute('aria-label', list[i]);
    },
    focusCell(col, row) {
        if (focused)
            focused.tabIndex = -1;
        focused = col ? cells[(row - 1) * 30 + (col - 1)] : null;
        if (focused) {
            focused.tabIndex = 0;
            grid.tabIndex = -1;
            focused.focus({preventScroll: true});
        } else {
            grid.tabIndex = 0;
            if (grid.contains(document.activeElement))
                grid.focus({preventScroll: true});
        }
    },
    news(text) {
        $('news').textContent = text;
    },
    close() {
        window.close();
    },
    leaders: (rows, row, prompt) => showWindow((finish) => leadersWindow(rows, row, prompt, finish)),
    colours: (at, names) => showWindow((finish) => coloursWindow(at, names, finish)),
    about: () => showWindow(aboutWindow),
    message: (text, error) => showWindow((finish) => messageWindow(text, error, finish)),
};

// ---- The grid a screen reader reads ----
const cells = [];
let focused = null;
function makeGrid() {
    grid.setAttribute('aria-label', T.Board);
    grid.setAttribute('aria-description', T.BoardDescription);
    for (let row = 1; row <= 20; ++row) {
        const line = document.createElement('div');
        line.setAttribute('role', 'row');
        line.setAttribute('aria-rowindex', row);
        for (let col = 1; col <= 30; ++col) {
            const cell = document.createElement('div');
            cell.setAttribute('role', 'gridcell');
            cell.setAttribute('aria-colindex', col);
            cell.tabIndex = -1;
            line.appendChild(cell);
            cells.push(cell);
        }
        grid.appendChild(line);
    }
}

// ---- The click ----
// The audio context is made once the first board is on the screen, not in the player's first
// click: making one opens the sound device, which can hold the page for longer than a frame,
// and the move that click plays settles meanwhile. The first gesture only resumes it, as
// browsers require.
let audio = null;
let clickBuffer = null;
let woken = false;
const clickBytes = fetch('ClickSnd.wav').then((r) => r.arrayBuffer()).catch(() => null);
function makeAudio() {
    if (audio || !window.AudioContext)
        return;
    audio = new AudioContext();
    clickBytes.then((bytes) => bytes && audio.decodeAudioData(bytes)).then((buffer) => { clickBuffer = buffer; }, () => {});
    if (woken)
        audio.resume().catch(() => {});
}
function wakeAudio() {
    woken = true;
    if (audio && audio.state === 'suspended')
        audio.resume().catch(() => {});
}
function playClick() {
    if (!audio || !clickBuffer || audio.state !== 'running')
        return;
    const source = audio.createBufferSource();
    source.buffer = clickBuffer;
    source.connect(audio.destination);
    source.start();
}

// ---- The menu ----
const Commands = {NewGame: 0, Records: 1, Exit: 2, Colours: 3, About: 4};
function makeMenu() {
    const bar = $('menubar');
    const menus = [
        [T.GameMenu, [['NewGame', T.NewGame, 'F5'], ['Records', T.RecordsMI], null, ['Export', T.ExportMI],
                      ['Import', T.ImportMI], null, ['Exit', T.ExitMI]]],
        [T.SettingsMenu, [[0, T.AnimMI], [1, T.KonturMI], [2, T.SoundMI], null, ['Colours', T.ColoMI]]],
        [T.HelpMenu, [['About', T.AboutMI]]],
    ];
    for (const [title, items] of menus) {
        const holder = document.createElement('div');
        const button = document.createElement('button');
        const letter = title[title.indexOf('&') + 1];
        button.className = 'menu-title';
        button.textContent = title.replace('&', '');
        button.setAttribute('role', 'menuitem');
        button.setAttribute('aria-haspopup', 'menu');
        button.setAttribute('aria-expanded', 'false');
        button.dataset.letter = letter.toLowerCase();
        const list = document.createElement('div');
        list.className = 'menu';
        list.setAttribute('role', 'menu');
        list.setAttribute('aria-label', button.textContent);
        for (const item of items) {
            if (!item) {
                list.appendChild(document.createElement('hr'));
                continue;
            }
            const [what, text, key] = item;
            const entry = document.createElement('div');
            entry.tabIndex = -1;
            entry.innerHTML = '<span></span>';
            entry.firstChild.textContent = text;
            if (typeof what === 'number') {
                entry.setAttribute('role', 'menuitemcheckbox');
                entry.dataset.option = what;
                entry.setAttribute('aria-checked', 'false');
            } else {
                entry.setAttribute('role', 'menuitem');
                entry.dataset.command = what;
            }
            if (key) {
                const shortcut = document.createElement('span');
                shortcut.className = 'key';
                shortcut.textContent = key;
                entry.appendChild(shortcut);
                entry.setAttribute('aria-keyshortcuts', key);
            }
            entry.addEventListener('click', () => { closeMenus(); choose(entry); });
            list.appendChild(entry);
        }
        button.addEventListener('click', () => {
            const open = button.getAttribute('aria-expanded') === 'true';
            closeMenus();
            if (!open)
                openMenu(button);
        });
        holder.appendChild(button);
        holder.appendChild(list);
        bar.appendChild(holder);
    }
}
function openMenu(button, focusFirst) {
    button.setAttribute('aria-expanded', 'true');
    button.nextSibling.classList.add('open');
    if (focusFirst)
        button.nextSibling.querySelector('[tabindex]').focus();
}
function closeMenus() {
    for (const button of document.querySelectorAll('.menu-title')) {
        button.setAttribute('aria-expanded', 'false');
        button.nextSibling.classList.remove('open');
    }
}
function openedMenu() {
    return document.querySelector('.menu.open');
}
function choose(entry) {
    if (sleeping)
        return;
    if (entry.dataset.command === 'Export')
        exportFiles();
    else if (entry.dataset.command === 'Import')
        $('import').click();
    else if (entry.dataset.option !== undefined)
        call(() => core._grimzy_toggle(Number(entry.dataset.option)));
    else
        call(() => core._grimzy_command(Commands[entry.dataset.command]));
}
function menuKey(event) {
    const menu = openedMenu();
    const titles = [...document.querySelectorAll('.menu-title')];
    if (!menu) {
        if (event.altKey && !event.ctrlKey) {
            const title = titles.find((b) => b.dataset.letter === event.key.toLowerCase());
            if (title) {
                openMenu(title, true);
                return true;
            }
        }
        return false;
    }
    const items = [...menu.querySelectorAll('[tabindex]')];
    const at = items.indexOf(document.activeElement);
    const which = titles.indexOf(menu.previousSibling);
    switch (event.key) {
    case 'ArrowDown': items[(at + 1) % items.length].focus(); break;
    case 'ArrowUp': items[(at - 1 + items.length) % items.length].focus(); break;
    case 'ArrowRight': case 'ArrowLeft': {
        const next = titles[(which + (event.key === 'ArrowRight' ? 1 : titles.length - 1)) % titles.length];
        closeMenus();
        openMenu(next, true);
        break;
    }
    case 'Escape': closeMenus(); grid.focus({preventScroll: true}); break;
    case 'Enter': case ' ':
        if (at >= 0) {
            closeMenus();
            choose(items[at]);
        }
        break;
    default: return false;
    }
    return true;
}

// ---- The windows: each a <dialog>, resolved when the player closes it ----
function showWindow(build) {
    ++sleeping;
    closeMenus();
    page.withdrawHint();
    return new Promise((resolve) => {
        const finish = (value) => {
            windowStack.pop();
            --sleeping;
            resolve(value);
        };
        windowStack.push(build(finish));
    });
}

function openDialog(dialog, title, onCancel) {
    dialog.querySelector('h2').textContent = title;
    dialog.setAttribute('aria-label', title);
    dialog.oncancel = (event) => { event.preventDefault(); onCancel(); };
    dialog.showModal();
    return dialog;
}

function leadersWindow(rows, row, prompt, finish) {
    const dialog = $('leaders');
    const list = dialog.querySelector('ol');
    list.innerHTML = '';
    list.setAttribute('aria-label', T.Leaders);
    const lines = rows.split('\n').filter((l) => l.length);
    let input = null;
    const items = [];
    lines.forEach((line, i) => {
        const [name, points, said] = line.split('\t');
        const item = document.createElement('li');
        item.setAttribute('role', 'listitem');
        item.setAttribute('aria-label', said);
        item.tabIndex = -1;
        const left = document.createElement('span');
        if (i + 1 === row) {
            input = document.createElement('input');
            input.maxLength = 20;
            input.setAttribute('aria-label', T.NameBox);
            input.setAttribute('aria-description', prompt);
            left.appendChild(input);
        } else {
            left.textContent = `${i + 1}. ${name}`;
        }
        const right = document.createElement('span');
        right.textContent = points;
        item.append(left, right);
        list.appendChild(item);
        items.push(item);
    });
    let current = 0;
    const done = () => {
        dialog.close();
        dialog.onkeydown = null;
        finish(input ? input.value : '');
    };
    dialog.querySelector('.ok').onclick = done;
    dialog.onkeydown = (event) => {
        if (input) {
            if (event.key === 'Enter') {
                event.preventDefault();
                done();
            }
            return;
        }
        // The keyboard's row by the core's rule for the table shown from the menu.
        const step = core._grimzy_table_key(current + 1, keyNumber(TableKeys, event.key));
        if (!(step & 1))
            return;
        event.preventDefault();
        if (step & 2) {
            done();
        } else {
            current = Math.min(items.length, step >> 8) - 1;
            items[current].focus();
        }
    };
    openDialog(dialog, T.LeaderCaption, done);
    if (input)
        input.focus();
    else
        items[0].focus();
    return dialog;
}

// The keys the core's models know, in the order of their numbers there (flow::DialogKey,
// flow::TableKey); any other key is the last, "other".
const DialogKeys = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Enter'];
const TableKeys = ['ArrowUp', 'ArrowDown', 'Home', 'End', 'PageUp', 'PageDown', 'Enter'];
const keyNumber = (keys, key) => (keys.includes(key) ? keys.indexOf(key) : keys.length);

function hexOf(c) {
    return '#' + [c & 255, (c >> 8) & 255, (c >> 16) & 255].map((v) => v.toString(16).padStart(2, '0')).join('');
}
function colourOf(hex) {
    const v = parseInt(hex.slice(1), 16);
    return ((v >> 16) & 255) | (v & 0xFF00) | ((v & 255) << 16);
}

function coloursWindow(at, names, finish) {
    const dialog = $('colours');
    const body = dialog.querySelector('.body');
    const buttons = dialog.querySelector('.buttons');
    body.innerHTML = '';
    buttons.innerHTML = '';
    const colours = Array.from(core.HEAPU32.subarray(at >> 2, (at >> 2) + 6));
    const labels = names.split('\n');
    const order = [];
    const close = (answer) => {
        dialog.close();
        dialog.onkeydown = null;
        if (answer === 1)
            core.HEAPU32.set(colours.map((c) => c >>> 0), at >> 2);
        finish(answer);
    };
    labels.slice(0, 6).forEach((label, i) => {
        const swatch = document.createElement('button');
        swatch.className = 'swatch';
        const sample = document.createElement('span');
        const picker = document.createElement('input');
        picker.type = 'color';
        picker.tabIndex = -1;
        picker.value = hexOf(colours[i]);
        picker.setAttribute('aria-label', label);
        const text = document.createElement('b');
        text.textContent = label;
        text.style.fontWeight = 'normal';
        const show = () => { sample.style.background = picker.value; };
        show();
        picker.addEventListener('input', () => { colours[i] = colourOf(picker.value); show(); });
        swatch.append(sample, text, picker);
        swatch.onclick = () => picker.click();
        body.appendChild(swatch);
        order.push(swatch);
    });
    for (const [text, answer] of [[T.ColorDefaults, 2], [T.ColorOk, 1], [T.ColorCancel, 0]]) {
        const button = document.createElement('button');
        button.textContent = text;
        button.onclick = () => close(answer);
        buttons.appendChild(button);
        order.push(button);
    }
    dialog.onkeydown = (event) => {
        const focusedAt = order.indexOf(document.activeElement);
        if (focusedAt < 0)
            return;
        // Along the buttons, and Return pressing once however long it is held: the core's rule.
        const step = core._grimzy_colour_key(focusedAt, keyNumber(DialogKeys, event.key), event.repeat ? 1 : 0);
        if (!(step & 1))
            return;
        event.preventDefault();
        order[step >> 8].focus();
        if (step & 2)
            order[step >> 8].click();
    };
    openDialog(dialog, T.ColorCaption, () => close(0));
    order[0].focus();
    return dialog;
}

function aboutWindow(finish) {
    const dialog = $('about');
    const text = dialog.querySelector('.body div');
    text.innerHTML = '';
    for (const line of [T.AboutTitle, T.AboutCredit1, T.AboutCredit2]) {
        const p = document.createElement('p');
        p.textContent = line;
        text.appendChild(p);
    }
    dialog.querySelector('img').alt = T.AboutIcon;
    const done = () => { dialog.close(); finish(); };
    dialog.querySelector('.ok').onclick = done;
    openDialog(dialog, T.AboutCaption, done);
    dialog.querySelector('.ok').focus();
    return dialog;
}

function messageWindow(text, error, finish) {
    const dialog = $('message');
    dialog.querySelector('.body').textContent = text;
    dialog.setAttribute('role', error ? 'alertdialog' : 'dialog');
    const done = () => { dialog.close(); finish(); };
    dialog.querySelector('.ok').onclick = done;
    openDialog(dialog, T.AppTitle, done);
    dialog.querySelector('.ok').focus();
    return dialog;
}

// ---- Input ----
// Input reaches the core only while it waits for nothing of the page's.
function call(handler) {
    if (sleeping || windowStack.length)
        return;
    handler();
}

const Actions = {ArrowLeft: 0, ArrowRight: 1, ArrowUp: 2, ArrowDown: 3, Enter: 4, ' ': 4};
document.addEventListener('keydown', (event) => {
    wakeAudio();
    if (windowStack.length)
        return; // the window's own keys
    if (event.key === 'F5') {
        event.preventDefault(); // the game's new game, not the browser's reload
        closeMenus();
        call(() => core._grimzy_command(Commands.NewGame));
        return;
    }
    if (menuKey(event)) {
        event.preventDefault();
        return;
    }
    if (event.target.closest && event.target.closest('.menu-title, dialog'))
        return;
    if (event.key in Actions && !event.altKey && !event.ctrlKey && !event.metaKey) {
        event.preventDefault();
        call(() => core._grimzy_act(Actions[event.key]));
    }
});

let lastTouch = 0;
canvas.addEventListener('pointermove', (event) => {
    if (event.pointerType === 'touch')
        return;
    const [x, y] = boardPoint(event);
    call(() => core._grimzy_pointer_move(x, y));
});
canvas.addEventListener('pointerleave', (event) => {
    if (event.pointerType !== 'touch')
        call(() => core._grimzy_pointer_leave());
});
canvas.addEventListener('pointerdown', (event) => {
    wakeAudio();
    closeMenus();
    if (event.pointerType === 'touch')
        return;
    const [x, y] = boardPoint(event);
    call(() => core._grimzy_pointer_press(event.button === 0 ? 1 : 0, x, y));
});
canvas.addEventListener('pointerup', (event) => {
    const [x, y] = boardPoint(event);
    if (event.pointerType === 'touch') {
        call(() => core._grimzy_pointer_tap(x, y));
        lastTouch = Date.now();
        return;
    }
    call(() => core._grimzy_pointer_release(event.button === 0 ? 1 : 0, x, y));
});
// A listener of clicks makes the board a target of its own for a finger: without one, the
// browser moves a tap near the menu bar onto a menu's button.
canvas.addEventListener('click', () => {});
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
document.addEventListener('click', (event) => {
    if (!event.target.closest('#menubar'))
        closeMenus();
});
window.addEventListener('resize', fitBoard);
$('import').addEventListener('change', (event) => {
    const chosen = [...event.target.files];
    event.target.value = '';
    importFiles(chosen);
});

// ---- Start ----
const TextNames = ['AppTitle', 'GameMenu', 'NewGame', 'RecordsMI', 'ExitMI', 'SettingsMenu', 'AnimMI',
    'KonturMI', 'SoundMI', 'ColoMI', 'HelpMenu', 'AboutMI', 'LeaderCaption', 'ColorCaption', 'ColorOk',
    'ColorCancel', 'ColorDefaults', 'AboutCaption', 'AboutTitle', 'AboutCredit1', 'AboutCredit2', 'Board',
    'Leaders', 'NameBox', 'AboutIcon', 'GameOver', 'ExportMI', 'ImportMI', 'ImportWrongName', 'ImportTooLarge',
    'BoardDescription'];

async function start() {
    fitBoard();
    const [module] = await Promise.all([createGrimzy({grimzyPage: page, grimzyFiles: files}), connection()]);
    core = module;
    core.grimzyPage = page;
    core.grimzyFiles = files;
    const list = core.UTF8ToString(core._grimzy_texts()).split('\n');
    T = {};
    TextNames.forEach((name, i) => { T[name] = list[i]; });
    makeMenu();
    makeGrid();
    handOver(await readFiles());
    // The address's seed as it is written: the core decides what makes a seed.
    const seed = params.get('seed');
    const seedText = seed === null ? 0 : allocString(seed);
    core._grimzy_start(seedText);
    core._free(seedText);
    if (channel)
        channel.onmessage = async () => {
            // What was read is dropped when a save of this tab's own took the lock meanwhile: it
            // read the files afresh under the lock, and these may be older than that.
            const before = lockReads;
            const found = await readFiles().catch(() => null);
            if (found && !sleeping && before === lockReads)
                handOver(found);
        };
    requestAnimationFrame(() => setTimeout(makeAudio));
    if ('serviceWorker' in navigator && params.get('sw') !== 'off')
        navigator.serviceWorker.register('sw.js').catch(() => {});
}

// For the tests and for the curious: the settled board, the files as stored, export and import.
window.grimzy = {
    idle: () => frames.length ? new Promise((done) => idleWaiters.push(done)) : Promise.resolve(),
    stored: async (name) => { const found = await readFiles(); return found[name] ? Array.from(found[name]) : null; },
    sleeping: () => sleeping,
    // The time of the frame that first drew the board, from the start of the navigation (ms).
    firstDrawn: () => firstDrawn,
    ready: start(),
};
})();
