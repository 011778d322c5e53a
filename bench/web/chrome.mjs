// Headless Chromium over the DevTools protocol on a pipe (no WebSocket client needed): one
// browser on a private profile, one page session.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const sleep = ms => new Promise(r => setTimeout(r, ms));

export async function launch({ binary = process.env.DV_CHROMIUM || 'chromium', extraArgs = [] } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'dv-chrome-'));
  const args = ['--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profile}`, '--no-first-run',
    '--no-default-browser-check', '--disable-background-networking', '--disable-component-update', '--mute-audio',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const proc = spawn(binary, args, { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
  const out = proc.stdio[3], inp = proc.stdio[4];
  let nextId = 1, buffer = '';
  const pending = new Map(), listeners = [];
  inp.on('data', chunk => {
    buffer += chunk.toString('utf8');
    let cut;
    while ((cut = buffer.indexOf('\0')) >= 0) {
      const msg = JSON.parse(buffer.slice(0, cut));
      buffer = buffer.slice(cut + 1);
      if (msg.id && pending.has(msg.id)) {
        const { resolve, reject } = pending.get(msg.id);
        pending.delete(msg.id);
        msg.error ? reject(new Error(JSON.stringify(msg.error))) : resolve(msg.result);
      } else {
        for (const l of listeners) l(msg);
      }
    }
  });
  const send = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    out.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  });
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  const page = {
    send: (method, params) => send(method, params, sessionId),
    on: fn => listeners.push(m => { if (m.sessionId === sessionId) fn(m); }),
    async eval(expression) {
      const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true }, sessionId);
      if (r.exceptionDetails) throw new Error(JSON.stringify(r.exceptionDetails));
      return r.result.value;
    },
    async waitFor(expression, ms = 30000) {
      const end = Date.now() + ms;
      for (;;) {
        const v = await page.eval(expression).catch(() => undefined);
        if (v) return v;
        if (Date.now() > end) throw new Error('timed out waiting for ' + expression);
        await sleep(50);
      }
    },
  };
  await page.send('Page.enable');
  await page.send('Runtime.enable');
  return {
    page,
    async close() {
      await send('Browser.close').catch(() => {});
      await new Promise(r => { proc.once('exit', r); setTimeout(r, 5000); });
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
