'use strict';
// The browser build in headless Chromium: the main screen as drawn, touches and clicks on the
// vein wall, progress across a browser restart, the script runner against the native one, a
// damaged save. Serves build/web with `scripts/web serve` on a free port; each test has its own
// Chromium profile. Ends with "N passed, N failed".
//   node tools/webtest/run.js [name ...]     (names: main-screen touch mouse shapes reload script damaged
//                                             loading failures install offline tabs export persist
//                                             purchase pruned serving viewport writes)
const fs = require('fs');
const os = require('os');
const net = require('net');
const path = require('path');
const http = require('http');
const { spawn, execFileSync } = require('child_process');
const { Browser, withTimeout, sleep } = require('./lib/cdp');
const png = require('./lib/png');

const root = path.resolve(__dirname, '../..');
const webDir = process.env.DV_WEB_OUT || path.join(root, 'build/web');
const nativeDir = process.env.DV_NATIVE_DIR || path.join(root, 'build/ci');
const native = path.join(nativeDir, 'deepveins');
const saveTool = path.join(nativeDir, 'deepveins-save');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dv-webtest-'));
const artefacts = path.join(root, 'build/webtest');  // screenshots of the last run, to look at
const W = 720;  // the game's screen is 720 across (and 1280 tall on a 16:9 phone)

// ---- the local server ----------------------------------------------------------------------

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

function get(url) {
  return new Promise((resolve, reject) => {
    const req = http.get(url, (res) => { res.resume(); res.on('end', () => resolve(res.statusCode)); });
    req.on('error', reject);
    req.setTimeout(2000, () => req.destroy(new Error('no answer')));
  });
}

