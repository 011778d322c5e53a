// Speed and size of the page against the native build, in one run (scripts/web measure):
//   - GameFrame/100 of bench_minefloor: native program and the same program in the page
//   - the first frame after navigation (medians of fresh browser profiles)
//   - the bytes the page loads
//   - the page's frame work (game and drawing) with 100 miners restored from its own store
// node bench/web/measure.mjs ROOT   (ROOT: the repository; builds must exist)
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { readFileSync, statSync, writeFileSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import { launch, sleep } from './chrome.mjs';

const root = process.argv[2] || '.';
const runs = Number(process.env.DV_MEASURE_RUNS || 5);
const median = xs => { const s = [...xs].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };

// A static server over build/ (the page and the benchmark page).
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.script': 'text/plain' };
const served = join(root, 'build');
const server = createServer((req, res) => {
  const path = normalize(join(served, decodeURIComponent(new URL(req.url, 'http://x').pathname)));
  try {
    if (!path.startsWith(served) || !statSync(path).isFile()) throw new Error();
    res.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    res.end(readFileSync(path));
  } catch {
    res.writeHead(404);
    res.end();
  }
}).listen(0, '127.0.0.1');
await new Promise(r => server.once('listening', r));
const base = `http://127.0.0.1:${server.address().port}`;

const frameFilter = '^GameFrame/100/';
const benchArgs = [`--benchmark_filter=${frameFilter}`, `--benchmark_repetitions=${runs}`, '--benchmark_format=json'];
function medianOf(json) {
  const times = json.benchmarks.filter(b => b.run_type === 'iteration').map(b => b.real_time);
  return { median: median(times), unit: json.benchmarks[0].time_unit, runs: times.length };
}

// Native first, then the page, then the native again: the machine is shared, so both sides
// bracket each other.
const nativeRun = () => medianOf(JSON.parse(execFileSync(join(root, 'build/release/bench_minefloor'), benchArgs, { encoding: 'utf8' })));
const native1 = nativeRun();
let b = await launch();
await b.page.send('Page.navigate', { url: `${base}/web-build/bench-page/bench.html?args=${encodeURIComponent(benchArgs.join(','))}` });
await b.page.waitFor('document.title === "done" || document.title.startsWith("failed")', 600000);
const pageOut = await b.page.eval('document.getElementById("out").textContent');
await b.close();
const page = medianOf(JSON.parse(pageOut.slice(pageOut.indexOf('{'))));
const native2 = nativeRun();
const nativeMedian = median([native1.median, native2.median]);

// First frame and download size: one browser, already running as a player's would be; each
// navigation starts from an empty cache and an empty store.
const firstFrames = [];
let bytes = 0;
const files = new Map();
b = await launch();
{
  const p = b.page;
  await p.send('Network.enable');
  await p.send('Network.setCacheDisabled', { cacheDisabled: true });
  const urls = new Map();
  p.on(m => {
    if (m.method === 'Network.requestWillBeSent') urls.set(m.params.requestId, m.params.request.url);
    if (m.method === 'Network.loadingFinished') files.set(urls.get(m.params.requestId), m.params.encodedDataLength);
  });
  await p.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  for (let i = 0; i < runs; i++) {
    await p.send('Page.navigate', { url: 'about:blank' });
    await p.send('Storage.clearDataForOrigin', { origin: base, storageTypes: 'all' });
    await sleep(1000);
    await p.send('Page.navigate', { url: `${base}/web/index.html` });
    firstFrames.push(await p.waitFor('Module.dvFirstFrameMs', 30000));
    await sleep(500);
  }
}
await b.close();
for (const [url, n] of files) if (url && url.startsWith(base)) bytes += n;

// The page's own frames with 100 miners: hire them through a script (the save lands in the
// browser's store), then play the page and read its frame work times.
const hire = ['# 100 miners hired and saved, for the frame measurement', 'frames 2', 'set MaxHiredMiners 1000'];
for (let i = 0; i < 101; i++) hire.push('set GoldGems 1e300', 'press ButtonContratationMiner');
hire.push('seconds 2', 'quit', '');
writeFileSync(join(served, 'bench-miners.script'), hire.join('\n'));
b = await launch();
let p = b.page;
await p.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
await p.send('Page.navigate', { url: `${base}/web/index.html?script=../bench-miners.script` });
await p.waitFor('document.title === "done" || document.title.startsWith("failed")', 120000);
const scriptTitle = await p.eval('document.title');
await p.send('Page.navigate', { url: `${base}/web/index.html` });
await p.waitFor('Module.dvFirstFrameMs', 30000);
await sleep(3000);
await p.eval('Module.dvFrameWorkMs.length = 0');
await sleep(5000);
const work = await p.eval('Module.dvFrameWorkMs.slice()');
const miners = JSON.parse(await p.eval('Module.dvQuery("snapshot")')).GameData.HiredMiners;
await b.close();
server.close();

const result = {
  frame100: { native_us: nativeMedian, native_runs: [native1.median, native2.median], page_us: page.median, unit: page.unit, ratio: page.median / nativeMedian },
  firstFrameMs: { median: median(firstFrames), runs: firstFrames },
  downloadBytes: bytes,
  files: Object.fromEntries([...files].filter(([u]) => u && u.startsWith(base)).map(([u, n]) => [u.slice(base.length), n])),
  pageFrameWorkMs: { miners, script: scriptTitle, median: median(work), frames: work.length, p90: [...work].sort((a, c) => a - c)[Math.floor(work.length * 0.9)] },
};
console.log(JSON.stringify(result, null, 2));
