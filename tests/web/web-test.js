// Plays the browser edition in the system's chromium, served by scripts/web-serve as a site
// should be, in four profiles: a desktop window with a mouse, the same in a German browser, a
// phone (touch only, three device pixels to a CSS pixel), and the phone with a slow processor
// and network. It checks the first frame against the desktop program's headless shot, the sound
// after one touch, full screen in and out, a page hidden and shown without focus events, the
// saves kept, carried and refused, the second tab, offline play, installability, a failed
// download, replays opened from a link or a dropped file and exported, the browser's language,
// the site's size and the console.
//   node web-test.js SITE_DIR REFERENCE_DIR
// REFERENCE_DIR holds the desktop program's shots of the same moments (scripts/web-test).
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync, spawn} = require('child_process');
const crypto = require('crypto');
const {chromium} = require('playwright-core');

const [siteDir, refDir] = process.argv.slice(2);
if (!siteDir || !refDir) {
  console.error('usage: node web-test.js SITE_DIR REFERENCE_DIR');
  process.exit(2);
}
const SEED = 5; // the seed of tests/replay/easy-drag.txt, whose first moves this game plays
const W = 240, H = 320, TOP = 26; // the device screen; the client area begins below the top bar
const MOST_SITE_BYTES = 600 * 1000; // the whole site as sent, compressed

// --- the server, the browser, the profiles ----------------------------------------------
function serve(dir) {
  const server = spawn(process.env.PYTHON || 'python3',
                       [path.join(__dirname, '../../scripts/web-serve'), dir || siteDir, '0']);
  return new Promise((resolve, reject) => {
    server.stdout.once('data', d => resolve({url: d.toString().trim().replace(/\/$/, ''), server}));
    server.once('exit', code => reject(new Error('web-serve ended with ' + code)));
  });
}

function findChromium() {
  if (process.env.CHROME_PATH) return process.env.CHROME_PATH;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim();
    } catch (e) {
    }
  }
  throw new Error('no chromium on PATH (scripts/web-bootstrap installs it)');
}

const PROFILES = {
  desktop: {viewport: {width: 1280, height: 800}, deviceScaleFactor: 1, locale: 'en-US'},
  phone: {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    locale: 'en-US'},
  // A browser whose user reads German first (navigator.languages).
  german: {viewport: {width: 1280, height: 800}, deviceScaleFactor: 1, locale: 'de-DE'},
};

const profiles = [];
async function launch(kind) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pavonix-web-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(dir, Object.assign(
    {executablePath: findChromium(), headless: true, args, acceptDownloads: true}, PROFILES[kind]));
  profiles.push({context, dir});
  await context.addInitScript(WATCH_PICTURES);
  return context;
}

// The first pictures the page puts up, with the time of each: the first frame's time is when
// the page showed it, not when a check came round to see it (the checks, busy on the page's
// one thread, would also slow the start they measure).
function WATCH_PICTURES() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.pavonixPictures = [];
  CanvasRenderingContext2D.prototype.putImageData = function(image, ...rest) {
    if (image.width === 240 && image.height === 320 && window.pavonixPictures.length < 64)
      window.pavonixPictures.push({at: performance.now(), data: new Uint8Array(image.data)});
    return put.call(this, image, ...rest);
  };
}

// PAVONIX_WEB_SHOTS=DIR keeps a picture of the page at each step, for a failing run.
const shotDir = process.env.PAVONIX_WEB_SHOTS;
let shotCount = 0;
async function step(page, name) {
  if (shotDir) await page.screenshot({path: path.join(shotDir, String(++shotCount).padStart(2, '0') + '-' + name + '.png')});
}

let failures = 0;
function check(ok, what, detail) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what + (detail !== undefined ? ' (' + detail + ')' : ''));
  if (!ok) failures += 1;
}
const figures = [];
function figure(text) {
  figures.push(text);
  console.log('     ' + text);
}

// What the console says, by page. Nothing may be a warning or an error, except the one the
// failed download is made to show.
const consoleProblems = [];
function watchConsole(page, name, allowed) {
  page.on('console', m => {
    if ((m.type() === 'warning' || m.type() === 'error') && !(allowed && allowed.test(m.text())))
      consoleProblems.push(name + ': ' + m.type() + ': ' + m.text());
  });
  page.on('pageerror', e => consoleProblems.push(name + ': page error: ' + e.message));
}

// --- looking at the page without granting it a user activation ---------------------------
// Playwright's evaluate counts as a gesture; the DevTools protocol's own does not.
async function cdpOf(page) {
  if (!page.pavonixCdp) page.pavonixCdp = await page.context().newCDPSession(page);
  return page.pavonixCdp;
}

async function look(page, expression) {
  const cdp = await cdpOf(page);
  const r = await cdp.send('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true,
    userGesture: false});
  if (r.exceptionDetails) throw new Error('in the page: ' + JSON.stringify(r.exceptionDetails));
  return r.result.value;
}

async function until(page, expression, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await look(page, expression);
    if (v || Date.now() > end) return v;
    await new Promise(r => setTimeout(r, 100));
  }
}

// The canvas and the desktop's shots as 5-6-5 device pixels, compared in the page.
const PIXEL_HELPERS = `
  window.pavonixTest = window.pavonixTest || {
    refs: {},
    // Read through a copy of its own, so that the page's canvas is never read back.
    pixels565(canvas) {
      const copy = document.createElement('canvas');
      copy.width = canvas.width;
      copy.height = canvas.height;
      const ctx = copy.getContext('2d', {willReadFrequently: true});
      ctx.drawImage(canvas, 0, 0);
      const d = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
      const out = new Uint16Array(d.length / 4);
      for (let i = 0; i < out.length; ++i)
        out[i] = ((d[4 * i] >> 3) << 11) | ((d[4 * i + 1] >> 2) << 5) | (d[4 * i + 2] >> 3);
      return out;
    },
    async image565(url) {
      const img = new Image();
      img.src = url;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      c.getContext('2d').drawImage(img, 0, 0);
      const p = this.pixels565(c);
      p.width = img.width;
      return p;
    },
    // The program's picture, as the page's canvas holds it enlarged by whole pixels.
    screen() {
      const c = document.getElementById('canvas'), k = c.width / 240;
      const big = this.pixels565(c);
      const out = new Uint16Array(240 * 320);
      for (let y = 0; y < 320; ++y)
        for (let x = 0; x < 240; ++x) out[y * 240 + x] = big[y * k * c.width + x * k];
      return out;
    },
    differing(a, b) {
      if (a.length !== b.length) return Math.max(a.length, b.length);
      let n = 0;
      for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) n += 1;
      return n;
    },
    // When the page first put up the picture kept as name, or null.
    firstShown(name) {
      for (const p of window.pavonixPictures || []) {
        const out = new Uint16Array(240 * 320), d = p.data;
        for (let i = 0; i < out.length; ++i)
          out[i] = ((d[4 * i] >> 3) << 11) | ((d[4 * i + 1] >> 2) << 5) | (d[4 * i + 2] >> 3);
        if (this.differing(out, this.refs[name]) === 0) return Math.round(p.at);
      }
      return null;
    },
    keep(name) { this.refs[name] = this.screen(); return true; },
    diff(name) { return this.differing(this.screen(), this.refs[name]); },
    // The same within a rectangle of the screen.
    diffIn(name, x0, y0, w, h) {
      const now = this.screen(), ref = this.refs[name];
      let n = 0;
      for (let y = y0; y < y0 + h; ++y)
        for (let x = x0; x < x0 + w; ++x) n += now[y * 240 + x] !== ref[y * 240 + x];
      return n;
    },
    give(name) {
      const bytes = new Uint8Array(this.refs[name].buffer);
      let s = '';
      for (let i = 0; i < bytes.length; i += 0x8000)
        s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(s);
    },
    take(name, text) {
      this.refs[name] = new Uint16Array(Uint8Array.from(atob(text), c => c.charCodeAt(0)).buffer);
      return true;
    },
  };
  true`;