async function startServer() {
  if (process.env.DV_WEB_ORIGIN) return { origin: process.env.DV_WEB_ORIGIN, stop() {} };  // a server already running
  const port = await freePort();
  const proc = spawn(path.join(root, 'scripts/web'), ['serve', String(port)],
    { cwd: root, detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  proc.stderr.on('data', (c) => { log += c; });
  const end = Date.now() + 300000;  // it builds what changed first
  for (;;) {
    if (proc.exitCode !== null) throw new Error(`scripts/web serve exited (${proc.exitCode}): ${log.slice(-3000)}`);
    try { if ((await get(`http://127.0.0.1:${port}/index.html`)) === 200) break; } catch (_) { /* not yet */ }
    if (Date.now() > end) throw new Error(`scripts/web serve gave no index.html within 300 s: ${log.slice(-3000)}`);
    await sleep(200);
  }
  return {
    origin: `http://127.0.0.1:${port}`,
    stop() { try { process.kill(-proc.pid, 'SIGTERM'); } catch (_) { /* gone */ } },
  };
}

// ---- the game in a page ----------------------------------------------------------------------

const phone = { width: 360, height: 640, scale: 2, mobile: true };  // 720 x 1280 device pixels
const desktop = { width: 1280, height: 800, scale: 1, mobile: false };

const browsers = new Set();
async function launch(profile) {
  const b = await Browser.launch(profile);
  browsers.add(b);
  return b;
}
async function closeBrowser(b) {
  await b.close();
  browsers.delete(b);
}

/// The game's screen height for a canvas of this shape: 720 across and as tall as the shape
/// gives, from 960 (3:4 and wider) to 1680 (21:9 and taller).
const screenHeightFor = (w, h) => Math.min(1680, Math.max(960, Math.round((W * h) / w)));
/// How far over the screen's bottom the foot of the mine's ground is: 16 under the rows' top
/// (their window 576 tall from 1216 up, 160 shorter at 960).
const groundFoot = (gh) => 576 - Math.floor((Math.max(0, 1216 - gh) * 5) / 8) - 16;

/// Where the game's screen is in the page, in CSS pixels (and the pixel ratio): the 720-wide
/// screen of the canvas's shape (gh tall), letterboxed in the middle of the canvas.
async function screenRect(page) {
  const c = await page.eval(`(() => { const c = document.querySelector('canvas'); if (!c) return null;
    const r = c.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height, dpr: devicePixelRatio }; })()`);
  if (!c || !(c.w > 0)) return null;
  const gh = screenHeightFor(Math.round(c.w * c.dpr), Math.round(c.h * c.dpr));
  const scale = Math.min(c.w / W, c.h / gh);
  return { x: c.x + (c.w - W * scale) / 2, y: c.y + (c.h - gh * scale) / 2, w: W * scale, h: gh * scale, gh, dpr: c.dpr };
}

/// CSS pixel of a game screen point (top-left origin, 720 x gh).
function cssPoint(rect, gx, gy) { return [rect.x + (gx * rect.w) / W, rect.y + (gy * rect.h) / rect.gh]; }
/// A point of the mine `up` pixels over the foot of its ground (top-left origin).
const minePoint = (rect, x, up) => [x, rect.gh - groundFoot(rect.gh) - up];

/// The page's screenshot resampled to the game's 720 x gh screen (`keep`: also written to
/// build/webtest/ under that name).
async function gameShot(page, rect, keep, timeout) {
  const bytes = await page.screenshot(timeout);
  if (keep) {
    fs.mkdirSync(artefacts, { recursive: true });
    fs.writeFileSync(path.join(artefacts, keep), bytes);
  }
  const img = png.decode(bytes);
  const out = { width: W, height: rect.gh, pixels: Buffer.alloc(W * rect.gh * 4) };
  for (let y = 0; y < rect.gh; y++) {
    for (let x = 0; x < W; x++) {
      const sx = Math.min(img.width - 1, Math.floor((rect.x + ((x + 0.5) * rect.w) / W) * rect.dpr));
      const sy = Math.min(img.height - 1, Math.floor((rect.y + ((y + 0.5) * rect.h) / rect.gh) * rect.dpr));
      img.pixels.copy(out.pixels, (y * W + x) * 4, (sy * img.width + sx) * 4, (sy * img.width + sx) * 4 + 4);
    }
  }
  return out;
}

const near = (a, b, tol) => a.every((v, i) => Math.abs(v - b[i]) <= tol);
const SKY = [63, 114, 182];  // the sky's mean colour on the native screen, under the gauge
const ROWS_BROWN = [96, 64, 44];

/// Loads the game and waits until it has drawn the main screen (sky at the top, the rows'
/// brown below); returns the screen rectangle and how long the first frame took.
async function openGame(page, url, timeout = 30000) {
  const started = Date.now();
  await page.navigate(url, timeout);
  return gameShown(page, timeout, started);
}

/// Waits until the page shows the main screen (after a navigation of its own).
async function gameShown(page, timeout = 30000, started = Date.now()) {
  const end = started + timeout;
  for (;;) {
    const rect = await screenRect(page).catch(() => null);
    // A page that is reloading has no frame to take yet: a failed or stalled shot is "not yet".
    const shot = rect && rect.w > 0 ? await gameShot(page, rect, undefined, 10000).catch(() => null) : null;
    if (shot) {
      // The sky under the gauge shows where the mine is whole (a shorter one has its mountains there).
      const sky = rect.gh >= 1280 ? png.mean(shot, 150, 294, 400, 22) : SKY;
      const rows = png.mean(shot, 20, rect.gh - 80, 200, 70);
      if (near(sky, SKY, 30) && near(rows, ROWS_BROWN, 40)) return { rect, shot, ms: Date.now() - started };
    }
    if (Date.now() > end) {
      throw new Error(`the main screen did not appear within ${timeout} ms; console:\n${page.console.slice(-15).join('\n')}`);
    }
    await sleep(150);
  }
}

// ---- the data folder in IndexedDB ------------------------------------------------------------

/// Files of every IndexedDB file store of the origin: { path: { db, mode, bytes (base64) } }.
const READ_FILES = `(async () => {
  const req = (r) => new Promise((ok, fail) => { r.onsuccess = () => ok(r.result); r.onerror = () => fail(r.error); });
  const out = {};
  for (const { name } of await indexedDB.databases()) {
    const db = await req(indexedDB.open(name));
    if (db.objectStoreNames.contains('FILE_DATA')) {
      const store = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
      const keys = await req(store.getAllKeys());
      const values = await req(store.getAll());
      keys.forEach((k, i) => {
        const v = values[i];
        if (!v || !v.contents) return;
        let s = '';
        const b = new Uint8Array(v.contents);
        for (let j = 0; j < b.length; j += 8192) s += String.fromCharCode.apply(null, b.subarray(j, j + 8192));
        out[k] = { db: name, mode: v.mode, bytes: btoa(s) };
      });
    }
    db.close();
  }
  return out;
})()`;

async function storedFiles(page) {
  const files = await page.eval(READ_FILES);
  for (const f of Object.values(files)) f.bytes = Buffer.from(f.bytes, 'base64');
  return files;
}

/// The stored save decoded by the native save tool, or null while there is none.
async function storedSave(page) {
  const files = await storedFiles(page);
  const key = Object.keys(files).find((k) => k.endsWith('/DataGame.data'));
  if (!key) return null;
  const file = path.join(work, `save-${process.pid}-${Date.now()}.data`);
  fs.writeFileSync(file, files[key].bytes);
  try {
    return JSON.parse(execFileSync(saveTool, ['dump', file], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }));
  } catch (_) {
    return { unreadable: true };
  } finally {
    fs.rmSync(file, { force: true });
  }
}

/// Waits until the stored save satisfies `test`; returns it.
async function waitForSave(page, test, timeout, what) {
  const end = Date.now() + timeout;
  let last = null;
  for (;;) {
    last = await storedSave(page).catch(() => null);
    if (last && !last.unreadable && test(last)) return last;
    if (Date.now() > end) {
      const seen = last ? `GoldGems ${last.GoldGems}, TouchNumber ${last.TouchNumber}` : 'no save';
      throw new Error(`timed out after ${timeout} ms waiting for ${what} (stored: ${seen})`);
    }
    await sleep(200);
  }
}

// ---- checks ----------------------------------------------------------------------------------

function check(condition, message) { if (!condition) throw new Error(message); }

/// The native headless screen of a fresh game after `frames` frames.
function nativeScreen(name, args, script) {
  const dir = fs.mkdtempSync(path.join(work, `${name}-`));
  const file = path.join(dir, 'screen.png');
  execFileSync(native, ['--headless', '--data-dir', path.join(dir, 'data'), ...args, '--script', '-'],
    { input: `${script}\nscreenshot ${file}\n`, stdio: ['pipe', 'ignore', 'pipe'], timeout: 60000 });
  return png.decode(fs.readFileSync(file));
}

/// Cells of `size` pixels in the rectangle whose mean colours differ by more than `tol`.
function differingCells(a, b, x0, y0, w, h, size, tol) {
  const bad = [];
  let cells = 0;
  for (let y = y0; y + size <= y0 + h; y += size) {
    for (let x = x0; x + size <= x0 + w; x += size) {
      cells++;
      const ca = png.mean(a, x, y, size, size), cb = png.mean(b, x, y, size, size);
      if (!near(ca, cb, tol)) bad.push(`(${x},${y}) ${ca.map(Math.round)} vs ${cb.map(Math.round)}`);
    }
  }
  return { bad, cells };
}

/// The box [left, top, right, bottom] of the light pixels in the rectangle.
function inkBox(img, x0, y0, w, h) {
  const box = [Infinity, Infinity, -1, -1];
  for (let y = y0; y < y0 + h; y++) {
    for (let x = x0; x < x0 + w; x++) {
      const i = (y * img.width + x) * 4;
      if (0.3 * img.pixels[i] + 0.59 * img.pixels[i + 1] + 0.11 * img.pixels[i + 2] > 150) {
        box[0] = Math.min(box[0], x); box[1] = Math.min(box[1], y); box[2] = Math.max(box[2], x); box[3] = Math.max(box[3], y);
      }
    }
  }
  return box;
}

/// Gold-gem yellow: the rising label's gem (the mountains and the sky have none).
const yellow = (r, g, b) => r > 200 && g > 140 && b < 100 && r - b > 120;
/// Right of the wall, over the bulk caption (under the gauge on a 1280 screen).
const labelArea = (rect) => [150, rect.gh - groundFoot(rect.gh) - 428, 330, 300];

/// Counts gem-yellow pixels in the label area over a few screenshots after a tap (the first
/// one is kept as `keep`).
async function labelPixels(page, rect, keep, ms = 700) {
  let most = 0;
  const end = Date.now() + ms;
  for (let i = 0; Date.now() < end; i++) {
    most = Math.max(most, png.count(await gameShot(page, rect, i === 0 ? keep : undefined), ...labelArea(rect), yellow));
  }
  return most;
}

// ---- the tests ---------------------------------------------------------------------------------

const tests = {};

tests['main-screen'] = async (server) => {
  const b = await launch(path.join(work, 'profile-main'));
  const page = await b.newPage();
  await page.emulate(phone);
  const { rect, ms } = await openGame(page, `${server.origin}/index.html`);
  const shot = await gameShot(page, rect, 'main-screen.png');
  const ref = nativeScreen('main', ['--seed', '1', '--platform', 'mobile', '--culture', 'en-US'], 'frames 30');
  // The sky above the mountains (clouds drift through it: the median cell decides).
  const skyCells = [];
  for (let x = 150; x < 600; x += 30) skyCells.push(png.mean(shot, x, 294, 30, 22));
  skyCells.sort((p, q) => p[2] - q[2]);
  const sky = skyCells[skyCells.length >> 1];
  check(near(sky, png.mean(ref, 150, 294, 30, 22), 12), `sky ${sky.map(Math.round)} vs native ${png.mean(ref, 150, 294, 30, 22).map(Math.round)}`);
  // The vein wall at the left and the five rows at the bottom, cell by cell.
  for (const [what, x, y, w, h, allowed] of [['vein wall', 0, 292, 140, 348, 0.08], ['five rows', 0, 704, 720, 576, 0.04], ['top bar', 0, 0, 720, 176, 0.06]]) {
    const { bad, cells } = differingCells(shot, ref, x, y, w, h, 20, 28);
    check(bad.length <= cells * allowed, `${what}: ${bad.length} of ${cells} cells differ from the native screen: ${bad.slice(0, 5).join('; ')}`);
  }
  // The texts: the ink of each (light on the dark panels) covers the same box as on the native
  // screen, to a pixel or two of rasterising; another font or size moves an edge much further.
  const texts = [['gold', 60, 4, 500, 60], ['percentage', 110, 200, 270, 80]];
  for (let row = 0; row < 5; row++) {
    const y = 760 + row * 112;  // the row's middle line
    texts.push([`row ${row + 1} title`, 20, y - 50, 540, 34], [`row ${row + 1} level`, 100, y - 17, 300, 34], [`row ${row + 1} price`, 100, y + 17, 400, 34]);
  }
  for (const [what, ...box] of texts) {
    const mine = inkBox(shot, ...box), theirs = inkBox(ref, ...box);
    check(mine.every((v, i) => Math.abs(v - theirs[i]) <= 3), `${what}: text covers ${mine} here, ${theirs} on the native screen`);
  }
  // and each row's buy button is where the native screen has it
  for (let row = 0; row < 5; row++) {
    const y = 735 + row * 112;
    check(near(png.mean(shot, 590, y, 100, 50), png.mean(ref, 590, y, 100, 50), 20), `row ${row + 1}: buy button differs`);
  }
  await closeBrowser(b);
  return `first frame ${ms} ms after navigation`;
};

// The screen takes the page's shape: 720 across and as tall as the shape gives (960 for 3:4 and
// wider, up to 1680), the top bar at the top and the rows at the bottom, no bars on a phone or
// the tablet. On each shape the main screen and each panel are opened by presses in the page,
// pictured (build/webtest/shape-SHAPE-SCREEN.png) and held cell by cell against the native
// game's picture of that shape; where the rows scroll, a drag over them brings the lowest one up.
const SHAPES = [
  ['360x640', phone],
  ['390x844', { width: 390, height: 844, scale: 2, mobile: true }],
  ['412x915', { width: 412, height: 915, scale: 2, mobile: true }],
  ['768x1024', { width: 768, height: 1024, scale: 2, mobile: true }],
  ['window-389x691', { width: 389, height: 691, scale: 1, mobile: false }],
  ['window-1366x768', { width: 1366, height: 768, scale: 1, mobile: false }],
];
// screen, the controls pressed to show it, what shows it in the snapshot, the control that closes it
const PANELS = [
  ['settings', ['ButtonSettings'], 'widgets.PanelSettings.active', ['CloseSettings']],
  ['redgems', ['ButtonRedGems'], 'widgets.PanelRedGems.active', ['CloseRedGems']],
  ['statistics', ['ButtonStatistics'], 'widgets.PanelStatistics.active', ['CloseStatistics']],
  ['leaderboards', ['ButtonLeaderboard'], 'controls.OverlayClose', ['OverlayClose']],
  ['achievements', ['ButtonAchievements'], 'controls.OverlayClose', ['OverlayClose']],
  ['import', ['ButtonSettings', 'ButtonExport', 'ButtonImport'], 'widgets.PanelImport.active', ['ButtonImportNo', 'CloseSettings']],
];

/// Presses the named control where the snapshot has it: a touch on a phone, a click elsewhere.
async function pressControl(page, rect, view, name) {
  const c = (await snapshot(page)).controls[name];
  check(c && c.reachable, `${name} is not there to press (${JSON.stringify(c)})`);
  const [x, y, w, h] = c.rect;
  const p = cssPoint(rect, x + w / 2, rect.gh - (y + h / 2));
  if (view.mobile) await page.touch([p]);
  else await page.click(...p);
  await sleep(200);
}

/// A finger (or the mouse button) down at game point (x, y), moved `up` game pixels up, let go.
async function dragUp(page, rect, view, x, y, up) {
  const steps = 8;
  const at = (k) => cssPoint(rect, x, y - (up * k) / steps);
  if (view.mobile) {
    const touch = (type, k) => page.send('Input.dispatchTouchEvent', { type, touchPoints: k === null ? [] : [{ x: at(k)[0], y: at(k)[1], id: 0 }] });
    await touch('touchStart', 0);
    for (let k = 1; k <= steps; k++) { await sleep(40); await touch('touchMove', k); }
    await sleep(40);
    await touch('touchEnd', null);
  } else {
    const mouse = (type, k, buttons) => page.send('Input.dispatchMouseEvent', { type, x: at(k)[0], y: at(k)[1], button: 'left', buttons, clickCount: 1 });
    await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: at(0)[0], y: at(0)[1], button: 'none' });
    await mouse('mousePressed', 0, 1);
    for (let k = 1; k <= steps; k++) { await sleep(40); await mouse('mouseMoved', k, 1); }
    await sleep(40);
    await mouse('mouseReleased', steps, 0);
  }
  await sleep(300);
}

