'use strict';
// Headless Chromium driven through the DevTools protocol: one browser process on a private
// profile folder, pages attached as flat sessions, every wait bounded.
const { spawn } = require('child_process');
const WebSocket = require('ws');

function withTimeout(promise, ms, what) {
  let timer;
  return Promise.race([
    promise.finally(() => clearTimeout(timer)),
    new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms: ${what}`)), ms); }),
  ]);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class Browser {
  /// Starts Chromium on `profile` (a folder of its own) and connects to it.
  static async launch(profile, { binary = process.env.DV_CHROMIUM || 'chromium', timeout = 30000 } = {}) {
    const args = [
      '--headless=new', '--remote-debugging-port=0', `--user-data-dir=${profile}`,
      '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--lang=en-US', '--mute-audio',
      // Frames keep coming in a hidden headless window; WebGL through the software rasteriser.
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
      'about:blank',
    ];
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    const proc = spawn(binary, args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });  // its own process group
    let log = '';
    const endpoint = await withTimeout(new Promise((resolve, reject) => {
      proc.stderr.on('data', (chunk) => {
        log += chunk.toString();
        const m = log.match(/DevTools listening on (ws:\/\/\S+)/);
        if (m) resolve(m[1]);
      });
      proc.on('exit', (code) => reject(new Error(`chromium exited (${code}) before it listened:\n${log.slice(-2000)}`)));
      proc.on('error', reject);
    }), timeout, 'chromium start');
    const browser = new Browser(proc, endpoint);
    await browser.connect(timeout);
    return browser;
  }

  constructor(proc, endpoint) {
    this.proc = proc;
    this.endpoint = endpoint;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.exited = new Promise((resolve) => proc.on('exit', resolve));
  }

  async connect(timeout) {
    this.ws = new WebSocket(this.endpoint, { perMessageDeflate: false, maxPayload: 1 << 30 });
    await withTimeout(new Promise((resolve, reject) => { this.ws.once('open', resolve); this.ws.once('error', reject); }),
      timeout, 'DevTools connection');
    this.ws.on('message', (data) => {
      const msg = JSON.parse(data.toString());
      if (msg.id !== undefined) {
        const p = this.pending.get(msg.id);
        if (!p) return;
        this.pending.delete(msg.id);
        if (msg.error) p.reject(new Error(`${p.method}: ${msg.error.message}`));
        else p.resolve(msg.result);
      } else {
        for (const l of this.listeners) l(msg);
      }
    });
    this.ws.on('close', () => {
      for (const p of this.pending.values()) p.reject(new Error(`${p.method}: connection closed`));
      this.pending.clear();
    });
  }

  send(method, params = {}, sessionId = undefined, timeout = 30000) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    const reply = new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
    this.ws.send(JSON.stringify(msg));
    return withTimeout(reply, timeout, method);
  }

  /// A new tab with its own session.
  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId, targetId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    return page;
  }

  /// Closes the browser as a person would (IndexedDB written out), else kills it.
  async close(timeout = 15000) {
    if (this.proc.exitCode !== null || this.proc.signalCode !== null) return;
    try {
      await this.send('Browser.close', {}, undefined, timeout);
    } catch (_) { /* the connection may close before the reply */ }
    try {
      await withTimeout(this.exited, timeout, 'chromium exit');
    } catch (_) {
      await this.kill();
    }
  }

  /// Ends the browser at once (after a failure); resolves when it has gone.
  kill() {
    if (this.proc.exitCode === null && this.proc.signalCode === null) {
      try { process.kill(-this.proc.pid, 'SIGKILL'); } catch (_) { this.proc.kill('SIGKILL'); }
    }
    return withTimeout(this.exited, 10000, 'chromium exit').catch(() => {});
  }
}

class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.console = [];
    browser.listeners.push((msg) => {
      if (msg.sessionId !== sessionId) return;
      if (msg.method === 'Runtime.consoleAPICalled') {
        this.console.push(msg.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
      } else if (msg.method === 'Runtime.exceptionThrown') {
        const d = msg.params.exceptionDetails;
        this.console.push(`exception: ${d.exception?.description ?? d.text}`);
      }
    });
  }

  send(method, params = {}, timeout) { return this.browser.send(method, params, this.sessionId, timeout); }

  /// The value of a JavaScript expression (awaited when it is a promise).
  async eval(expression, timeout = 30000) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true }, timeout);
    if (r.exceptionDetails) throw new Error(`page: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  }

  /// Polls `expression` until it gives a truthy value; returns that value.
  async waitFor(expression, timeout, what) {
    const end = Date.now() + timeout;
    for (;;) {
      let v;
      try { v = await this.eval(expression, 10000); } catch (_) { v = undefined; }  // mid-navigation
      if (v) return v;
      if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
      await sleep(100);
    }
  }

  /// A phone (touch screen, mobile) or a desktop window of width x height CSS pixels.
  async emulate({ width, height, scale = 1, mobile = false }) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: mobile, maxTouchPoints: mobile ? 5 : 1 });
    await this.send('Emulation.setEmitTouchEventsForMouse', { enabled: false });
  }

  async navigate(url, timeout = 30000) {
    const loaded = new Promise((resolve) => {
      const l = (msg) => {
        if (msg.sessionId === this.sessionId && msg.method === 'Page.loadEventFired') {
          this.browser.listeners.splice(this.browser.listeners.indexOf(l), 1);
          resolve();
        }
      };
      this.browser.listeners.push(l);
    });
    const r = await this.send('Page.navigate', { url });
    if (r.errorText) throw new Error(`navigate ${url}: ${r.errorText}`);
    await withTimeout(loaded, timeout, `load of ${url}`);
  }

  /// PNG bytes of the viewport.
  async screenshot(timeout = 30000) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' }, timeout);
    return Buffer.from(data, 'base64');
  }

  /// Fingers that go down together at the points [[x, y], ...] (CSS pixels) and lift again.
  async touch(points, holdMs = 50) {
    const touchPoints = points.map(([x, y], i) => ({ x, y, id: i, radiusX: 4, radiusY: 4, force: 1 }));
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
    await sleep(holdMs);
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  /// A left click at (x, y): the pointer moves there first, as a real mouse does.
  async click(x, y, holdMs = 50) {
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y, button: 'none' });
    await sleep(30);
    await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
    await sleep(holdMs);
    await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
  }
}

module.exports = { Browser, Page, withTimeout, sleep };