async function loadReferences(page, names = ['title', 'menu', 'about', 'title-de']) {
  await look(page, PIXEL_HELPERS);
  for (const name of names) {
    const url = 'data:image/png;base64,' + fs.readFileSync(path.join(refDir, name + '.png')).toString('base64');
    await look(page, `pavonixTest.image565(${JSON.stringify(url)}).then(p => { pavonixTest.refs[${JSON.stringify(name)}] = p; return true; })`);
  }
}

// Waits until the canvas shows the picture kept as name; the number of pixels that differ.
async function waitForPicture(page, name, ms) {
  const end = Date.now() + ms;
  let diff;
  do {
    diff = await look(page, `pavonixTest.diff(${JSON.stringify(name)})`);
    if (diff === 0) return 0;
    await new Promise(r => setTimeout(r, 50));
  } while (Date.now() < end);
  return diff;
}

async function waitForChange(page, name, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end && await look(page, `pavonixTest.diff(${JSON.stringify(name)})`) === 0)
    await new Promise(r => setTimeout(r, 30));
}

// The title gives way to the high scores after ten seconds on it, and comes back ten seconds
// later. A check on the title first makes sure it has `need` seconds left.
async function freshTitle(page, need) {
  const onTitle = await look(page, `pavonixTest.diff('title')`) === 0;
  if (onTitle && Date.now() - (page.titleSince || 0) + need * 1000 <= 8500) return;
  const end = Date.now() + 30000;
  while (Date.now() < end && await look(page, `pavonixTest.diff('title')`) === 0) await page.waitForTimeout(50);
  while (Date.now() < end && await look(page, `pavonixTest.diff('title')`) !== 0) await page.waitForTimeout(50);
  page.titleSince = Date.now();
}

// --- input ------------------------------------------------------------------------------
// Device-screen points in the main window's client pixels, as the headless scripts give them.
async function at(page, x, y) {
  const r = JSON.parse(await look(page, `JSON.stringify(document.getElementById('canvas').getBoundingClientRect())`));
  return {x: r.x + (x + 0.5) * r.width / W, y: r.y + (y + TOP + 0.5) * r.height / H};
}

async function click(page, x, y) {
  const p = await at(page, x, y);
  await page.mouse.click(p.x, p.y);
}

// A finger, through the DevTools protocol: a real touch, which the page sees as such.
async function touchPoint(page, p) {
  const cdp = await cdpOf(page);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: p.x, y: p.y}]});
  await new Promise(r => setTimeout(r, 60));
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
}

async function touch(page, x, y) {
  await touchPoint(page, await at(page, x, y));
}

async function touchElement(page, selector) {
  const r = JSON.parse(await look(page, `JSON.stringify(document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect())`));
  await touchPoint(page, {x: r.x + r.width / 2, y: r.y + r.height / 2});
}

async function drag(page, x1, y1, x2, y2) {
  const a = await at(page, x1, y1), b = await at(page, x2, y2);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.waitForTimeout(40);
  await page.mouse.move(b.x, b.y, {steps: 4});
  await page.waitForTimeout(60);
  await page.mouse.up();
}

// --- the program ------------------------------------------------------------------------
async function open(context, url, name, allowed) {
  const page = await context.newPage();
  watchConsole(page, name, allowed);
  await page.goto(url + '/?seed=' + SEED);
  return page;
}

async function started(page) {
  return until(page, '!!(window.Module && Module.calledRun)', 30000);
}

// The saved game's score (the stored record's 32-bit field at byte 4), or null without one.
async function savedScore(page) {
  return look(page, `(() => {
    try {
      const b = Module.FS.readFile('/pavonix/ga-DATA.ADF');
      return new DataView(b.buffer, b.byteOffset, b.byteLength).getUint32(4, true);
    } catch (e) {
      return null;
    }
  })()`);
}

// Every save as it stands, the replays' folder's too, to see that a refused import changed
// nothing.
async function savesNow(page) {
  return look(page, `(() => {
    const FS = Module.FS, out = [];
    const walk = (folder, prefix) => FS.readdir(folder).filter(n => n[0] !== '.').sort().forEach(n => {
      const at = folder + '/' + n;
      if (FS.isDir(FS.stat(at).mode)) walk(at, prefix + n + '/');
      else out.push([prefix + n, Array.from(FS.readFile(at)).join(',')]);
    });
    walk('/pavonix', '');
    return JSON.stringify(out);
  })()`);
}

// The replays the page keeps, {name: base64}, as an export names them.
async function keptReplays(page) {
  return JSON.parse(await look(page, `(() => {
    const FS = Module.FS, out = {};
    if (!FS.analyzePath('/pavonix/replays').exists) return '{}';
    for (const n of FS.readdir('/pavonix/replays').filter(n => /^\\d+\\.pvr$/.test(n)).sort()) {
      const b = FS.readFile('/pavonix/replays/' + n);
      let s = '';
      for (let i = 0; i < b.length; i += 0x8000) s += String.fromCharCode.apply(null, b.subarray(i, i + 0x8000));
      out['replays/' + n] = btoa(s);
    }
    return JSON.stringify(out);
  })()`));
}