/// The page's picture of a screen against the native game's for the same shape: cells of 40
/// game pixels whose mean colours differ (clouds drift and the clock runs on: a few may).
async function againstNative(page, rect, name, screen, view, script) {
  const shot = await gameShot(page, rect, `shape-${name}-${screen}.png`);
  const args = ['--seed', '1', '--platform', view.mobile ? 'mobile' : 'desktop', '--culture', 'en-US', '--screen', `${view.width}x${view.height}`];
  const ref = nativeScreen(`shape-${name}-${screen}`, args, `frames 30\n${script}`);
  check(ref.height === rect.gh, `${name}: the native screen is ${ref.height} tall, the page's ${rect.gh}`);
  const { bad, cells } = differingCells(shot, ref, 0, 0, W, rect.gh, 40, 30);
  check(bad.length <= cells * 0.08, `${name}, ${screen}: ${bad.length} of ${cells} cells differ from the native screen: ${bad.slice(0, 4).join('; ')}`);
  return bad.length;
}

tests['shapes'] = async (server) => {
  const notes = [];
  const served = path.join(webDir, 'webtest');
  fs.mkdirSync(served, { recursive: true });
  fs.writeFileSync(path.join(served, 'ascend.script'), 'frames 2\nset GoldGemsTotal 1e300\nframes 2\nquit\n');
  for (const [name, view] of SHAPES) {
    const b = await launch(path.join(work, `profile-shape-${name}`));
    await b.send('Browser.grantPermissions', { origin: server.origin, permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
    const page = await b.newPage();
    await page.emulate(view);
    const { rect } = await openGame(page, `${server.origin}/index.html`);
    const gh = screenHeightFor(view.width * view.scale, view.height * view.scale);
    const snap = await page.waitFor(`(() => { const s = JSON.parse(Module.dvQuery('snapshot')); return s.frame > 10 ? s : null; })()`, 30000, `${name}: the game`);
    check(snap.widgets.PanelSettings.rect[3] === gh, `${name}: the game's screen is ${snap.widgets.PanelSettings.rect[3]} tall, not ${gh}`);
    const top = (r) => r[1] + r[3];
    const rowsTop = groundFoot(gh) + 16;
    check(top(snap.controls.ButtonSettings.rect) === gh - 68, `${name}: the settings button's top at ${top(snap.controls.ButtonSettings.rect)}, not ${gh - 68}`);
    check(top(snap.controls.ButtonImproveTouch.rect) === rowsTop - 8, `${name}: the highest buy button's top at ${top(snap.controls.ButtonImproveTouch.rect)}, not ${rowsTop - 8}`);
    // The canvas is drawn to its edges where the shape allows: the top bar's brown at its top,
    // the rows' at its bottom; bars at the sides only for a window wider than 3:4.
    const img = png.decode(await page.screenshot());
    const [left, across] = [Math.ceil(rect.x * rect.dpr), Math.floor(rect.w * rect.dpr)];
    const edgeTop = png.mean(img, left, 2, across, 2), edgeBottom = png.mean(img, left, img.height - 4, across, 2);
    check(!near(edgeTop, [0, 0, 0], 12) && !near(edgeBottom, [0, 0, 0], 12), `${name}: bars at the top or bottom (${edgeTop.map(Math.round)}, ${edgeBottom.map(Math.round)})`);
    const wide = view.width * gh > W * view.height + view.height;
    check(wide === rect.x > 2, `${name}: the screen starts ${Math.round(rect.x)} CSS px from the left`);
    const differing = [await againstNative(page, rect, name, 'main', view, '')];
    for (const [screen, open, shown, close] of PANELS) {
      for (const control of open) await pressControl(page, rect, view, control);
      await page.waitFor(`(() => { const s = JSON.parse(Module.dvQuery('snapshot')); return !!s.${shown}; })()`, 10000, `${name}: the ${screen} screen`);
      await sleep(400);
      differing.push(await againstNative(page, rect, name, screen, view, open.map((c) => `press ${c}\nframes 1`).join('\n')));
      for (const control of close) await pressControl(page, rect, view, control);
    }
    // The rows, where they scroll: dragged by a row's frame, the lowest one shows whole.
    if (rowsTop < 576) {
      check(!snap.controls.ButtonMiningSpeed.reachable, `${name}: the lowest buy button shows whole before a drag`);
      await dragUp(page, rect, view, 30, gh - (rowsTop - 60), 400);
      const after = await snapshot(page);
      check(after.controls.ButtonMiningSpeed.reachable && after.controls.ButtonMiningSpeed.rect[1] === 24,
        `${name}: after a drag the lowest buy button is at ${after.controls.ButtonMiningSpeed.rect} (reachable ${after.controls.ButtonMiningSpeed.reachable})`);
      differing.push(await againstNative(page, rect, name, 'main-scrolled', view, `drag 30,${rowsTop - 60} 400\nframes 1`));
    }
    // The ascension panel, from a save whose run has reached its objective.
    await page.navigate(`${server.origin}/index.html?script=webtest/ascend.script`);
    const title = await page.waitFor(`document.title === 'done' || document.title.startsWith('failed') ? document.title : ''`, 60000, 'the ascend script');
    check(title === 'done', `${name}: ascend script: ${title}`);
    await openGame(page, `${server.origin}/index.html`);
    await page.waitFor(`JSON.parse(Module.dvQuery('snapshot')).controls.ButtonAscend.reachable`, 10000, `${name}: the ascend button`);
    await pressControl(page, rect, view, 'ButtonAscend');
    await page.waitFor(`JSON.parse(Module.dvQuery('snapshot')).widgets.PanelAscend.active`, 10000, `${name}: the ascension panel`);
    await sleep(2000);
    differing.push(await againstNative(page, rect, name, 'ascension', view, 'set GoldGemsTotal 1e300\nframes 1\npress ButtonAscend\nseconds 2'));
    notes.push(`${name}: 720x${gh}, ${differing.length} screens, cells differing ${differing.join('/')}`);
    await closeBrowser(b);
  }
  return notes.join('; ');
};

/// Taps the wall `times` times with `fingers` fingers (phone) or clicks it (desktop), and checks
/// the save and the rising label.
async function earnGold(server, name, viewport, times, fingers) {
  const b = await launch(path.join(work, `profile-${name}`));
  const page = await b.newPage();
  await page.emulate(viewport);
  const { rect } = await openGame(page, `${server.origin}/index.html`);
  check(png.count(await gameShot(page, rect, `${name}-before.png`), ...labelArea(rect), yellow) < 10, 'label area is not clear before the tap');
  // On the wall as it shows on any shape: over the ground, under the gauge.
  const wall = [minePoint(rect, 60, 260), minePoint(rect, 90, 200), minePoint(rect, 40, 170)];
  let label = 0;
  for (let i = 0; i < times; i++) {
    if (viewport.mobile) await page.touch(wall.slice(0, fingers).map(([x, y]) => cssPoint(rect, x, y)));
    else await page.click(...cssPoint(rect, ...wall[i % wall.length]));
    if (i === 0) label = await labelPixels(page, rect, `${name}-label.png`);
    await sleep(150);
  }
  const gold = times * fingers;
  const save = await waitForSave(page, (s) => s.TouchNumber >= gold, 10000, `${gold} taps in the save`);
  check(save.TouchNumber === gold && save.GoldGems === gold, `expected ${gold} taps and gold, the save has ${save.TouchNumber} taps and ${save.GoldGems} gold`);
  check(label >= 40, `no rising label after the first tap (${label} gem pixels)`);
  await closeBrowser(b);
  return `${gold} gold from ${times} ${viewport.mobile ? `${fingers}-finger touches` : 'clicks'}, label ${label} px`;
}

tests.touch = (server) => earnGold(server, 'touch', phone, 3, 2);
tests.mouse = (server) => earnGold(server, 'mouse', desktop, 4, 1);

tests.reload = async (server) => {
  const profile = path.join(work, 'profile-reload');
  let b = await launch(profile);
  let page = await b.newPage();
  await page.emulate(phone);
  let { rect } = await openGame(page, `${server.origin}/index.html`);
  for (let i = 0; i < 3; i++) { await page.touch([cssPoint(rect, 60, 460)]); await sleep(150); }
  await waitForSave(page, (s) => s.GoldGems === 3, 10000, 'three taps in the save');
  await closeBrowser(b);  // as a person closes it: IndexedDB is written out

  b = await launch(profile);
  page = await b.newPage();
  await page.emulate(phone);
  ({ rect } = await openGame(page, `${server.origin}/index.html`));
  await page.touch([cssPoint(rect, 60, 460)]);
  // A game that had not loaded the save would store 1 now.
  const save = await waitForSave(page, (s) => s.TouchNumber >= 4 || s.GoldGems === 1, 10000, 'the fourth tap in the save');
  check(save.GoldGems === 4 && save.TouchNumber === 4, `after the restart the save has ${save.GoldGems} gold (expected 4)`);
  // and a reload of the tab, the browser still running
  ({ rect } = await openGame(page, `${server.origin}/index.html`));
  await page.touch([cssPoint(rect, 60, 460)]);
  const reloaded = await waitForSave(page, (s) => s.TouchNumber >= 5 || s.GoldGems === 1, 10000, 'the fifth tap in the save');
  check(reloaded.GoldGems === 5, `after the reload the save has ${reloaded.GoldGems} gold (expected 5)`);
  await closeBrowser(b);
  return 'gold 3 kept across a browser restart, 4 after one more tap, 5 after a reload and a tap';
};

tests.script = async (server) => {
  const scenario = path.join(__dirname, 'shared.script');
  const served = path.join(webDir, 'webtest');
  fs.mkdirSync(served, { recursive: true });
  fs.copyFileSync(scenario, path.join(served, 'shared.script'));
  fs.writeFileSync(path.join(served, 'bad.script'), 'frames 2\nfly Veins\n');
  try {
    const dir = fs.mkdtempSync(path.join(work, 'script-'));
    const args = ['--seed', '7', '--fps', '30', '--platform', 'mobile', '--culture', 'en-US'];
    execFileSync(native, ['--headless', '--data-dir', path.join(dir, 'data'), ...args, '--script', scenario],
      { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'], timeout: 120000 });
    const b = await launch(path.join(work, 'profile-script'));
    const page = await b.newPage();
    await page.emulate(phone);
    await page.navigate(`${server.origin}/index.html?script=webtest/shared.script&fps=30&seed=7&platform=mobile&culture=en-US`);
    const title = await page.waitFor(`document.title === 'done' || document.title.startsWith('failed') ? document.title : ''`, 120000, 'the script to end');
    check(title === 'done', `page title "${title}"`);
    const differences = [];
    for (const name of ['mid', 'end']) {
      const text = await page.eval(`document.getElementById('dump-${name}')?.textContent ?? null`);
      check(text, `no <pre id="dump-${name}">`);
      const web = JSON.parse(text).GameData;
      const mine = JSON.parse(fs.readFileSync(path.join(dir, name), 'utf8')).GameData;
      differences.push(...diff(mine, web, `${name}.GameData`));
    }
    check(differences.length === 0, `page and native runner differ:\n  ${differences.slice(0, 10).join('\n  ')}`);
    // A bad line ends the run with its number, as the native runner reports it.
    await page.navigate(`${server.origin}/index.html?script=webtest/bad.script`);
    const bad = await page.waitFor(`document.title === 'done' || document.title.startsWith('failed') ? document.title : ''`, 60000, 'the bad script to end');
    check(/^failed: .*line 2/.test(bad), `bad script: page title "${bad}"`);
    await closeBrowser(b);
    return 'GameData equal at two dumps (30 fps, seed 7); a bad line gives "failed"';
  } finally {
    fs.rmSync(served, { recursive: true, force: true });
  }
};

/// Paths at which two JSON values differ.
function diff(a, b, at) {
  if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null)) return [`${at}: ${JSON.stringify(a)} vs ${JSON.stringify(b)}`];
  if (a === null || typeof a !== 'object') return Object.is(a, b) ? [] : [`${at}: ${JSON.stringify(a)} vs ${JSON.stringify(b)}`];
  const out = [];
  for (const k of new Set([...Object.keys(a), ...Object.keys(b)])) out.push(...diff(a[k], b[k], `${at}.${k}`));
  return out;
}

tests.damaged = async (server) => {
  const profile = path.join(work, 'profile-damaged');
  let b = await launch(profile);
  let page = await b.newPage();
  await page.emulate(phone);
  let { rect } = await openGame(page, `${server.origin}/index.html`);
  for (let i = 0; i < 2; i++) { await page.touch([cssPoint(rect, 60, 460)]); await sleep(150); }
  await waitForSave(page, (s) => s.GoldGems === 2, 10000, 'two taps in the save');
  // The save is cut short while no game runs (on a page of the same origin without the game).
  await page.navigate(`${server.origin}/webtest-no-such-page`);
  const files = await storedFiles(page);
  const key = Object.keys(files).find((k) => k.endsWith('/DataGame.data'));
  const damaged = files[key].bytes.subarray(0, 40);
  await page.eval(`(async () => {
    const req = (r) => new Promise((ok, fail) => { r.onsuccess = () => ok(r.result); r.onerror = () => fail(r.error); });
    const db = await req(indexedDB.open(${JSON.stringify(files[key].db)}));
    const tx = db.transaction('FILE_DATA', 'readwrite');
    tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: ${files[key].mode},
      contents: Uint8Array.from(atob(${JSON.stringify(damaged.toString('base64'))}), (c) => c.charCodeAt(0)) }, ${JSON.stringify(key)});
    await new Promise((ok, fail) => { tx.oncomplete = ok; tx.onerror = () => fail(tx.error); });
    db.close();
    return true;
  })()`);
  await closeBrowser(b);

  b = await launch(profile);
  page = await b.newPage();
  await page.emulate(phone);
  ({ rect } = await openGame(page, `${server.origin}/index.html`));
  await page.touch([cssPoint(rect, 60, 460)]);
  const save = await waitForSave(page, (s) => s.TouchNumber >= 1, 10000, 'a tap in the fresh save');
  check(save.GoldGems === 1 && save.TouchNumber === 1, `expected a fresh game with one tap, the save has ${save.GoldGems} gold, ${save.TouchNumber} taps`);
  const after = await storedFiles(page);
  const aside = Object.keys(after).filter((k) => /\/DataGame\.data\.damaged-[^/]+$/.test(k));
  check(aside.length === 1, `damaged copies kept: ${aside.length} (${Object.keys(after).join(', ')})`);
  check(after[aside[0]].bytes.equals(damaged), 'the copy kept aside is not the damaged save');
  await closeBrowser(b);
  return `fresh game started, damaged save kept as ${path.basename(aside[0])}`;
};

// ---- the page around the game: loading, failures, installing, offline, tabs, clipboard ---------

const slowLink = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };

/// What the page shows besides the game: { loading, failure, elsewhere, banner (texts), bar (%) }.
const FACES = `(() => {
  const shown = (id) => { const e = document.getElementById(id); return !!e && !e.hidden && getComputedStyle(e).display !== 'none'; };
  const text = (id) => (document.getElementById(id) || {}).textContent || '';
  const bar = document.getElementById('bar-fill');
  return { loading: shown('loading'), failure: shown('failure') ? text('failure-text') : null, elsewhere: shown('elsewhere'),
           retry: shown('retry'), banner: shown('banner') ? text('banner-text') : null,
           bar: bar ? parseFloat(bar.style.width) || 0 : null, frame: window.Module ? Module.dvFirstFrameMs ?? null : null };
})()`;

tests.loading = async (server) => {
  const b = await launch(path.join(work, 'profile-loading'));
  const page = await b.newPage();
  await page.emulate(phone);
  await page.send('Network.enable');
  await page.send('Network.emulateNetworkConditions', slowLink);
  await page.send('Page.navigate', { url: `${server.origin}/index.html` });
  // The face is up with a part of the bar filled while the files come in, before any frame.
  const seen = await page.waitFor(`(() => { const f = ${FACES}; return f.loading && f.bar > 5 && f.bar < 95 && f.frame === null ? f : null; })()`,
    60000, 'the loading face with a partly filled bar');
  const shot = await page.screenshot();
  fs.mkdirSync(artefacts, { recursive: true });
  fs.writeFileSync(path.join(artefacts, 'loading.png'), shot);
  const paint = await page.eval(`(performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime ?? null`);
  check(paint !== null, 'no first contentful paint while loading');
  // The bar grows with the bytes, and the face goes once the game draws.
  const later = await page.waitFor(`(() => { const f = ${FACES}; return f.bar > ${seen.bar} ? f : null; })()`, 30000, 'the bar to grow');
  await page.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await openGame(page, `${server.origin}/index.html`, 60000).catch(() => null);
  const after = await page.waitFor(`(() => { const f = ${FACES}; return f.frame !== null && !f.loading ? f : null; })()`, 60000, 'the face to give way to the game');
  await closeBrowser(b);
  return `face painted at ${Math.round(paint)} ms, bar ${seen.bar.toFixed(0)} % then ${later.bar.toFixed(0)} %, first frame at ${Math.round(after.frame)} ms`;
};

/// Answers requests whose URL matches `pattern` with `respond(url)` ({ status, body }) while on.
async function interceptFiles(page, pattern, respond) {
  await page.send('Fetch.enable', { patterns: [{ urlPattern: pattern, requestStage: 'Request' }] });
  const state = { on: true };
  page.browser.listeners.push((msg) => {
    if (msg.sessionId !== page.sessionId || msg.method !== 'Fetch.requestPaused') return;
    const { requestId, request } = msg.params;
    if (!state.on) { page.send('Fetch.continueRequest', { requestId }).catch(() => {}); return; }
    const { status, body } = respond(request.url);
    page.send('Fetch.fulfillRequest', { requestId, responseCode: status, responseHeaders: [{ name: 'Content-Type', value: 'application/octet-stream' }],
      body: Buffer.from(body).toString('base64') }).catch(() => {});
  });
  return state;
}

tests.failures = async (server) => {
  const wasm = fs.readdirSync(webDir).find((n) => /^deepveins\.[0-9a-f]{16}\.wasm$/.test(n));
  const size = fs.statSync(path.join(webDir, wasm)).size;
  const cases = [
    // what, answer to the wasm request, words the message must hold
    ['missing', () => ({ status: 404, body: 'not found' }), /could not be loaded \(HTTP 404\)/],
    ['damaged', () => ({ status: 200, body: Buffer.alloc(size, 7) }), /arrived damaged/],
  ];
  const notes = [];
  for (const [what, respond, words] of cases) {
    const b = await launch(path.join(work, `profile-failure-${what}`));
    const page = await b.newPage();
    await page.emulate(phone);
    const fault = await interceptFiles(page, '*.wasm', respond);
    await page.navigate(`${server.origin}/index.html`);
    const seen = await page.waitFor(`(() => { const f = ${FACES}; return f.failure ? f : null; })()`, 30000, `the error page (${what} wasm)`);
    check(words.test(seen.failure) && seen.retry && !seen.loading, `${what}: the page says "${seen.failure}" (retry ${seen.retry})`);
    if (what === 'missing') fs.writeFileSync(path.join(artefacts, 'error.png'), await page.screenshot());
    // Retry with the file back loads the game.
    fault.on = false;
    await page.send('Runtime.evaluate', { expression: `document.getElementById('retry').click()` });
    await page.waitFor(`(() => { const f = ${FACES}; return f.frame !== null && !f.failure ? true : null; })()`, 30000, `the game after Retry (${what})`);
    notes.push(`${what}: "${seen.failure}"`);
    await closeBrowser(b);
  }
  // A browser that gives the page no store plays with a clear line instead of failing.
  const b = await launch(path.join(work, 'profile-failure-nostore'));
  const page = await b.newPage();
  await page.emulate(phone);
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `Object.defineProperty(window, 'indexedDB', { get() { return undefined; } });` });
  const { rect } = await openGame(page, `${server.origin}/index.html`);
  const faces = await page.eval(FACES);
  check(faces.banner && /progress will not be kept/i.test(faces.banner), `no store: the page says ${JSON.stringify(faces.banner)}`);
  await page.touch([cssPoint(rect, 60, 460)]);
  await page.waitFor(`JSON.parse(Module.dvQuery('snapshot')).GameData.TouchNumber === 1`, 10000, 'a tap without a store');
  await closeBrowser(b);
  notes.push(`no store: "${faces.banner}"`);
  return notes.join('; ');
};

