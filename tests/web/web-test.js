// Plays the browser edition in the system's chromium: the title frame against the desktop
// program's headless shot, a game that scores, a reload that brings it back paused, the
// sound after the first tap, the About box, a second tab, and the saves carried over to a
// fresh profile.
//   node web-test.js SITE_DIR REFERENCE_DIR
// REFERENCE_DIR holds the desktop program's shots of the same moments (scripts/web-test).
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const {chromium} = require('playwright-core');

const [siteDir, refDir] = process.argv.slice(2);
if (!siteDir || !refDir) {
  console.error('usage: node web-test.js SITE_DIR REFERENCE_DIR');
  process.exit(2);
}
const SEED = 5; // the seed of tests/replay/easy-drag.txt, whose first moves this game plays
const W = 240, H = 320, TOP = 26; // the device screen; the client area begins below the top bar

// --- a static server on 127.0.0.1 -------------------------------------------------------
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.htm': 'text/html', '.png': 'image/png'};
function serve(dir) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(req.url.split('?')[0]);
    const file = path.join(root, url === '/' ? 'index.html' : url);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      return res.end();
    }
    res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(res);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- the browser ------------------------------------------------------------------------
function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim();
    } catch (e) {
    }
  }
  throw new Error('no chromium on PATH (scripts/web-bootstrap installs it)');
}

async function launch(profile, phone) {
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args, acceptDownloads: true, hasTouch: true,
    // A phone in portrait (a 1080-pixel-wide screen), or a small desktop window.
    viewport: phone ? {width: 360, height: 740} : {width: 480, height: 760},
    deviceScaleFactor: phone ? 3 : 1, isMobile: !!phone,
  });
}

// PAVONIX_WEB_SHOTS=DIR keeps a picture of the page at each step, for a failing run.
const shotDir = process.env.PAVONIX_WEB_SHOTS;
let shotCount = 0;
async function step(page, name) {
  if (shotDir) await page.screenshot({path: path.join(shotDir, String(++shotCount).padStart(2, '0') + '-' + name + '.png')});
}

let failures = 0;
function check(ok, what, detail) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what + (detail ? ' (' + detail + ')' : ''));
  if (!ok) failures += 1;
}

// --- the page ---------------------------------------------------------------------------
// The canvas as 5-6-5 device pixels (the page shows the device screen pixel for pixel).
async function canvasPixels(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const out = new Array(d.length / 4);
    for (let i = 0; i < out.length; ++i)
      out[i] = ((d[4 * i] >> 3) << 11) | ((d[4 * i + 1] >> 2) << 5) | (d[4 * i + 2] >> 3);
    return out;
  });
}

// A desktop shot (PNG) as 5-6-5 pixels, decoded by the browser itself.
async function referencePixels(page, file) {
  const url = 'data:image/png;base64,' + fs.readFileSync(file).toString('base64');
  return page.evaluate(async (url) => {
    const img = new Image();
    img.src = url;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const d = ctx.getImageData(0, 0, c.width, c.height).data;
    const out = new Array(d.length / 4);
    for (let i = 0; i < out.length; ++i)
      out[i] = ((d[4 * i] >> 3) << 11) | ((d[4 * i + 1] >> 2) << 5) | (d[4 * i + 2] >> 3);
    return out;
  }, url);
}

function differing(a, b) {
  if (a.length !== b.length) return Math.max(a.length, b.length);
  let n = 0;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) n += 1;
  return n;
}

// Waits until the canvas shows want (or the time runs out); the number of differing pixels.
async function waitForPicture(page, want, ms) {
  const until = Date.now() + ms;
  let diff;
  do {
    diff = differing(await canvasPixels(page), want);
    if (diff === 0) return 0;
    await page.waitForTimeout(50);
  } while (Date.now() < until);
  return diff;
}

