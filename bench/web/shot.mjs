// Screenshot of the page in a phone-sized viewport: node bench/web/shot.mjs URL OUT.png
import { writeFileSync } from 'node:fs';
import { launch, sleep } from './chrome.mjs';

const [url, out] = process.argv.slice(2);
const b = await launch();
const p = b.page;
const logs = [];
p.on(m => { if (m.method === 'Runtime.consoleAPICalled') logs.push(m.params.args.map(a => a.value).join(' ')); });
await p.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
await p.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
await p.send('Page.navigate', { url });
await sleep(4000);
const shot = await p.send('Page.captureScreenshot', { format: 'png' });
writeFileSync(out, Buffer.from(shot.data, 'base64'));
console.log(logs.join('\n'));
console.log('title:', await p.eval('document.title'));
await b.close();