/// Waits until the service worker controls the page and has every file of its list.
async function workerReady(page) {
  return page.waitFor(`(async () => {
    if (!navigator.serviceWorker.controller) return null;
    const names = await caches.keys();
    const cache = names.length === 1 ? await caches.open(names[0]) : null;
    return cache ? (await cache.keys()).map((r) => new URL(r.url).pathname) : null;
  })()`, 30000, 'the service worker to control the page with its files');
}

tests.install = async (server) => {
  const b = await launch(path.join(work, 'profile-install'));
  const page = await b.newPage();
  await page.emulate(phone);
  await openGame(page, `${server.origin}/index.html`);
  await workerReady(page);
  const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0, `installability errors: ${JSON.stringify(installabilityErrors)}`);
  const manifest = await page.eval(`fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.json())`);
  check(manifest.display === 'standalone' && manifest.orientation === 'portrait', `manifest: ${JSON.stringify(manifest)}`);
  const sizes = manifest.icons.map((i) => `${i.sizes}/${i.purpose}`).sort().join(' ');
  check(sizes === '192x192/any 512x512/any 512x512/maskable', `manifest icons: ${sizes}`);
  await closeBrowser(b);
  return `no installability errors; icons ${sizes}`;
};

tests.offline = async (server) => {
  const profile = path.join(work, 'profile-offline');
  let b = await launch(profile);
  let page = await b.newPage();
  await page.emulate(phone);
  let { rect } = await openGame(page, `${server.origin}/index.html`);
  const kept = await workerReady(page);
  await page.touch([cssPoint(rect, 60, 460)]);
  await waitForSave(page, (s) => s.GoldGems === 1, 10000, 'a tap in the save');
  await closeBrowser(b);
  // With the network gone, a new start of the browser plays from the worker's files and the store.
  b = await launch(profile);
  page = await b.newPage();
  await page.emulate(phone);
  await page.send('Network.enable');
  // The HTTP cache would keep the hashed files too: only the worker's own copies count here.
  await page.send('Network.clearBrowserCache');
  await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  ({ rect } = await openGame(page, `${server.origin}/index.html`));
  await page.touch([cssPoint(rect, 60, 460)]);
  const save = await waitForSave(page, (s) => s.TouchNumber >= 2, 10000, 'a tap offline in the save');
  check(save.GoldGems === 2, `offline the save has ${save.GoldGems} gold (expected 2)`);
  await closeBrowser(b);
  return `started and played offline (worker keeps ${kept.length} files)`;
};