// The title gives way to the high scores after ten seconds on it, and comes back ten seconds
// later. A check on the title first makes sure it has `need` seconds left, waiting for the
// title to come round again when not; titleSince is when it was last seen arriving.
let titleSince = 0;
async function freshTitle(page, title, need) {
  const onTitle = differing(await canvasPixels(page), title) === 0;
  if (onTitle && Date.now() - titleSince + need * 1000 <= 8500) return;
  const until = Date.now() + 30000;
  while (Date.now() < until && differing(await canvasPixels(page), title) === 0) await page.waitForTimeout(50);
  while (Date.now() < until && differing(await canvasPixels(page), title) !== 0) await page.waitForTimeout(50);
  titleSince = Date.now();
}

// Waits until the canvas no longer shows was (or the time runs out).
async function waitForChange(page, was, ms) {
  const until = Date.now() + ms;
  while (Date.now() < until && differing(await canvasPixels(page), was) === 0) await page.waitForTimeout(30);
}

// Device-screen points in the main window's client pixels, as the headless scripts give them.
async function at(page, x, y) {
  const r = await page.locator('#canvas').boundingBox();
  return {x: r.x + (x + 0.5) * r.width / W, y: r.y + (y + TOP + 0.5) * r.height / H};
}
async function tap(page, x, y) {
  const p = await at(page, x, y);
  await page.mouse.click(p.x, p.y);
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

// The saved game's score (the stored record's 32-bit field at byte 4), or null without one.
async function savedScore(page) {
  return page.evaluate(() => {
    try {
      const b = Module.FS.readFile('/pavonix/ga-DATA.ADF');
      return new DataView(b.buffer, b.byteOffset, b.byteLength).getUint32(4, true);
    } catch (e) {
      return null;
    }
  });
}

async function open(context, base) {
  const page = await context.newPage();
  page.on('pageerror', e => console.log('page error: ' + e.message));
  await page.goto(base + '/?seed=' + SEED);
  await page.waitForFunction(() => window.Module && Module.calledRun, null, {timeout: 30000});
  return page;
}

// --- replays -----------------------------------------------------------------------------
// The strip of buttons a watched replay shows over the left-hand column, in device pixels.
const STRIP = {x: 0, y: 56, w: 49, h: 168};
function stripDiffering(a, b) {
  let n = 0;
  for (let y = STRIP.y; y < STRIP.y + STRIP.h; ++y)
    for (let x = STRIP.x; x < STRIP.x + STRIP.w; ++x) n += a[y * W + x] !== b[y * W + x];
  return n;
}
async function waitForStrip(page, want, ms) {
  const until = Date.now() + ms;
  let diff;
  do {
    diff = stripDiffering(await canvasPixels(page), want);
    if (diff === 0) return 0;
    await page.waitForTimeout(50);
  } while (Date.now() < until);
  return diff;
}

// A link that carries a replay opens it, the replay plays with the desktop's strip beside it,
// Export gives the same file back as a download, and a replay dropped on the page plays too.
async function checkReplays(base) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pavonix-web-'));
  const context = await launch(profile);
  try {
    const replay = fs.readFileSync(path.join(refDir, 'game.pvr'));
    const probe = await context.newPage();
    await probe.goto(base + '/pavonix.htm');
    const watched = await referencePixels(probe, path.join(refDir, 'watch.png'));
    const title = await referencePixels(probe, path.join(refDir, 'title.png'));
    await probe.close();

    const page = await context.newPage();
    page.on('pageerror', e => console.log('page error: ' + e.message));
    await page.goto(base + '/?seed=' + SEED + '#replay=' + replay.toString('base64url'));
    await page.waitForFunction(() => window.Module && Module.calledRun, null, {timeout: 30000});
    const stripDiff = await waitForStrip(page, watched, 15000);
    await step(page, 'replay-link');
    check(stripDiff === 0, 'a replay link opens the replay with its strip', stripDiff + ' pixels differ');
    const first = await canvasPixels(page);
    await page.waitForTimeout(1500);
    check(differing(await canvasPixels(page), first) > 0, 'the linked replay plays');

    await page.click('#start');
    const [download] = await Promise.all([page.waitForEvent('download', {timeout: 10000}).catch(() => null),
      tap(page, 20, 136)]);
    const saved = path.join(profile, 'exported.pvr');
    if (download) await download.saveAs(saved);
    check(download && /^pavonix-.*\.pvr$/.test(download.suggestedFilename()) &&
          fs.readFileSync(saved).equals(replay), 'Export downloads the replay',
          download ? download.suggestedFilename() : 'no download');
    await page.close();

    const other = await context.newPage();
    other.on('pageerror', e => console.log('page error: ' + e.message));
    await other.goto(base + '/?seed=' + SEED);
    await other.waitForFunction(() => window.Module && Module.calledRun, null, {timeout: 30000});
    await waitForPicture(other, title, 30000);
    await other.evaluate((bytes) => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(bytes)], 'game.pvr'));
      window.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
    }, Array.from(replay));
    const dropDiff = await waitForStrip(other, watched, 15000);
    await step(other, 'replay-dropped');
    check(dropDiff === 0, 'a replay dropped on the page plays with its strip', dropDiff + ' pixels differ');
  } finally {
    await context.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

async function main() {
  const server = await serve(siteDir);
  const base = 'http://127.0.0.1:' + server.address().port;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pavonix-web-'));
  const context = await launch(profile);
  try {
    // The title frame, as the desktop program draws it.
    const probe = await context.newPage();
    await probe.goto(base + '/pavonix.htm');
    const title = await referencePixels(probe, path.join(refDir, 'title.png'));
    const about = await referencePixels(probe, path.join(refDir, 'about.png'));
    const menu = await referencePixels(probe, path.join(refDir, 'menu.png'));
    await probe.close();

    const started = Date.now();
    const page = await context.newPage();
    page.on('pageerror', e => console.log('page error: ' + e.message));
    await page.goto(base + '/?seed=' + SEED);
    check(await page.title() === 'Pavonix', 'the page is called Pavonix');
    const diff = await waitForPicture(page, title, 30000);
    const navigation = await page.evaluate(() => performance.now());
    titleSince = Date.now();
    check(diff === 0, 'the title frame matches the desktop shot', diff + ' pixels differ');
    console.log('time to the title frame: ' + Math.round(navigation) + ' ms after navigation (' +
                (Date.now() - started) + ' ms here)');

    // The first tap starts the sound.
    await page.click('#start');
    await page.waitForTimeout(300);
    const audio = await page.evaluate(async () => {
      const sdl = Module.SDL2;
      const ctx = sdl && sdl.audioContext;
      if (!ctx || !sdl.audio || !sdl.audio.scriptProcessorNode) return {state: ctx ? ctx.state : 'none', peak: 0};
      const analyser = ctx.createAnalyser();
      analyser.fftSize = 2048;
      sdl.audio.scriptProcessorNode.connect(analyser);
      const buf = new Float32Array(analyser.fftSize);
      let peak = 0;
      for (let i = 0; i < 20; ++i) {
        await new Promise(r => setTimeout(r, 50));
        analyser.getFloatTimeDomainData(buf);
        for (const v of buf) peak = Math.max(peak, Math.abs(v));
      }
      return {state: ctx.state, peak};
    });
    check(audio.state === 'running', 'the audio runs after the first tap', audio.state);
    check(audio.peak > 0.001, 'the title music is heard', 'peak ' + audio.peak.toFixed(4));

    // Tools > About, and back.
    await freshTitle(page, title, 5);
    await tap(page, 67, 280);
    await page.waitForTimeout(300);
    await tap(page, 70, 257);
    const aboutDiff = await waitForPicture(page, about, 5000);
    check(aboutDiff === 0, 'Tools > About shows the desktop\'s About box', aboutDiff + ' pixels differ');
    await tap(page, 224, -13);
    const backDiff = await waitForPicture(page, title, 5000);
    check(backDiff === 0, 'the About box closes onto the title', backDiff + ' pixels differ');

    // The keyboard as on the desktop: Ctrl+A shows the About box.
    await freshTitle(page, title, 5);
    await page.keyboard.press('Control+a');
    const ctrlDiff = await waitForPicture(page, about, 5000);
    check(ctrlDiff === 0, 'Ctrl+A shows the About box', ctrlDiff + ' pixels differ');
    await tap(page, 224, -13);
    await waitForPicture(page, title, 5000);

    // A finger is the stylus too: the Tools menu opens as the desktop's does, and a touch
    // beside it closes it.
    await freshTitle(page, title, 5);
    const toolsAt = await at(page, 67, 280);
    await page.touchscreen.tap(toolsAt.x, toolsAt.y);
    const menuDiff = await waitForPicture(page, menu, 5000);
    check(menuDiff === 0, 'a touch opens the Tools menu', menuDiff + ' pixels differ');
    const besideAt = await at(page, 200, 20);
    await page.touchscreen.tap(besideAt.x, besideAt.y);
    const closedDiff = await waitForPicture(page, title, 5000);
    check(closedDiff === 0, 'a touch beside the menu closes it', closedDiff + ' pixels differ');

    // Tools > Instructions: the help page in a tab of its own.
    await freshTitle(page, title, 5);
    await tap(page, 67, 280);
    await page.waitForTimeout(300);
    const [help] = await Promise.all([context.waitForEvent('page', {timeout: 5000}).catch(() => null),
      tap(page, 90, 237)]);
    if (help) await help.waitForURL(/\/pavonix\.htm$/, {timeout: 5000}).catch(() => {});
    const helpUrl = help ? help.url() : 'no tab';
    check(help && /\/pavonix\.htm$/.test(helpUrl), 'Tools > Instructions opens the help page in a new tab', helpUrl);
    if (help) await help.close();
    await page.bringToFront();
    const afterHelp = await waitForPicture(page, title, 5000);
    await step(page, 'after-help');
    check(afterHelp === 0, 'the title is back after the help', afterHelp + ' pixels differ');

    // An Easy game. The first one is the tutorial: abandon it (A, then Enter to confirm),
    // tap through the high scores to the title, and start a real one.
    await freshTitle(page, title, 5);
    await tap(page, 30, 215);
    await waitForChange(page, title, 5000);
    await page.waitForTimeout(600);
    await step(page, 'tutorial');
    let before = await canvasPixels(page);
    await page.keyboard.press('a');
    await waitForChange(page, before, 5000);
    await page.waitForTimeout(300);
    before = await canvasPixels(page);
    await page.keyboard.press('Enter');
    await waitForChange(page, before, 5000);
    await step(page, 'abandoned');
    for (let i = 0; i < 10 && differing(await canvasPixels(page), title) !== 0; ++i) {
      await page.waitForTimeout(800);
      if (differing(await canvasPixels(page), title) !== 0) await tap(page, 120, 140);
    }
    check(differing(await canvasPixels(page), title) === 0, 'the abandoned tutorial leads back to the title');
    await tap(page, 30, 215);
    await waitForChange(page, title, 5000);
    await page.waitForTimeout(200);
    await step(page, 'game');
    const moves = [[57, 51, 111, 90], [87, 51, 141, 90], [147, 51, 96, 210], [162, 51, 171, 120],
      [177, 51, 51, 60]];
    for (const [x1, y1, x2, y2] of moves) {
      await drag(page, x1, y1, x2, y2);
      await page.waitForTimeout(900);
      await step(page, 'move');
    }
    // The menu bar's pause button stores the game.
    await tap(page, 161, 280);
    await page.waitForTimeout(500);
    await step(page, 'paused');
    const score = await savedScore(page);
    check(score > 0, 'the moves score', 'score ' + score);
    const paused = await canvasPixels(page);

    // A second tab of the site keeps none of its changes, and says so.
    const second = await open(context, base);
    const notice = await second.textContent('#notice');
    check(/another tab/.test(notice), 'a second tab says it is read-only', JSON.stringify(notice));
    await second.close();

    // Leaving and coming back: the game is still there, paused, with its score.
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.calledRun, null, {timeout: 30000});
    const pausedDiff = await waitForPicture(page, paused, 10000);
    await step(page, 'reloaded');
    check(pausedDiff === 0, 'after a reload the game comes back paused', pausedDiff + ' pixels differ');
    check(await savedScore(page) === score, 'after a reload the score is kept', 'score ' + await savedScore(page));

    // The saves, exported and imported into a fresh profile.
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#export')]);
    const exported = path.join(profile, 'exported.json');
    await download.saveAs(exported);
    await context.close();

    const freshProfile = fs.mkdtempSync(path.join(os.tmpdir(), 'pavonix-web-'));
    const fresh = await launch(freshProfile, true);
    try {
      const page2 = await open(fresh, base);
      // On the phone the screen is scaled by a whole number of the phone's pixels and fills
      // most of its width, with nothing to scroll.
      const layout = await page2.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return {w: r.width * devicePixelRatio, h: r.height * devicePixelRatio, css: r.width,
          view: innerWidth, scroll: document.scrollingElement.scrollHeight - innerHeight};
      });
      // (Within half a pixel: CSS sizes in fractions of a pixel are laid out rounded.)
      const scale = Math.round(layout.w / 240);
      check(scale >= 1 && Math.abs(layout.w - 240 * scale) < 0.5 && Math.abs(layout.h - 320 * scale) < 0.5 &&
            layout.css >= 0.8 * layout.view &&
            layout.scroll <= 0, 'on a phone the screen is scaled whole and fills the width',
            JSON.stringify(layout));
      const bad = path.join(freshProfile, 'bad.json');
      fs.writeFileSync(bad, '{"not": "saves"}');
      await page2.setInputFiles('#import-file', bad);
      await page2.waitForFunction(() => document.getElementById('notice').textContent !== '');
      check(/not a Pavonix saves file/.test(await page2.textContent('#notice')),
            'a wrong file is refused with a message');
      await Promise.all([page2.waitForEvent('load'), page2.setInputFiles('#import-file', exported)]);
      await page2.waitForFunction(() => window.Module && Module.calledRun, null, {timeout: 30000});
      const importedDiff = await waitForPicture(page2, paused, 10000);
      check(importedDiff === 0, 'the imported saves bring the paused game', importedDiff + ' pixels differ');
      check(await savedScore(page2) === score, 'the imported saves keep the score');

      // Ctrl+Q ends the program as on the desktop; the page offers to start again, and the
      // game is still there.
      await page2.keyboard.press('Control+q');
      await page2.waitForSelector('#ended', {state: 'visible', timeout: 10000}).catch(() => {});
      check(await page2.isVisible('#ended'), 'Ctrl+Q ends the program and the page says so');
      await Promise.all([page2.waitForEvent('load'), page2.click('#ended')]);
      await page2.waitForFunction(() => window.Module && Module.calledRun, null, {timeout: 30000});
      const againDiff = await waitForPicture(page2, paused, 10000);
      check(againDiff === 0, 'started again, the game comes back paused', againDiff + ' pixels differ');
    } finally {
      await fresh.close();
      fs.rmSync(freshProfile, {recursive: true, force: true});
    }
    await checkReplays(base);
  } finally {
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  const sizes = ['pavonix.wasm', 'pavonix.data', 'pavonix.js'].map(f => {
    const b = fs.readFileSync(path.join(siteDir, f));
    return f + ' ' + b.length + ' bytes (' + require('zlib').gzipSync(b, {level: 9}).length + ' gzip)';
  });
  console.log('sizes: ' + sizes.join(', '));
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
