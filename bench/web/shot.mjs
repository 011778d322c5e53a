// The page in a phone-sized viewport with touch, after a few taps on the vein wall:
//   node bench/web/shot.mjs URL OUT.png
import { writeFileSync } from 'node:fs';
import { launch, sleep } from './chrome.mjs';

const [url, out] = process.argv.slice(2);
const b = await launch();
const p = b.page;
await p.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
await p.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
await p.send('Page.navigate', { url });
await p.waitFor('Module.dvFirstFrameMs');
for (let i = 0; i < 6; i++) {
  await p.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 30 + 8 * i, y: 360 + 25 * i }] });
  await sleep(40);
  await p.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await sleep(120);
}
await sleep(200);
const shot = await p.send('Page.captureScreenshot', { format: 'png' });
writeFileSync(out, Buffer.from(shot.data, 'base64'));
const s = JSON.parse(await p.eval('Module.dvQuery("snapshot")'));
console.log(`gold ${s.GameData.GoldGems}, taps ${s.GameData.TouchNumber}`);
await b.close();