/// Backups and saves in the store: { save, backups: [names] }.
async function storedBackups(page) {
  const files = await storedFiles(page);
  return Object.keys(files).filter((k) => /\/backups\/[^/]+\.data$/.test(k)).map((k) => path.basename(k)).sort();
}

const snapshot = (page) => page.eval(`JSON.parse(Module.dvQuery('snapshot'))`);

/// Where each document of the tab saw its touches begin (CSS pixels), in window.dvTouchesSeen.
const TOUCHES_SEEN = `window.addEventListener('touchstart', (e) => {
  for (const t of e.changedTouches) (window.dvTouchesSeen = window.dvTouchesSeen || []).push([t.clientX, t.clientY]);
}, { capture: true, passive: true });`;

tests.tabs = async (server) => {
  const b = await launch(path.join(work, 'profile-tabs'));
  const url = `${server.origin}/index.html`;
  const first = await b.newPage();
  await first.emulate(phone);
  await first.send('Page.addScriptToEvaluateOnNewDocument', { source: TOUCHES_SEEN });
  const { rect } = await openGame(first, url);
  // Each tap must reach the page where it was aimed: a tap the game did not count is then the
  // game's doing, never the browser's placing.
  const tap = async (page, n) => {
    await b.send('Target.activateTarget', { targetId: page.targetId });  // input goes to the tab in front
    const [x, y] = cssPoint(rect, 60, 460);
    for (let i = 0; i < n; i++) {
      const before = await page.eval(`(window.dvTouchesSeen || []).length`);
      await page.touch([[x, y]]);
      await sleep(150);
      const seen = await page.eval(`(window.dvTouchesSeen || []).slice(${before})`);
      check(seen.length === 1 && Math.abs(seen[0][0] - x) < 1 && Math.abs(seen[0][1] - y) < 1,
        `a touch sent to (${x}, ${y}) reached the page at ${JSON.stringify(seen)}`);
    }
  };
  // Chromium now and then places the touches sent to a document that the page's own reload
  // made at half their point, for good (the phone's pixel ratio of 2 taken twice; about 1 run
  // in 8 on two cores): they land on the red gems at the top, and the game rightly counts no tap. The
  // phone's metrics set again put them where they are sent.
  const reloaded = async (page) => {
    await gameShown(page, 30000);
    await page.emulate(phone);
  };
  const seen = new Set();
  const note = async (page) => { for (const n of await storedBackups(page)) seen.add(n); };
  await tap(first, 3);
  await waitForSave(first, (s) => s.TouchNumber === 3, 10000, 'three taps of the first tab');
  await note(first);
  // A second tab of the same origin plays nothing until asked.
  const second = await b.newPage();
  await second.emulate(phone);
  await second.send('Page.addScriptToEvaluateOnNewDocument', { source: TOUCHES_SEEN });
  await second.navigate(url);
  await second.waitFor(`(${FACES}).elsewhere`, 30000, 'the second tab\'s notice');
  const notice = await second.eval(`document.getElementById('elsewhere-text').textContent`);
  check(notice === 'Deep Veins is open in another tab', `second tab says "${notice}"`);
  // A tab brought to the front may take a moment to draw again: a few tries at its screenshot.
  for (let i = 0; ; i++) {
    await b.send('Target.activateTarget', { targetId: second.targetId });
    await sleep(300);
    try {
      const { data } = await second.send('Page.captureScreenshot', { format: 'png' }, 10000);
      fs.writeFileSync(path.join(artefacts, 'tabs-notice.png'), Buffer.from(data, 'base64'));
      break;
    } catch (e) {
      if (i === 2) throw e;
    }
  }
  await tap(first, 1);  // the first one still plays
  await waitForSave(first, (s) => s.TouchNumber === 4, 10000, 'the first tab\'s fourth tap');
  // "Play here": the first saves, lets go and shows the notice; the second plays on from its save.
  await b.send('Target.activateTarget', { targetId: second.targetId });
  await second.eval(`document.getElementById('play-here').click(), true`);
  await reloaded(second);
  await first.waitFor(`(${FACES}).elsewhere`, 15000, 'the first tab\'s notice after the hand-over');
  await tap(second, 2);
  await waitForSave(second, (s) => s.TouchNumber >= 6, 10000, 'the second tab\'s taps');
  await note(second);
  await tap(first, 2);  // a tab that let go takes no taps and writes nothing
  await sleep(1500);
  let save = await storedSave(second);
  check(save.TouchNumber === 6, `after the hand-over the save has ${save.TouchNumber} taps (expected 6)`);
  // And back to the first tab.
  await b.send('Target.activateTarget', { targetId: first.targetId });
  await first.eval(`document.getElementById('play-here').click(), true`);
  await reloaded(first);
  await second.waitFor(`(${FACES}).elsewhere`, 15000, 'the second tab\'s notice after handing back');
  await tap(first, 1);
  save = await waitForSave(first, (s) => s.TouchNumber >= 7, 10000, 'the last tap');
  check(save.TouchNumber === 7 && save.GoldGems === 7, `the save ends with ${save.TouchNumber} taps and ${save.GoldGems} gold (expected 7)`);
  await note(first);
  const left = new Set(await storedBackups(first));
  const lost = [...seen].filter((n) => !left.has(n));
  const starts = [...left].filter((n) => n.endsWith('-start.data'));
  check(lost.length === 0, `backups lost: ${lost.join(', ')}`);
  check(starts.length >= 2, `start backups kept: ${starts.join(', ')}`);
  await closeBrowser(b);
  return `7 taps of two tabs kept, ${left.size} backups (${starts.length} start) all kept`;
};

