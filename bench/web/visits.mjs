// What a phone player's visits cost (scripts/web measure, or on its own for another build):
//   - bytes over the wire of a first visit and of a second one (game files apart), counted by a
//     proxy between the browser and the server;
//   - first paint and first frame of the first visit on a slowed link (1.6 Mbit/s, 150 ms round
//     trips) with the processor slowed 4 times;
//   - first paint alone, five first visits each: in a browser that has already drawn a page (as
//     a phone's browser that is running), with and without the slowed processor, and in a browser
//     that has only just started (its start-up counts then);
//   - the write-back to IndexedDB with 100 miners playing: bytes per hour (every put's bytes).
// node bench/web/visits.mjs FOLDER [plain]
//   FOLDER: a built page; "plain" serves it as `python3 -m http.server` does (no compression,
//   no cache rules), else tools/web/serve.py serves it.
import { spawn } from 'node:child_process';
import { createServer, connect } from 'node:net';
import { rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launch, sleep } from './chrome.mjs';

const folder = resolve(process.argv[2] || 'build/web');
const plain = process.argv[3] === 'plain';
const root = resolve(new URL('../..', import.meta.url).pathname);
const minutes = Number(process.env.DV_MEASURE_WRITE_MINUTES || 1);

const freePort = () => new Promise(ok => { const s = createServer(); s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => ok(port)); }); });
const serverPort = await freePort();
const server = plain
  ? spawn('/usr/bin/python3', ['-m', 'http.server', String(serverPort), '--bind', '127.0.0.1', '--directory', folder], { stdio: 'ignore' })
  : spawn('/usr/bin/python3', [join(root, 'tools/web/serve.py'), folder, String(serverPort)], { stdio: 'ignore' });

// The proxy: bytes from the server to the browser, each answer put to the request before it on
// its connection (HTTP/1.1 without pipelining).
let perPath = new Map();
const proxy = createServer(client => {
  const upstream = connect(serverPort, '127.0.0.1');
  let current = '?';
  client.on('data', chunk => {
    const m = /^(?:GET|HEAD) (\S+)/.exec(chunk.toString('latin1'));
    if (m) current = m[1].split('?')[0];
    upstream.write(chunk);
  });
  upstream.on('data', chunk => { perPath.set(current, (perPath.get(current) || 0) + chunk.length); client.write(chunk); });
  const end = () => { client.destroy(); upstream.destroy(); };
  client.on('error', end); upstream.on('error', end); client.on('close', end); upstream.on('close', end);
});
const proxyPort = await freePort();
await new Promise(ok => proxy.listen(proxyPort, '127.0.0.1', ok));
const origin = `http://127.0.0.1:${proxyPort}`;
for (let i = 0; i < 100; i++) {
  try { const r = await fetch(`${origin}/index.html`, { signal: AbortSignal.timeout(2000) }); await r.arrayBuffer(); if (r.ok) break; } catch { /* not yet */ }
  await sleep(100);
}

const gameFile = p => /deepveins[.\w]*\.(js|wasm|data)$/.test(p);
const tally = () => {
  let all = 0, game = 0;
  for (const [p, n] of perPath) { all += n; if (gameFile(p)) game += n; }
  const out = { bytes: all, gameFileBytes: game, files: Object.fromEntries(perPath) };
  perPath = new Map();
  return out;
};

console.error('visits: the server answers');
const phone = async (page, cpu) => {
  await page.send('Network.enable');
  await page.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  await page.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
  if (cpu > 1) await page.send('Emulation.setCPUThrottlingRate', { rate: cpu });
};
// A browser's first page waits for the browser's own drawing to start (about 0.5 s here even
// for a page of a few bytes); a page drawn before takes that out of what the game's page costs.
const warmUp = async page => { await page.send('Page.navigate', { url: 'data:text/html,<p>ready</p>' }); await sleep(1500); };
const paintExpr = `(() => { const e = performance.getEntriesByName('first-paint')[0] || performance.getEntriesByName('first-contentful-paint')[0]; return e ? e.startTime : null; })()`;
const median = xs => [...xs].sort((x, y) => x - y)[Math.floor(xs.length / 2)];
const firstPaints = {};
for (const [name, cpu, warm] of [['warmBrowser', 1, true], ['warmBrowser4xSlowerCpu', 4, true], ['justStartedBrowser', 1, false]]) {
  const times = [];
  for (let i = 0; i < 5; i++) {
    const c = await launch();
    try {
      if (warm) await warmUp(c.page);
      await phone(c.page, cpu);
      await c.page.send('Page.navigate', { url: `${origin}/index.html` });
      times.push(Math.round(await c.page.waitFor(paintExpr, 60000)));
    } finally {
      await c.close();
    }
  }
  firstPaints[name] = { medianMs: median(times), ms: times };
  console.error(`visits: first paint, ${name}: ${times.join(', ')} ms`);
}