function replaysOfFile(file) {
  const files = JSON.parse(fs.readFileSync(file, 'utf8')).files;
  return Object.fromEntries(Object.entries(files).filter(([name]) => /^replays\//.test(name)).sort());
}

// A replay's CRC-32 (its four bytes at 8 taken as zero) holds: the file is whole.
function replayWhole(bytes) {
  if (bytes.length < 128) return false;
  let crc = ~0;
  for (let i = 0; i < bytes.length; ++i) {
    crc ^= i >= 8 && i < 12 ? 0 : bytes[i];
    for (let k = 0; k < 8; ++k) crc = (crc >>> 1) ^ (0xEDB88320 & -(crc & 1));
  }
  return (~crc >>> 0) === bytes.readUInt32LE(8);
}

// The replays carried ({name: base64}) are the ones kept, each whole: a finished game's as it
// was, the game in progress's going on from where it was once that game is resumed (the same
// start, the carried events, then the resume's own; the header's counts brought up to date).
function replaysGoOn(carried, kept) {
  const names = Object.keys(carried);
  return names.length > 0 && JSON.stringify(names) === JSON.stringify(Object.keys(kept)) &&
      names.every(name => {
        const c = Buffer.from(carried[name], 'base64'), k = Buffer.from(kept[name], 'base64');
        return replayWhole(c) && replayWhole(k) && c.subarray(16, 60).equals(k.subarray(16, 60)) &&
            k.subarray(128, c.length).equals(c.subarray(128));
      });
}

// The names of the saves and the replays' bytes: what a replay opened or refused may not
// change (the settings and the game record the program itself stores at each screen's start).
async function namesAndReplays(page) {
  const saves = JSON.parse(await savesNow(page));
  return JSON.stringify(saves.map(([name, bytes]) => /^replays\//.test(name) ? [name, bytes] : [name]));
}

// From a fresh profile's title to a real game: the first game is the tutorial, abandoned with
// the menu bar's button and the box's Yes, then the high scores tapped through to the title,
// and Easy chosen again.
async function playAGame(page, tap) {
  await freshTitle(page, 5);
  await tap(30, 215);
  await waitForChange(page, 'title', 5000);
  await page.waitForTimeout(600);
  await look(page, `pavonixTest.keep('before')`);
  await tap(176, 280);
  await waitForChange(page, 'before', 5000);
  await page.waitForTimeout(300);
  await look(page, `pavonixTest.keep('before')`);
  await tap(84, 165);
  await waitForChange(page, 'before', 5000);
  for (let i = 0; i < 10 && await look(page, `pavonixTest.diff('title')`) !== 0; ++i) {
    await page.waitForTimeout(800);
    if (await look(page, `pavonixTest.diff('title')`) !== 0) await tap(120, 140);
  }
  await tap(30, 215);
  await waitForChange(page, 'title', 5000);
  await page.waitForTimeout(200);
}

// The title frame, and how long it took after the navigation began.
async function firstFrame(page, profile) {
  await until(page, 'window.pavonixPictures.length > 0', 60000);
  await loadReferences(page);
  const diff = await waitForPicture(page, 'title', 60000);
  const when = await look(page, `pavonixTest.firstShown('title')`);
  page.titleSince = Date.now();
  check(diff === 0, profile + ': the first frame is the desktop program\'s title', diff + ' pixels differ');
  figure('first title frame, ' + profile + ': ' + when + ' ms after the navigation began');
  return when;
}

// --- a German browser ---------------------------------------------------------------------
// The program and the page take the browser's language: the title as the desktop program
// draws it in German, the page's own words and its language, the help page in German.
async function german(url) {
  const context = await launch('german');
  const page = await open(context, url, 'german');
  await started(page);
  await loadReferences(page);
  const diff = await waitForPicture(page, 'title-de', 60000);
  page.titleSince = Date.now();
  check(diff === 0, 'in a German browser the first frame is the desktop program\'s German title',
        diff + ' pixels differ');
  const words = JSON.parse(await look(page, `JSON.stringify({lang: document.documentElement.lang,
    start: document.getElementById('start-button').textContent,
    exportSaves: document.getElementById('export').textContent})`));
  check(words.lang === 'de' && words.start === 'Zum Starten tippen' &&
        words.exportSaves === 'Spielstände exportieren',
        'in a German browser the page speaks German', JSON.stringify(words));
  await look(page, `document.getElementById('start').hidden || document.getElementById('start-button').click() || true`);
  await freshTitle(page, 5);
  await click(page, 67, 280);
  await page.waitForTimeout(300);
  const [help] = await Promise.all([context.waitForEvent('page', {timeout: 5000}).catch(() => null),
    click(page, 90, 237)]);
  if (help) await help.waitForURL(/\/pavonix\.de\.htm$/, {timeout: 5000}).catch(() => {});
  const helpLang = help ? await help.evaluate(() => document.documentElement.lang).catch(() => '') : '';
  check(help && /\/pavonix\.de\.htm$/.test(help.url()) && helpLang === 'de',
        'in a German browser Extras > Anleitung opens the German help page',
        help ? help.url() + ' (' + helpLang + ')' : 'no tab');
  if (help) await help.close();
}

// --- the desktop -------------------------------------------------------------------------
async function desktop(url) {
  const context = await launch('desktop');
  const page = await open(context, url, 'desktop');
  check(await page.title() === 'Pavonix', 'the page is called Pavonix');
  await started(page);
  await firstFrame(page, 'desktop');

  // The files the page carries as text come out as the shipped bytes.
  const shipped = ['music/pavonix-music.s3m', 'pavonix.htm'].map(name => {
    const bytes = fs.readFileSync(path.join(__dirname, '..', '..', 'resources', name));
    return {name: path.basename(name), hash: crypto.createHash('sha256').update(bytes).digest('hex')};
  });
  const inPage = await look(page, `Promise.all(${JSON.stringify(shipped.map(f => f.name))}.map(name =>
    crypto.subtle.digest('SHA-256', Module.FS.readFile('/share/' + name)).then(d =>
      Array.from(new Uint8Array(d), b => b.toString(16).padStart(2, '0')).join(''))))`);
  check(shipped.every((f, i) => f.hash === inPage[i]), 'the files the page carries are the shipped ones, byte for byte',
        shipped.map(f => f.name).join(', '));

  // Tools > About, and back; Ctrl+A; a touch is not needed here.
  await look(page, `document.getElementById('start').hidden || document.getElementById('start-button').click() || true`);
  await freshTitle(page, 5);
  await click(page, 67, 280);
  await page.waitForTimeout(300);
  await click(page, 70, 257);
  check(await waitForPicture(page, 'about', 5000) === 0, 'Tools > About shows the desktop\'s About box');
  await click(page, 224, -13);
  check(await waitForPicture(page, 'title', 5000) === 0, 'the About box closes onto the title');
  await freshTitle(page, 5);
  await look(page, `document.getElementById('canvas').focus() || true`);
  await page.keyboard.press('Control+a');
  check(await waitForPicture(page, 'about', 5000) === 0, 'Ctrl+A shows the About box');
  await click(page, 224, -13);
  await waitForPicture(page, 'title', 5000);

  await fullScreen(page, 'keyboard');

  // F12: the picture of the screen, offered as a download.
  await look(page, `document.getElementById('canvas').focus() || true`);
  const [picture] = await Promise.all([page.waitForEvent('download', {timeout: 5000}).catch(() => null),
    page.keyboard.press('F12')]);
  const pictureName = picture ? picture.suggestedFilename() : 'none';
  let pictureSize = 0;
  if (picture) pictureSize = fs.statSync(await picture.path()).size;
  check(/^pavonix-\d{4}-\d\d-\d\d-\d{6}(-\d+)?\.png$/.test(pictureName) && pictureSize > 1000,
        'F12 offers the screen as a PNG to download', pictureName + ', ' + pictureSize + ' bytes');
  await waitForPicture(page, 'title', 5000);

  // Tab leaves the game's screen for the page's buttons.
  await look(page, `document.getElementById('canvas').focus() || true`);
  await page.keyboard.press('Tab');
  const focused = await look(page, `document.activeElement && document.activeElement.id`);
  check(focused === 'fullscreen', 'Tab goes on from the game to the page\'s buttons', focused);
  await look(page, `document.getElementById('canvas').focus() || true`);

  // Tools > Instructions: the help page in a tab of its own.
  await freshTitle(page, 5);
  await click(page, 67, 280);
  await page.waitForTimeout(300);
  const [help] = await Promise.all([context.waitForEvent('page', {timeout: 5000}).catch(() => null),
    click(page, 90, 237)]);
  if (help) await help.waitForURL(/\/pavonix\.htm$/, {timeout: 5000}).catch(() => {});
  check(help && /\/pavonix\.htm$/.test(help.url()), 'Tools > Instructions opens the help page in a new tab',
        help ? help.url() : 'no tab');
  if (help) await help.close();
  await page.bringToFront();
  check(await waitForPicture(page, 'title', 5000) === 0, 'the title is back after the help');

  // A game that scores, paused with the menu bar's button, which stores it.
  await playAGame(page, (x, y) => click(page, x, y));
  for (const [x1, y1, x2, y2] of [[57, 51, 111, 90], [87, 51, 141, 90], [147, 51, 96, 210],
    [162, 51, 171, 120], [177, 51, 51, 60]]) {
    await drag(page, x1, y1, x2, y2);
    await page.waitForTimeout(900);
  }
  await click(page, 161, 280);
  await page.waitForTimeout(500);
  await step(page, 'paused');
  const score = await savedScore(page);
  check(score > 0, 'the moves score', 'score ' + score);
  await look(page, `pavonixTest.keep('paused')`);
  const paused = await look(page, `pavonixTest.give('paused')`);

  await importsRefused(page);

  // A second tab keeps none of its changes and says so; when the first closes it takes over.
  const second = await open(context, url, 'second tab');
  await started(second);
  const notice = await second.textContent('#notice');
  check(/another tab/.test(notice), 'a second tab says it is read-only', JSON.stringify(notice));

  // Leaving and coming back: the game is still there, paused, with its score. (The second tab
  // stays in the background, where it does not ask for the saves.)
  await page.bringToFront();
  await page.reload();
  await started(page);
  await loadReferences(page);
  await look(page, `pavonixTest.take('paused', ${JSON.stringify(paused)})`);
  check(await waitForPicture(page, 'paused', 10000) === 0, 'after a reload the game comes back paused');
  check(await savedScore(page) === score, 'after a reload the score is kept', 'score ' + await savedScore(page));

  // The saves, exported (which ends the program in order and starts it again), with the
  // replays: the paused game's goes on in its own file when the game is resumed.
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#export')]);
  const exported = path.join(os.tmpdir(), 'pavonix-exported-' + process.pid + '.json');
  await download.saveAs(exported);
  await page.waitForEvent('load');
  await started(page);
  const replays = replaysOfFile(exported);
  check(replaysGoOn(replays, await keptReplays(page)),
        'the exported saves carry the replays whole, and the paused game\'s goes on from its own',
        Object.keys(replays).join(', '));

  // The first tab closes: the second starts afresh from its saves and keeps them from now on.
  const reloaded = second.waitForEvent('load', {timeout: 15000}).catch(() => null);
  await page.close();
  await second.bringToFront();
  check(await reloaded !== null, 'when the first tab closes the second starts again from the saves');
  await started(second);
  const after = await second.textContent('#notice');
  check(/closed/.test(after) && await look(second, 'Module.pavonixReadOnly') === false,
        'the second tab keeps the saves now', JSON.stringify(after));
  check(await savedScore(second) === score, 'and it has the game the first tab left', 'score ' + await savedScore(second));

  await installable(second);
  await offline(context, second, url);

  // Ctrl+Q ends the program as on the desktop; the page offers to start again.
  await look(second, `document.getElementById('start').hidden || document.getElementById('start-button').click() || true`);
  await look(second, `document.getElementById('canvas').focus() || true`);
  await second.keyboard.press('Control+q');
  await until(second, `!document.getElementById('ended').hidden`, 10000);
  check(await second.isVisible('#ended'), 'Ctrl+Q ends the program and the page says so');
  await context.close();
  return {exported, score, paused, replays};
}

// Saves files that are no saves, or would harm: each is refused with a message, and the saves
// and the running game stay as they were.
async function importsRefused(page) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pavonix-import-'));
  const good = 'AAAA';
  const deep = Array.from({length: 3000}, () => 'd').join('/') + '/x';
  const junk = {};
  for (let i = 0; i < 20000; ++i) junk['junk' + i] = good;
  const replays = {};
  for (let i = 1; i <= 67; ++i) replays['replays/' + i + '.pvr'] = good;
  const huge = Buffer.alloc((4 << 20) + 3).toString('base64');
  const cases = [
    ['not JSON', 'this is no JSON', /not a Pavonix saves file/],
    ['another kind of document', '{"not": "saves"}', /not a Pavonix saves file/],
    ['a list of files', JSON.stringify({'pavonix-saves': 1, files: [{'current-user.reg': good}]}), /not a Pavonix saves file/],
    ['a name that climbs out', JSON.stringify({'pavonix-saves': 1, files: {'..\\..\\x': good}}), /no save of Pavonix/],
    ['a name of the language', '{"pavonix-saves": 1, "files": {"__proto__": "AAAA"}}', /no save of Pavonix/],
    ['a file and a folder of one name', JSON.stringify({'pavonix-saves': 1, files: {'current-user.reg': good, 'current-user.reg/x': good}}), /no save of Pavonix/],
    ['3,000 nested folders', JSON.stringify({'pavonix-saves': 1, files: {[deep]: good}}), /no save of Pavonix/],
    ['20,000 junk files', JSON.stringify({'pavonix-saves': 1, files: junk}), /more than Pavonix ever saves/],
    ['a replay of a name Pavonix never gives', JSON.stringify({'pavonix-saves': 1, files: {'replays/007.pvr': good}}), /no save of Pavonix/],
    ['a replay in a folder of its own', JSON.stringify({'pavonix-saves': 1, files: {'replays/x/1.pvr': good}}), /no save of Pavonix/],
    ['more replays than Pavonix keeps', JSON.stringify({'pavonix-saves': 1, files: replays}), /more than Pavonix ever saves/],
    ['a replay larger than any Pavonix reads', JSON.stringify({'pavonix-saves': 1, files: {'replays/1.pvr': huge}}), /more than Pavonix ever saves/],
    ['a damaged save', JSON.stringify({'pavonix-saves': 1, files: {'current-user.reg': 'no base64!'}}), /damaged/],
    ['nothing at all', JSON.stringify({'pavonix-saves': 1, files: {}}), /holds no saves/],
  ];
  const before = await savesNow(page);
  for (const [what, text, says] of cases) {
    const file = path.join(dir, 'saves.json');
    fs.writeFileSync(file, text);
    await look(page, `document.getElementById('notice').textContent = ''; true`);
    const started = Date.now();
    await page.setInputFiles('#import-file', file);
    const notice = await until(page, `document.getElementById('notice').textContent`, 10000);
    check(says.test(notice || '') && await savesNow(page) === before &&
          await look(page, `document.getElementById('ended').hidden && !document.getElementById('confirm-import').open`),
          'an import of ' + what + ' is refused and changes nothing',
          JSON.stringify(notice) + ', ' + (Date.now() - started) + ' ms');
  }
  // A real saves file, answered No: nothing changes either.
  const real = JSON.stringify({'pavonix-saves': 1, files: {'current-user.reg': good}});
  fs.writeFileSync(path.join(dir, 'saves.json'), real);
  await page.setInputFiles('#import-file', path.join(dir, 'saves.json'));
  const asked = await until(page, `document.getElementById('confirm-import').open &&
    document.getElementById('confirm-old').textContent`, 5000);
  check(/ga-DATA\.ADF/.test(asked || ''), 'an import shows what it would replace', JSON.stringify(asked));
  await page.click('#confirm-import button[value=cancel]');
  check(await savesNow(page) === before, 'and answered Cancel changes nothing');
  fs.rmSync(dir, {recursive: true, force: true});
}

async function installable(page) {
  await until(page, `navigator.serviceWorker.ready.then(r => !!r.active)`, 20000);
  const cdp = await cdpOf(page);
  const errors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors;
  check(errors.length === 0, 'the browser can install the site as an app', JSON.stringify(errors));
}

// Offline, a reload plays from the service worker's copy of the site.
async function offline(context, page, url) {
  await until(page, `navigator.serviceWorker.ready.then(r => !!r.active)`, 20000);
  await context.setOffline(true);
  try {
    await page.reload();
    await started(page);
    await loadReferences(page);
    const title = await waitForPicture(page, 'title', 30000);
    check(title === 0 || await savedScore(page) > 0, 'offline, a reload plays', title + ' pixels differ from the title');
    const caches = await look(page, `caches.keys().then(k => k.join(','))`);
    check(/^pavonix-[0-9a-f]{12}$/.test(caches), 'one cache, named by the site\'s content', caches);
  } finally {
    await context.setOffline(false);
  }
}

// --- the phone ---------------------------------------------------------------------------
async function phone(url, carried) {
  const context = await launch('phone');
  const page = await open(context, url, 'phone');
  await started(page);
  await firstFrame(page, 'phone');

  // The screen at the largest whole scale of device pixels, its edges on whole pixels, and
  // nothing to scroll.
  const layout = JSON.parse(await look(page, `(() => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return JSON.stringify({x: r.x * devicePixelRatio, y: r.y * devicePixelRatio,
      w: r.width * devicePixelRatio, h: r.height * devicePixelRatio,
      scroll: document.scrollingElement.scrollHeight - innerHeight, label: c.getAttribute('aria-label'),
      zoom: document.querySelector('meta[name=viewport]').content});
  })()`));
  const whole = v => Math.abs(v - Math.round(v)) < 0.05;
  check(Math.round(layout.w) === 960 && Math.round(layout.h) === 1280 && whole(layout.x) && whole(layout.y) &&
        whole(layout.w) && whole(layout.h) && layout.scroll <= 0,
        'the phone shows the screen at 4 device pixels a pixel, on whole pixels, with nothing to scroll',
        JSON.stringify(layout));
  check(layout.label && !/user-scalable|maximum-scale/.test(layout.zoom), 'the screen is named and zoom is allowed');
  const small = await look(page, `JSON.stringify([...document.querySelectorAll('button')].filter(b => b.offsetParent)
    .map(b => b.getBoundingClientRect()).filter(r => r.width < 44 || r.height < 44))`);
  check(small === '[]', 'every button is at least 44 px square', small);

  // One touch, and the title music is heard: nothing before it granted the page an activation.
  const before = await look(page, `navigator.userActivation.hasBeenActive`);
  check(before === false && await look(page, `!document.getElementById('start').hidden`),
        'the page waits for a first touch', 'activated before: ' + before);
  await touchElement(page, '#start-button');
  await until(page, `Module.pavonixAudioStats.peak > 0.001`, 5000);
  const audio = JSON.parse(await look(page, `JSON.stringify({state: Module.pavonixAudioState(), stats: Module.pavonixAudioStats})`));
  check(audio.state === 'running', 'after one touch the sound runs', audio.state);
  check(audio.stats.peak > 0.001, 'and the title music is heard', 'peak ' + audio.stats.peak.toFixed(4) + ', ' + audio.stats.played + ' samples played');

  // Full screen in and out.
  await fullScreen(page, 'touch');

  // The help page reads on a phone.
  const help = await context.newPage();
  watchConsole(help, 'help page');
  await help.goto(url + '/pavonix.htm');
  const reads = JSON.parse(await help.evaluate(() => JSON.stringify({
    wide: document.scrollingElement.scrollWidth, view: innerWidth,
    font: parseFloat(getComputedStyle(document.body).fontSize)})));
  check(reads.view === 390 && reads.wide <= reads.view && reads.font >= 14,
        'the help page is laid out for the phone\'s width', JSON.stringify(reads));
  await help.close();

  // Hidden and shown again without a blur or focus event: the paused game can be resumed.
  await hiddenAndShown(context, page);

  // The saves exported on the desktop, imported here.
  await page.setInputFiles('#import-file', carried.exported);
  await until(page, `document.getElementById('confirm-import').open`, 5000);
  await Promise.all([page.waitForEvent('load'), page.click('#confirm-import button[value=replace]')]);
  await started(page);
  await loadReferences(page);
  await look(page, `pavonixTest.take('paused', ${JSON.stringify(carried.paused)})`);
  check(await waitForPicture(page, 'paused', 10000) === 0 && await savedScore(page) === carried.score,
        'the imported saves bring the paused game and its score', 'score ' + await savedScore(page));
  check(replaysGoOn(carried.replays, await keptReplays(page)),
        'and the replays, the paused game\'s going on from the one carried',
        Object.keys(await keptReplays(page)).join(', '));
  await context.close();
}

// The picture on the page: the canvas's rectangle in the page's own screenshot, at the device's
// pixels. Its pixels, to compare before and after, and how many of them differ from the
// program's picture enlarged by the page's scale: none, where the browser can place the canvas
// on whole pixels of its layout (headless chromium emulates a phone's pixel ratio by scaling
// a layout of whole CSS pixels, which draws a canvas of 426.67 CSS pixels 427 high).
async function shownAsDrawn(page) {
  const cdp = await cdpOf(page);
  const view = JSON.parse(await look(page, `JSON.stringify({w: innerWidth, h: innerHeight, dpr: devicePixelRatio})`));
  const shot = await cdp.send('Page.captureScreenshot', {format: 'png', captureBeyondViewport: false,
    clip: {x: 0, y: 0, width: view.w, height: view.h, scale: view.dpr}});
  return look(page, `(async () => {
    const shot = await pavonixTest.image565('data:image/png;base64,${shot.data}');
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    const dpr = shot.width / innerWidth;
    const k = Math.round(r.width * dpr / 240), x0 = Math.round(r.x * dpr), y0 = Math.round(r.y * dpr);
    const drawn = pavonixTest.screen();
    let n = 0, hash = 0;
    for (let y = 0; y < 320 * k; ++y)
      for (let x = 0; x < 240 * k; ++x) {
        const v = shot[(y0 + y) * shot.width + x0 + x];
        hash = (hash * 31 + v) | 0;
        if (v !== drawn[Math.floor(y / k) * 240 + Math.floor(x / k)]) ++n;
      }
    return JSON.stringify({scale: k, dpr, backing: c.width === 240 * k && c.height === 320 * k,
      whole: Math.abs(r.width * dpr - 240 * k) < 0.05 && Math.abs(r.height * dpr - 320 * k) < 0.05,
      cssWhole: Number.isInteger(r.width) && Number.isInteger(r.height), differing: n, hash});
  })()`);
}

// Full screen in and out, by the page's button (a touch) or by the keyboard: the same picture
// before, during and after, shown at a whole scale from the canvas's own pixels, and after as
// it was before. (Headless chromium leaves an emulated phone's pixel ratio behind in full
// screen, and does not bring it back: on the phone the page is held to a whole scale at each
// step, the screen after to the one before on the desktop.)
async function fullScreen(page, how) {
  const toggle = () => how === 'touch' ? touchElement(page, '#fullscreen') : page.keyboard.press('Alt+Enter');
  if (how !== 'touch') await look(page, `document.getElementById('canvas').focus() || true`);
  await look(page, `pavonixTest.keep('screen')`);
  const before = JSON.parse(await shownAsDrawn(page));
  await toggle();
  const entered = await until(page, `!!document.fullscreenElement`, 5000);
  await page.waitForTimeout(300);
  const during = JSON.parse(await shownAsDrawn(page));
  await toggle();
  const left = await until(page, `!document.fullscreenElement`, 5000);
  await page.waitForTimeout(300);
  const after = JSON.parse(await shownAsDrawn(page));
  const same = await look(page, `pavonixTest.diff('screen')`);
  const whole = [before, during, after].every(s => s.whole && s.backing && (!s.cssWhole || s.differing === 0));
  const asBefore = how === 'touch' || (after.hash === before.hash && after.scale === before.scale);
  check(entered && left && whole && same === 0 && asBefore,
        'full screen in and out (' + how + ') shows the same pixels, whole',
        JSON.stringify({before, during, after, same}));
}

async function hiddenAndShown(context, page) {
  const cdp = await cdpOf(page);
  await cdp.send('Emulation.setFocusEmulationEnabled', {enabled: true});
  await look(page, `window.pavonixFocusEvents = 0;
    window.addEventListener('focus', e => { if (e.target === window) ++window.pavonixFocusEvents; });
    window.addEventListener('blur', e => { if (e.target === window) ++window.pavonixFocusEvents; }); true`);
  await playAGame(page, (x, y) => touch(page, x, y));
  await page.waitForTimeout(1000);
  // The page put away and brought back, as a phone does when another app comes to the front:
  // the page hears that it is hidden, then visible, and no blur or focus. (Headless chromium
  // never hides a page, so the page is told through its document, as the browser would.)
  const turn = state => look(page, `(() => {
    Object.defineProperty(document, 'visibilityState', {value: '${state}', configurable: true});
    Object.defineProperty(document, 'hidden', {value: ${state === 'hidden'}, configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
    return document.visibilityState === '${state}';
  })()`);
  await step(page, 'before-hide');
  const hidden = await turn('hidden');
  await page.waitForTimeout(500);
  await step(page, 'hidden');
  await turn('visible');
  await look(page, `delete document.visibilityState; delete document.hidden; true`);
  await page.waitForTimeout(800);
  await look(page, `pavonixTest.keep('paused')`);
  await page.waitForTimeout(800);
  const still = await look(page, `pavonixTest.diff('paused')`);
  await step(page, 'shown');
  // The pause screen's green button goes on with the game: the picture moves again.
  await touch(page, 95, 124);
  await waitForChange(page, 'paused', 3000);
  await look(page, `pavonixTest.keep('resumed')`);
  await step(page, 'resumed');
  await page.waitForTimeout(1500);
  await step(page, 'resumed-later');
  const moving = await look(page, `pavonixTest.diff('paused')`);
  const focusEvents = await look(page, `window.pavonixFocusEvents`);
  check(hidden && still === 0 && moving > 0 && focusEvents === 0,
        'hidden and shown without focus events, the paused game resumes',
        JSON.stringify({hidden, pausedStill: still === 0, differingFromPause: moving, focusEvents}));
}

// --- the slow phone ----------------------------------------------------------------------
// Four times slower and on a fast 3G network (1.6 Mbit/s down at 90 %, 562.5 ms of latency),
// as the browser's developer tools have it.
async function slowPhone(url) {
  const context = await launch('phone');
  const page = await context.newPage();
  watchConsole(page, 'slow phone');
  const cdp = await cdpOf(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 562.5,
    downloadThroughput: 1.6 * 1000 * 1000 / 8 * 0.9, uploadThroughput: 750 * 1000 / 8 * 0.9});
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
  await page.goto(url + '/?seed=' + SEED, {waitUntil: 'commit'});
  await started(page);
  await firstFrame(page, 'slow phone');
  const arrivals = await look(page, `[performance.getEntriesByType('navigation')[0]]
    .concat(performance.getEntriesByType('resource'))
    .map(e => ({name: new URL(e.name).pathname.replace(/^.*\\//, '') || 'index.html', e}))
    .filter(f => /\\.(html|js|wasm|data)$/.test(f.name))
    .map(f => f.name + ' ' + Math.round(f.e.startTime) + '-' + Math.round(f.e.responseEnd) + ' ms, ' +
              f.e.encodedBodySize + ' B').join('; ')`);
  figure('slow phone: the files (asked for - arrived) ' + arrivals);
  await context.close();
}

// --- a download that fails ---------------------------------------------------------------
async function failedDownload(url) {
  const context = await launch('desktop');
  await context.route(/\.wasm$/, route => route.abort());
  const page = await open(context, url, 'failed download', /Failed to load resource/);
  const shown = await until(page, `!document.getElementById('failure').hidden &&
    document.getElementById('failure-text').textContent`, 20000);
  const retry = await look(page, `getComputedStyle(document.getElementById('retry')).display !== 'none' &&
    document.getElementById('retry').textContent`);
  check(/wasm did not arrive/.test(shown || '') && retry === 'Retry', 'a program that does not arrive says so, with Retry',
        JSON.stringify(shown));
  await context.unroute(/\.wasm$/);
  await Promise.all([page.waitForEvent('load'), page.click('#retry')]);
  check(await started(page), 'and Retry loads it');

  // The page with one byte of its files lost on the way (a proxy that rewrites text).
  await context.route(/\/\?seed=/, async route => {
    const response = await route.fetch();
    const text = (await response.text()).replace(/(id="program-files"[^>]*>[^]{100})[^]/, '$1');
    await route.fulfill({response, body: text});
  });
  await page.reload();
  const damaged = await until(page, `!document.getElementById('failure').hidden &&
    document.getElementById('failure-text').textContent`, 20000);
  check(/page arrived damaged/.test(damaged || '') && !await look(page, '!!window.Module'),
        'a page that arrives damaged says so and starts nothing', JSON.stringify(damaged));
  await context.close();
}

// --- a browser without WebAssembly ------------------------------------------------------
async function noWebAssembly(url) {
  const context = await launch('desktop');
  await context.addInitScript(() => { delete window.WebAssembly; });
  const page = await open(context, url, 'no WebAssembly');
  const shown = await until(page, `!document.getElementById('failure').hidden &&
    document.getElementById('failure-text').textContent`, 10000);
  check(/no WebAssembly/.test(shown || ''), 'a browser without WebAssembly is told so', JSON.stringify(shown));
  await context.close();
}

// --- a new version of the site ----------------------------------------------------------
// The site again with one file changed: its service worker is a new version. It takes over
// without stopping a game under way, which goes on with what it loaded; the old cache goes,
// and the next start is the new version.
async function update() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pavonix-site-'));
  fs.cpSync(siteDir, dir, {recursive: true});
  const {url, server} = await serve(dir);
  try {
    const context = await launch('desktop');
    const page = await open(context, url, 'update');
    await started(page);
    await until(page, `navigator.serviceWorker.ready.then(r => !!r.active)`, 20000);
    const first = await look(page, `window.pavonixStillHere = true; caches.keys().then(k => k.join(','))`);
    // The new version: the help page changed, and with it the worker's version.
    const worker = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
    const old = /var VERSION = '([0-9a-f]+)'/.exec(worker)[1];
    fs.appendFileSync(path.join(dir, 'pavonix.htm'), '<!-- a new version -->\n');
    for (const suffix of ['.gz', '.br']) fs.rmSync(path.join(dir, 'pavonix.htm' + suffix));
    fs.writeFileSync(path.join(dir, 'sw.js'), worker.replace(old, 'feedfacefeed'));
    for (const suffix of ['.gz', '.br']) fs.rmSync(path.join(dir, 'sw.js' + suffix));
    await look(page, `navigator.serviceWorker.getRegistration().then(r => r.update()).then(() => true)`);
    const during = await until(page, `caches.keys().then(k => k.join(',') === 'pavonix-feedfacefeed' && k.join(','))`, 20000);
    check(first === 'pavonix-' + old && during === 'pavonix-feedfacefeed' &&
          await look(page, `window.pavonixStillHere === true && document.getElementById('ended').hidden &&
            !!(Module && Module.calledRun)`),
          'a new version takes over without stopping the game under way, and the old cache goes',
          JSON.stringify({first, during}));
    await page.close();
    const next = await context.newPage();
    watchConsole(next, 'update, next start');
    await next.goto(url + '/?seed=' + SEED);
    await started(next);
    const help = await look(next, `fetch('pavonix.htm').then(r => r.text()).then(t => /a new version/.test(t))`);
    check(help, 'the next start is the new version');
    await context.close();
  } finally {
    server.kill();
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// --- replays ----------------------------------------------------------------------------
// The strip of buttons a watched replay shows over the left-hand column, in device pixels.
const STRIP = {x: 0, y: 56, w: 49, h: 168};

async function waitForStrip(page, ms) {
  const end = Date.now() + ms;
  let diff;
  do {
    diff = await look(page, `pavonixTest.diffIn('watch', ${STRIP.x}, ${STRIP.y}, ${STRIP.w}, ${STRIP.h})`);
    if (diff === 0) return 0;
    await new Promise(r => setTimeout(r, 50));
  } while (Date.now() < end);
  return diff;
}

// A file dropped on the page, made in the page by the expression file.
async function drop(page, file) {
  await look(page, `(() => {
    const data = new DataTransfer();
    data.items.add(${file});
    window.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
    return true;
  })()`);
}

// A link that carries a replay opens it in the game's screen with the desktop's strip, and the
// address keeps no replay afterwards; Export downloads the same file and puts the link on the
// clipboard. Links and dropped files that carry no replay are refused with a message, nothing
// stored changing; a replay dropped on the page plays. An export carries as many replays as
// the program keeps, the newest, and says it left the others out.
async function replays(url) {
  const replay = fs.readFileSync(path.join(refDir, 'game.pvr'));
  const link = url + '/#replay=' + replay.toString('base64url');
  const context = await launch('desktop');
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], {origin: url});
  const page = await context.newPage();
  watchConsole(page, 'replay link');
  await page.goto(url + '/?seed=' + SEED + '#replay=' + replay.toString('base64url'));
  await started(page);
  await loadReferences(page, ['title', 'watch']);
  const stripDiff = await waitForStrip(page, 15000);
  await step(page, 'replay-link');
  const address = await look(page, 'location.href');
  check(stripDiff === 0 && address === url + '/?seed=' + SEED,
        'a replay link opens the replay with its strip, and the address keeps no replay',
        stripDiff + ' pixels differ, ' + address.slice(0, 80));
  await look(page, `pavonixTest.keep('playing')`);
  await page.waitForTimeout(1500);
  check(await look(page, `pavonixTest.diff('playing')`) > 0, 'the linked replay plays');

  await look(page, `document.getElementById('start').hidden || document.getElementById('start-button').click() || true`);
  const [download] = await Promise.all([page.waitForEvent('download', {timeout: 10000}).catch(() => null),
    click(page, 20, 136)]);
  const saved = path.join(os.tmpdir(), 'pavonix-replay-' + process.pid + '.pvr');
  if (download) await download.saveAs(saved);
  check(download && /^pavonix-.*\.pvr$/.test(download.suggestedFilename()) && fs.readFileSync(saved).equals(replay),
        'Export downloads the replay', download ? download.suggestedFilename() : 'no download');
  if (download) fs.rmSync(saved);
  const copied = await until(page, `navigator.clipboard.readText().catch(() => '')`, 5000);
  check(copied === link, 'and puts the link that carries it on the clipboard', String(copied).slice(0, 80));
  await page.close();

  const other = await open(context, url, 'replay dropped');
  await started(other);
  await loadReferences(other, ['title', 'watch']);
  await waitForPicture(other, 'title', 30000);
  const before = await namesAndReplays(other);
  const refused = [
    ['a link whose replay is damaged', () => look(other, `(location.hash = '#replay=A*B') && true`), /damaged/],
    ['a link that carries nothing', () => look(other, `(location.hash = '#replay=') && true`), /damaged/],
    ['an empty file dropped', () => drop(other, `new File([], 'game.pvr')`), /not a Pavonix replay/],
    ['a file too large to be a replay dropped',
     () => drop(other, `new File([new Uint8Array(${(4 << 20) + 1})], 'game.pvr')`), /not a Pavonix replay/],
  ];
  for (const [what, act, says] of refused) {
    await look(other, `document.getElementById('notice').textContent = ''; true`);
    await act();
    const notice = await until(other, `document.getElementById('notice').textContent`, 5000);
    await other.waitForTimeout(300);
    check(says.test(notice || '') && await namesAndReplays(other) === before && await waitForStrip(other, 0) > 0 &&
          await look(other, `location.hash`) === '',
          what + ' is refused with a message and changes nothing', JSON.stringify(notice));
  }
  await look(other, `document.getElementById('notice').textContent = ''; true`);
  await drop(other, `new File([Uint8Array.from(atob('${replay.toString('base64')}'), c => c.charCodeAt(0))], 'game.pvr')`);
  const dropDiff = await waitForStrip(other, 15000);
  await step(other, 'replay-dropped');
  check(dropDiff === 0 && await namesAndReplays(other) === before, 'a replay dropped on the page plays with its strip',
        dropDiff + ' pixels differ');

  // More replays than an import takes: the newest go into the file.
  const most = 66;
  await look(other, `(() => {
    const FS = Module.FS;
    if (!FS.analyzePath('/pavonix/replays').exists) FS.mkdir('/pavonix/replays');
    for (let i = 1; i <= ${most + 1}; ++i) {
      FS.writeFile('/pavonix/replays/' + i + '.pvr', new Uint8Array([i]));
      FS.utime('/pavonix/replays/' + i + '.pvr', i * 1000, i * 1000);
    }
    return true;
  })()`);
  const [file] = await Promise.all([other.waitForEvent('download'), other.click('#export')]);
  const exported = path.join(os.tmpdir(), 'pavonix-many-' + process.pid + '.json');
  await file.saveAs(exported);
  await other.waitForEvent('load');
  const names = Object.keys(replaysOfFile(exported));
  const notice = await until(other, `document.getElementById('notice').textContent`, 5000);
  check(names.length === most && !names.includes('replays/1.pvr') && /1 of the oldest replays/.test(notice || ''),
        'an export carries the newest replays an import takes and says it left the others out',
        names.length + ' replays, ' + JSON.stringify(notice));
  fs.rmSync(exported);
  await context.close();
}

// --- the site ----------------------------------------------------------------------------
function siteSizes() {
  let raw = 0, sent = 0;
  const lines = [];
  for (const name of fs.readdirSync(siteDir).sort()) {
    if (/\.(gz|br)$/.test(name)) continue;
    const size = fs.statSync(path.join(siteDir, name)).size;
    const gz = fs.statSync(path.join(siteDir, name + '.gz')).size;
    const br = fs.statSync(path.join(siteDir, name + '.br')).size;
    raw += size;
    sent += Math.min(size, gz);
    lines.push(name + ' ' + size + ' / ' + Math.min(size, gz) + ' gzip / ' + Math.min(size, br) + ' brotli');
  }
  lines.forEach(l => figure('size: ' + l));
  check(sent <= MOST_SITE_BYTES, 'the whole site is at most ' + MOST_SITE_BYTES + ' bytes with gzip',
        raw + ' bytes, ' + sent + ' with gzip');
}

async function main() {
  const {url, server} = await serve();
  try {
    siteSizes();
    const carried = await desktop(url);
    await german(url);
    await phone(url, carried);
    await replays(url);
    await slowPhone(url);
    await failedDownload(url);
    await noWebAssembly(url);
    await update();
    check(consoleProblems.length === 0, 'no page said a warning or an error in the console',
          consoleProblems.slice(0, 10).join(' | '));
  } finally {
    for (const p of profiles) {
      await p.context.close().catch(() => {});
      fs.rmSync(p.dir, {recursive: true, force: true});
    }
    server.kill();
  }
  if (failures) {
    console.log(failures + ' check(s) failed');
    process.exit(1);
  }
  console.log('all browser checks passed');
}

main().catch(e => {
  console.error(e);
  process.exit(1);
});