/// Taps a point of the game's screen given with the bottom-left origin of the scene's layout.
const tapAt = (page, rect, x, y) => page.touch([cssPoint(rect, x, rect.gh - y)]);
const transferText = async (page) => (await snapshot(page)).widgets.TextSaveTransfer.text;

tests.export = async (server) => {
  const url = `${server.origin}/index.html`;
  const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
  const open = async (name, permissions) => {
    const b = await launch(path.join(work, `profile-export-${name}`));
    await b.send('Browser.grantPermissions', { origin: server.origin, permissions });
    await b.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    const page = await b.newPage();
    await page.emulate(phone);
    await page.send('Emulation.setFocusEmulationEnabled', { enabled: true });
    const { rect } = await openGame(page, url);
    return { b, page, rect };
  };
  const settings = async ({ page, rect }) => {
    await tapAt(page, rect, 632, 1164);  // the settings button
    await page.waitFor(`JSON.parse(Module.dvQuery('snapshot')).UIController.PanelShowed`, 10000, 'the settings panel');
    await sleep(300);
  };
  // Export: the clipboard takes the text, the status says so, and a download holds it too.
  const one = await open('from', ['clipboardReadWrite', 'clipboardSanitizedWrite']);
  for (let i = 0; i < 3; i++) { await one.page.touch([cssPoint(one.rect, 60, 460)]); await sleep(150); }
  await waitForSave(one.page, (s) => s.GoldGems === 3, 10000, 'three taps in the save');
  await settings(one);
  await tapAt(one.page, one.rect, 215, 514);  // Export
  await one.page.waitFor(`JSON.parse(Module.dvQuery('snapshot')).widgets.TextSaveTransfer.text !== ''`, 10000, 'the export\'s message');
  const said = await transferText(one.page);
  check(said === 'Save copied to the clipboard.', `export says "${said}"`);
  const text = await one.page.eval(`navigator.clipboard.readText()`);
  check(/^DV\d+:/.test(text), `the clipboard holds "${text.slice(0, 40)}"`);
  const name = `deepveins-${new Date().toISOString().slice(0, 10)}.txt`;
  const end = Date.now() + 10000;
  while (!fs.existsSync(path.join(downloads, name)) && Date.now() < end) await sleep(100);
  check(fs.existsSync(path.join(downloads, name)), `no download ${name} (${fs.readdirSync(downloads).join(', ')})`);
  check(fs.readFileSync(path.join(downloads, name), 'utf8').trim() === text, 'the download differs from the clipboard');
  await closeBrowser(one.b);
  // Import in a fresh profile, from the browser's clipboard.
  const two = await open('to', ['clipboardReadWrite', 'clipboardSanitizedWrite']);
  await two.page.eval(`navigator.clipboard.writeText(${JSON.stringify(text)}).then(() => true)`);
  await settings(two);
  await tapAt(two.page, two.rect, 505, 514);  // Import
  await two.page.waitFor(`JSON.parse(Module.dvQuery('snapshot')).widgets.PanelImport.active`, 10000, 'the import question');
  await sleep(300);
  await tapAt(two.page, two.rect, 230, 600);  // Yes
  const save = await waitForSave(two.page, (s) => s.GoldGems === 3, 10000, 'the imported save');
  check(save.TouchNumber === 3, `imported save has ${save.TouchNumber} taps`);
  await closeBrowser(two.b);
  // A clipboard that refuses the text: the status never says "copied".
  const three = await open('refused', []);
  await three.b.send('Browser.setPermission', { origin: server.origin, permission: { name: 'clipboard-write' }, setting: 'denied' });
  await three.b.send('Browser.setPermission', { origin: server.origin, permission: { name: 'clipboard-read' }, setting: 'denied' });
  await three.page.send('Emulation.setFocusEmulationEnabled', { enabled: false });
  await three.page.eval(`navigator.clipboard.writeText = () => Promise.reject(new DOMException('refused', 'NotAllowedError')), true`);
  await settings(three);
  await tapAt(three.page, three.rect, 215, 514);
  await three.page.waitFor(`JSON.parse(Module.dvQuery('snapshot')).widgets.TextSaveTransfer.text !== ''`, 10000, 'the refused export\'s message');
  const refused = await transferText(three.page);
  check(refused === 'The clipboard cannot be used.', `refused export says "${refused}"`);
  await closeBrowser(three.b);
  return `copied (${text.length} characters, also ${name}), imported in a fresh profile; refused: "${refused}"`;
};

tests.persist = async (server) => {
  // navigator.storage.persist() is asked at the start and again after the first purchase, each
  // answer logged; the statistics panel says what the browser answered.
  const counting = `window.dvPersistCalls = 0;
    const keep = StorageManager.prototype.persist;
    StorageManager.prototype.persist = function () { window.dvPersistCalls++; return keep.call(this); };`;
  const savesLine = (page) => page.eval(`JSON.parse(Module.dvQuery('snapshot')).widgets.TextStatisticsSaves.text`);
  const statistics = async (page, rect) => {
    await tapAt(page, rect, 88, 1164);  // the statistics button
    await page.waitFor(`JSON.parse(Module.dvQuery('snapshot')).widgets.PanelStatistics.active`, 10000, 'the statistics panel');
    await sleep(300);
  };
  const b = await launch(path.join(work, 'profile-persist'));
  const page = await b.newPage();
  await page.emulate(phone);
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: counting });
  let { rect } = await openGame(page, `${server.origin}/index.html`);
  const atStart = await page.waitFor(`window.dvPersistCalls`, 10000, 'navigator.storage.persist() at the start');
  const answer = await page.waitFor(`window.dvStorage.persisted !== null ? String(window.dvStorage.persisted) : ''`, 10000, 'its answer');
  check(page.console.some((l) => /asked the browser to keep the saves \(first start\)/.test(l)), `the first answer is not logged: ${page.console.slice(-5).join(' | ')}`);
  await statistics(page, rect);
  const before = await savesLine(page);
  check(before === (answer === 'true' ? 'The browser keeps the saves for good.' : 'The browser may clear the saves when space runs short.'),
    `with the answer ${answer} the statistics say "${before}"`);
  const close = (await snapshot(page)).controls.CloseStatistics.rect;
  await tapAt(page, rect, close[0] + close[2] / 2, close[1] + close[3] / 2);
  await page.waitFor(`!JSON.parse(Module.dvQuery('snapshot')).widgets.PanelStatistics.active`, 10000, 'the panel closed');
  // The first purchase: gold from the veins, then row 1's buy button.
  for (let i = 0; i < 5; i++) { await page.touch([[60, 460], [90, 370]].map(([x, y]) => cssPoint(rect, x, y))); await sleep(150); }
  await page.waitFor(`JSON.parse(Module.dvQuery('snapshot')).GameData.GoldGems >= 10`, 10000, 'ten gold');
  check(await page.eval('window.dvPersistCalls') === atStart, 'persist() asked again before any purchase');
  await tapAt(page, rect, 640, 520);
  await page.waitFor(`JSON.parse(Module.dvQuery('snapshot')).GameData.TapLevel === 2`, 5000, 'the purchase');
  const afterPurchase = await page.waitFor(`window.dvPersistCalls > ${atStart} ? window.dvPersistCalls : 0`, 5000, 'persist() after the first purchase');
  await page.waitFor(`window.dvStorage.asked === window.dvStorage.answered`, 5000, 'the second answer');
  const second = page.console.find((l) => /asked the browser to keep the saves \(first purchase\)/.test(l));
  check(second, `the second answer is not logged: ${page.console.slice(-5).join(' | ')}`);
  // Granted (the permission set through the protocol): the panel says the saves are kept.
  await b.send('Browser.setPermission', { origin: server.origin, permission: { name: 'persistent-storage' }, setting: 'granted' });
  ({ rect } = await openGame(page, `${server.origin}/index.html`));
  await page.waitFor(`window.dvStorage.persisted === true`, 10000, 'persist() granted');
  await statistics(page, rect);
  const granted = await savesLine(page);
  check(granted === 'The browser keeps the saves for good.', `granted, the statistics say "${granted}"`);
  await closeBrowser(b);
  return `persist() asked at the start (${atStart}) and after the first purchase (${afterPurchase} in all), answer ${answer}: "${second}"; ` +
    `statistics: "${before}", granted: "${granted}"`;
};