const b = await launch();
const p = b.page;
await warmUp(p);
await phone(p, 4);
const paint = () => p.eval(paintExpr);

perPath = new Map();
console.error('visits: first visit');
await p.send('Page.navigate', { url: `${origin}/index.html` });
const firstFrame = await p.waitFor('window.Module && Module.dvFirstFrameMs', 180000);
const firstPaint = await paint();
await sleep(8000);  // the service worker (where there is one) installs from what came
const first = tally();

await p.send('Page.navigate', { url: 'about:blank' });
await sleep(500);
perPath = new Map();
console.error('visits: second visit');
await p.send('Page.navigate', { url: `${origin}/index.html` });
const secondFrame = await p.waitFor('window.Module && Module.dvFirstFrameMs', 180000);
await sleep(3000);
const second = tally();
await b.close();

// The write-back with 100 miners: hired through a script (the save lands in the store), then
// the page plays and every put into the store is counted.
const hire = ['# 100 miners hired and saved, for the write-back measurement', 'frames 2', 'set MaxHiredMiners 1000'];
for (let i = 0; i < 100; i++) hire.push('set GoldGems 1e300', 'press ButtonContratationMiner');
hire.push('seconds 2', 'quit', '');
const scriptFile = join(folder, 'measure-miners.script');
writeFileSync(scriptFile, hire.join('\n'));
console.error('visits: the write-back with 100 miners');
const w = await launch();
try {
  const q = w.page;
  await q.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  await q.send('Page.addScriptToEvaluateOnNewDocument', { source: `window.dvPutBytes = 0; window.dvPuts = 0;
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      window.dvPuts++;
      if (value && value.contents) window.dvPutBytes += value.contents.byteLength ?? value.contents.length ?? 0;
      return put.call(this, value, key);
    };` });
  await q.send('Page.navigate', { url: `${origin}/index.html?script=measure-miners.script` });
  await q.waitFor('document.title === "done" || document.title.startsWith("failed")', 180000);
  await q.send('Page.navigate', { url: `${origin}/index.html` });
  await q.waitFor('window.Module && Module.dvFirstFrameMs', 60000);
  await sleep(5000);
  const start = await q.eval('({ bytes: window.dvPutBytes, puts: window.dvPuts, t: performance.now() })');
  await sleep(minutes * 60000);
  const end = await q.eval('({ bytes: window.dvPutBytes, puts: window.dvPuts, t: performance.now(), miners: JSON.parse(Module.dvQuery("snapshot")).GameData.HiredMiners, byFile: Module.dvWriteStats ? Module.dvWriteStats().files : null })');
  const hours = (end.t - start.t) / 3600000;
  var writes = { miners: end.miners, seconds: Math.round((end.t - start.t) / 1000), puts: end.puts - start.puts,
                 bytesPerHour: Math.round((end.bytes - start.bytes) / hours), bytesPerMinute: Math.round((end.bytes - start.bytes) / hours / 60),
                 byFileSinceStart: end.byFile };
} finally {
  await w.close();
  rmSync(scriptFile, { force: true });
}

proxy.close();
server.kill();
console.log(JSON.stringify({
  folder, server: plain ? 'python3 -m http.server' : 'tools/web/serve.py',
  firstPaint: firstPaints,
  firstVisit: { bytes: first.bytes, gameFileBytes: first.gameFileBytes, firstPaintMs: firstPaint && Math.round(firstPaint), firstFrameMs: Math.round(firstFrame), files: first.files },
  secondVisit: { bytes: second.bytes, gameFileBytes: second.gameFileBytes, firstFrameMs: Math.round(secondFrame), files: second.files },
  writeBack: writes,
}, null, 2));
process.exit(0);