tests.purchase = async (server) => {
  // A purchase survives the browser killed right after it.
  const profile = path.join(work, 'profile-purchase');
  let b = await launch(profile);
  let page = await b.newPage();
  await page.emulate(phone);
  let { rect } = await openGame(page, `${server.origin}/index.html`);
  for (let i = 0; i < 5; i++) { await page.touch([[60, 460], [90, 370]].map(([x, y]) => cssPoint(rect, x, y))); await sleep(150); }
  await waitForSave(page, (s) => s.GoldGems === 10, 10000, 'ten gold in the save');
  await sleep(1500);
  await tapAt(page, rect, 640, 520);  // row 1's buy button: the touch level
  await page.waitFor(`JSON.parse(Module.dvQuery('snapshot')).GameData.TapLevel === 2`, 5000, 'the purchase');
  await sleep(150);
  await b.kill();
  browsers.delete(b);
  b = await launch(profile);
  page = await b.newPage();
  await page.emulate(phone);
  await openGame(page, `${server.origin}/index.html`);
  const save = await storedSave(page);
  check(save && save.TapLevel === 2, `after the kill the save has touch level ${save && save.TapLevel} (expected 2)`);
  await closeBrowser(b);
  return 'touch level 2 kept with the browser killed 150 ms after the purchase';
};

// The store follows the data folder: what the game removes leaves the store too. Each start
// makes a backup and the oldest beyond ten go, so after twelve starts the store holds the ten
// the folder holds; a write-back that only ever adds would keep all twelve (and bring the
// pruned ones back into the folder at the next start).
tests.pruned = async (server) => {
  const b = await launch(path.join(work, 'profile-pruned'));
  const page = await b.newPage();
  await page.emulate(phone);
  const inFolder = `Module.FS.readdir('/data/backups').filter((n) => n.endsWith('.data')).sort()`;
  let folder = [], stored = [];
  for (let start = 1; start <= 12; start++) {
    await openGame(page, `${server.origin}/index.html`);
    const end = Date.now() + 10000;
    for (;;) {
      folder = await page.eval(inFolder);
      stored = await storedBackups(page);
      if (folder.length === Math.min(start, 10) && JSON.stringify(stored) === JSON.stringify(folder)) break;
      if (Date.now() > end) {
        throw new Error(`start ${start}: the folder has ${folder.length} backups, the store ${stored.length} ` +
          `(${stored.filter((n) => !folder.includes(n)).join(', ') || 'none'} only in the store)`);
      }
      await sleep(200);
    }
  }
  await closeBrowser(b);
  return `after 12 starts the folder and the store hold the same ${stored.length} backups`;
};

/// One request to the page's server: { status, headers, body (Buffer) }.
function fetchRaw(origin, urlPath, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = http.request(`${origin}${urlPath}`, { method, headers, path: urlPath }, (res) => {
      const parts = [];
      res.on('data', (c) => parts.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    req.on('error', reject);
    req.setTimeout(5000, () => req.destroy(new Error(`no answer to ${urlPath}`)));
    req.end();
  });
}

// What `scripts/web serve` sends: the encoding the request takes (brotli first, a q of 0
// refuses one), the file's own type, a year's caching for hashed names and a check each time
// for the page and the worker, 304 for a known ETag, and nothing from outside the folder.
tests.serving = async (server) => {
  const zlib = require('zlib');
  const ours = (await fetchRaw(server.origin, '/index.html')).headers.server || '';
  if (!ours.startsWith('deepveins-serve')) return `skipped: the server is ${JSON.stringify(ours)}, not scripts/web serve`;
  const wasm = fs.readdirSync(webDir).find((n) => /^deepveins\.[0-9a-f]{16}\.wasm$/.test(n));
  const js = fs.readdirSync(webDir).find((n) => /^deepveins\.[0-9a-f]{16}\.js$/.test(n));
  const manifest = fs.readdirSync(webDir).find((n) => /^manifest\.[0-9a-f]{16}\.webmanifest$/.test(n));
  check(wasm && js && manifest, `hashed files in ${webDir}: ${wasm} ${js} ${manifest}`);
  const year = 'public, max-age=31536000, immutable';
  const files = [
    // name, type, Cache-Control
    [wasm, 'application/wasm', year],
    [js, 'text/javascript; charset=utf-8', year],
    [manifest, 'application/manifest+json', year],
    ['index.html', 'text/html; charset=utf-8', 'no-cache'],
    ['sw.js', 'text/javascript; charset=utf-8', 'no-cache'],
  ];
  const encodings = [
    // Accept-Encoding, the encoding sent (null: the file itself)
    ['br, gzip', 'br'],
    ['gzip, deflate, br', 'br'],
    ['gzip', 'gzip'],
    ['br;q=0, gzip', 'gzip'],
    ['br;q=0, gzip;q=0', null],
    ['gzip;q=0.5', 'gzip'],
    ['GZip', 'gzip'],
    ['*', 'br'],
    ['identity', null],
    [undefined, null],
  ];
  const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };
  for (const [name, type, cache] of files) {
    const plain = fs.readFileSync(path.join(webDir, name));
    for (const [accept, sent] of encodings) {
      const what = `${name} for Accept-Encoding ${JSON.stringify(accept)}`;
      const r = await fetchRaw(server.origin, `/${name}`, accept === undefined ? {} : { 'Accept-Encoding': accept });
      check(r.status === 200, `${what}: status ${r.status}`);
      check((r.headers['content-encoding'] || null) === sent, `${what}: Content-Encoding ${r.headers['content-encoding']} (expected ${sent})`);
      check(r.headers['content-type'] === type, `${what}: Content-Type ${r.headers['content-type']}`);
      check(r.headers['cache-control'] === cache, `${what}: Cache-Control ${r.headers['cache-control']}`);
      check(r.headers.vary === 'Accept-Encoding', `${what}: Vary ${r.headers.vary}`);
      check(Number(r.headers['content-length']) === r.body.length, `${what}: Content-Length ${r.headers['content-length']} for ${r.body.length} bytes`);
      check((sent ? decode[sent](r.body) : r.body).equals(plain), `${what}: the body is not the file`);
    }
    // A known ETag is answered with 304 and no body; HEAD has the headers and no body.
    const first = await fetchRaw(server.origin, `/${name}`, { 'Accept-Encoding': 'gzip' });
    const again = await fetchRaw(server.origin, `/${name}`, { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
    check(again.status === 304 && again.body.length === 0, `${name}: a known ETag gives ${again.status} with ${again.body.length} bytes`);
    const other = await fetchRaw(server.origin, `/${name}`, { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag });
    check(other.status === 200, `${name}: the gzip copy's ETag is not the brotli copy's (status ${other.status})`);
    const head = await fetchRaw(server.origin, `/${name}`, { 'Accept-Encoding': 'br' }, 'HEAD');
    check(head.status === 200 && head.body.length === 0 && head.headers['content-encoding'] === 'br' && head.headers['cache-control'] === cache,
      `${name}: HEAD gives ${head.status}, ${head.body.length} bytes, ${head.headers['content-encoding']}, ${head.headers['cache-control']}`);
  }
  const folder = await fetchRaw(server.origin, '/', { 'Accept-Encoding': 'gzip' });
  check(folder.status === 200 && zlib.gunzipSync(folder.body).equals(fs.readFileSync(path.join(webDir, 'index.html'))) &&
    folder.headers['cache-control'] === 'no-cache', `the folder is not index.html (status ${folder.status})`);
  // Files that exist beside and above the folder, and one that does not.
  for (const outside of ['/../../CMakeLists.txt', '/%2e%2e/%2e%2e/README.md', '/..%2F..%2FCMakeLists.txt', '/nothing.wasm']) {
    const r = await fetchRaw(server.origin, outside);
    check(r.status === 404 && r.headers['cache-control'] === 'no-store', `${outside}: status ${r.status}, ${r.headers['cache-control']}`);
  }
  return `${files.length} files x ${encodings.length} Accept-Encodings, ETags, HEAD, the folder, 4 paths refused`;
};

tests.viewport = async (server) => {
  const b = await launch(path.join(work, 'profile-viewport'));
  const page = await b.newPage();
  const state = `(() => { const c = document.getElementById('canvas').getBoundingClientRect();
    return { upright: getComputedStyle(document.getElementById('upright')).display !== 'none',
             canvas: [c.width, c.height], view: [visualViewport.width, visualViewport.height] }; })()`;
  const notes = [];
  // what, viewport, the notice shown
  for (const [what, viewport, upright] of [
    ['phone upright', phone, false],
    ['phone sideways', { width: 640, height: 360, scale: 2, mobile: true }, true],
    ['desktop window', desktop, false],
  ]) {
    await page.emulate(viewport);
    if (!notes.length) await openGame(page, `${server.origin}/index.html`);
    await sleep(400);
    const s = await page.eval(state);
    check(s.upright === upright, `${what}: the "turn your phone upright" notice is ${s.upright ? 'shown' : 'hidden'}`);
    check(Math.abs(s.canvas[0] - s.view[0]) <= 1 && Math.abs(s.canvas[1] - s.view[1]) <= 1,
      `${what}: the canvas is ${s.canvas} for a visual viewport of ${s.view}`);
    if (upright) fs.writeFileSync(path.join(artefacts, 'landscape.png'), await page.screenshot());
    notes.push(`${what}: canvas ${s.canvas.map(Math.round).join('x')}, notice ${s.upright ? 'shown' : 'hidden'}`);
  }
  // A toolbar that takes some of the height: the canvas follows the visual viewport, not 100vh.
  await page.emulate(phone);
  await page.send('Emulation.setVisibleSize', { width: 360, height: 560 }).catch(() => {});
  await page.send('Emulation.setDeviceMetricsOverride', { width: 360, height: 560, deviceScaleFactor: 2, mobile: true });
  await sleep(400);
  const s = await page.eval(state);
  check(Math.abs(s.canvas[1] - 560) <= 1, `a 560 px high viewport gives a canvas ${s.canvas[1]} px high`);
  await closeBrowser(b);
  return notes.join('; ');
};

tests.writes = async (server) => {
  // A player tapping five times a second: the small save changes with every tap and goes out
  // once a second, the databases not at all within the minute.
  {
    const b = await launch(path.join(work, 'profile-writes-taps'));
    const page = await b.newPage();
    await page.emulate(phone);
    const { rect } = await openGame(page, `${server.origin}/index.html`);
    await sleep(2500);
    const before = await page.eval(`JSON.parse(JSON.stringify(Module.dvWriteStats()))`);
    const started = Date.now();
    for (let i = 0; i < 50; i++) { await page.touch([cssPoint(rect, 60, 460)]); await sleep(200); }
    const seconds = (Date.now() - started) / 1000;
    const after = await page.eval(`JSON.parse(JSON.stringify(Module.dvWriteStats()))`);
    const writes = (name) => ((after.files[`/data/${name}`] || {}).writes || 0) - ((before.files[`/data/${name}`] || {}).writes || 0);
    const taps = (await snapshot(page)).GameData.TouchNumber;
    check(taps >= 45, `${taps} taps counted`);
    check(writes('DataGame.data') >= seconds * 0.7 && writes('DataGame.data') <= seconds + 2,
      `tapping, the save written back ${writes('DataGame.data')} times in ${seconds.toFixed(1)} s`);
    for (const db of ['statistics.sqlite', 'services.sqlite']) check(writes(db) <= 1, `tapping, ${db} written back ${writes(db)} times`);
    var tapping = `tapping ${seconds.toFixed(1)} s: the save written ${writes('DataGame.data')} times, statistics ${writes('statistics.sqlite')}`;
    await closeBrowser(b);
  }
  // 100 miners hired through a script (the save lands in the store), then the page plays them.
  const served = path.join(webDir, 'webtest');
  fs.mkdirSync(served, { recursive: true });
  const hire = ['frames 2', 'set MaxHiredMiners 1000'];
  for (let i = 0; i < 100; i++) hire.push('set GoldGems 1e300', 'press ButtonContratationMiner');
  fs.writeFileSync(path.join(served, 'miners.script'), [...hire, 'seconds 2', 'quit', ''].join('\n'));
  try {
    const b = await launch(path.join(work, 'profile-writes'));
    const page = await b.newPage();
    await page.emulate(phone);
    await page.navigate(`${server.origin}/index.html?script=webtest/miners.script`);
    const title = await page.waitFor(`document.title === 'done' || document.title.startsWith('failed') ? document.title : ''`, 120000, 'the hiring script');
    check(title === 'done', `hiring script: ${title}`);
    await openGame(page, `${server.origin}/index.html`);
    await sleep(1000);
    const before = await page.eval(`JSON.parse(JSON.stringify(Module.dvWriteStats()))`);
    const savesBefore = (await snapshot(page)).saves;
    const seconds = 20;
    await sleep(seconds * 1000);
    const after = await page.eval(`JSON.parse(JSON.stringify(Module.dvWriteStats()))`);
    const saves = (await snapshot(page)).saves - savesBefore;
    const miners = (await snapshot(page)).GameData.HiredMiners;
    const writes = (name) => ((after.files[`/data/${name}`] || {}).writes || 0) - ((before.files[`/data/${name}`] || {}).writes || 0);
    const perMinute = ((after.bytes - before.bytes) * 60) / seconds;
    check(miners >= 99, `${miners} miners play`);
    // The save changes all the time with 100 miners: at most one write-back a second, and no
    // more than 2 bytes a millisecond of it (its 6 kB every 3 s); the databases at most once a
    // minute; in all within 10 MB an hour.
    const saveBytes = ((after.files['/data/DataGame.data'] || {}).bytes || 0) - ((before.files['/data/DataGame.data'] || {}).bytes || 0);
    check(writes('DataGame.data') >= 2 && writes('DataGame.data') <= seconds + 1, `the save written back ${writes('DataGame.data')} times in ${seconds} s (the game saved ${saves} times)`);
    check(saveBytes <= 2 * (seconds + 3) * 1000, `the save's write-backs took ${saveBytes} bytes in ${seconds} s`);
    for (const db of ['statistics.sqlite', 'services.sqlite']) check(writes(db) <= 1, `${db} written back ${writes(db)} times in ${seconds} s`);
    check(perMinute * 60 <= 10e6, `${Math.round(perMinute * 60 / 1e6 * 10) / 10} MB an hour`);
    await closeBrowser(b);
    return `${tapping}; ${miners} miners, ${seconds} s: the save written ${writes('DataGame.data')} times, statistics ${writes('statistics.sqlite')}, services ${writes('services.sqlite')}; ${Math.round(perMinute / 1000)} kB a minute`;
  } finally {
    fs.rmSync(served, { recursive: true, force: true });
  }
};

// ---- the run ------------------------------------------------------------------------------------

// Seconds a test may take: the shapes open nine screens on each of six shapes.
const budget = { shapes: 600000 };

async function main() {
  const chosen = process.argv.slice(2).length ? process.argv.slice(2) : Object.keys(tests);
  for (const name of chosen) if (!tests[name]) throw new Error(`no test named ${name}`);
  for (const f of [path.join(webDir, 'index.html'), native, saveTool]) {
    if (!fs.existsSync(f)) throw new Error(`${f} is missing (build it first)`);
  }
  fs.mkdirSync(artefacts, { recursive: true });  // any test may keep a screenshot, run alone too
  server = await startServer();
  let passed = 0, failed = 0;
  try {
    for (const name of chosen) {
      const started = Date.now();
      try {
        const note = await withTimeout(tests[name](server), budget[name] || 240000, `test ${name}`);
        passed++;
        console.log(`PASS ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)${note ? `: ${note}` : ''}`);
      } catch (e) {
        failed++;
        console.log(`FAIL ${name} (${((Date.now() - started) / 1000).toFixed(1)} s): ${e.message}`);
      } finally {
        for (const b of browsers) { await b.kill(); browsers.delete(b); }
      }
    }
  } finally {
    server.stop();
    fs.rmSync(work, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  }
  console.log(`${passed} passed, ${failed} failed`);
  return failed === 0 ? 0 : 1;
}

let server = null;
async function stopAll() {
  for (const b of browsers) await b.kill();
  if (server) server.stop();
}
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => stopAll().then(() => process.exit(130)));
main().then((code) => process.exit(code), async (e) => {
  await stopAll();
  console.log(`webtest: ${e.message}`);
  console.log('0 passed, 1 failed');
  process.exit(1);
});
