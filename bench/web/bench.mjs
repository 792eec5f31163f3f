// The browser build's figures, in headless Chromium with a phone's screen (844x390, DPR 2, touch):
//   node bench/web/bench.mjs [--native BINARY] [--rounds N] [--seconds S]
// - the wasm's gzip size (goal: 2.5 MB or less);
// - bytes fetched before the menu's first frame (the browser's own network record);
// - time from navigation to the menu's first frame, and its ratio to the native game's cold start to
//   its first frame in a window (xvfb-run), measured in the same run (medians over the rounds);
// - the frame interval p95 of each land, idle at its start, and the heaviest (goal: 17 ms or less).
// Build first: tools/web/build.sh, and a release build for the native figure (./play builds one).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync, spawnSync } from 'node:child_process';
import * as b from '../../tools/web/tests/browser.mjs';

const args = process.argv.slice(2);
const opt = { native: path.join(b.repo, 'build/release/twofold'), rounds: 5, seconds: 8 };
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--native') opt.native = args[++i];
  else if (args[i] === '--rounds') opt.rounds = Number(args[++i]);
  else if (args[i] === '--seconds') opt.seconds = Number(args[++i]);
}
const median = (v) => [...v].sort((x, y) => x - y)[Math.floor(v.length / 2)];
const p95 = (v) => [...v].sort((x, y) => x - y)[Math.min(v.length - 1, Math.floor(v.length * 0.95))];
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';

const wasm = fs.readFileSync(path.join(b.site, 'twofold.wasm'));
const wasmGzip = zlib.gzipSync(wasm, { level: 9 }).length;
console.log(`wasm: ${mb(wasm.length)}, gzip ${mb(wasmGzip)} (goal 2.5 MB)`);

const env = await b.start();
const fetched = [], toFirstFrame = [];
for (let r = 0; r < opt.rounds; r++) {
  const context = await env.browser.newContext(b.phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  let bytes = 0, counting = true;
  cdp.on('Network.loadingFinished', (e) => { if (counting) bytes += e.encodedDataLength; });
  await page.goto(env.base);
  await b.firstFrame(page);
  counting = false;
  fetched.push(bytes);
  toFirstFrame.push(await page.evaluate(() => window.twofold.firstFrame));
  await context.close();
}
console.log(`fetched before the menu's first frame: ${mb(median(fetched))}`);
const webStart = median(toFirstFrame);

let nativeStart = null;
if (fs.existsSync(opt.native)) {
  const runs = [];
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'twofold-bench-'));
  const stats = path.join(data, 'stats.json');
  const xvfb = spawnSync('sh', ['-c', 'command -v xvfb-run']).status === 0;
  for (let r = 0; r < opt.rounds; r++) {
    fs.rmSync(stats, { force: true });
    const cmd = [opt.native, '--quiet', '--frames', '1', '--data-dir', path.join(data, 'd'), '--stats', stats];
    if (!xvfb) cmd.splice(1, 0, '--headless');
    const start = Number(process.hrtime.bigint()) / 1e9;  // the monotonic clock the game's stats use
    execFileSync(xvfb ? 'xvfb-run' : cmd[0], xvfb ? ['-a', ...cmd] : cmd.slice(1), { stdio: 'ignore' });
    const shown = JSON.parse(fs.readFileSync(stats, 'utf8')).firstFrameShownAt;
    runs.push((shown - start) * 1000);
  }
  fs.rmSync(data, { recursive: true, force: true });
  nativeStart = median(runs);
  console.log(`native cold start to the first frame${xvfb ? ' (window, xvfb-run)' : ' (headless)'}: ${nativeStart.toFixed(0)} ms`);
}
console.log(`navigation to the menu's first frame: ${webStart.toFixed(0)} ms` +
  (nativeStart ? `, ${(webStart / nativeStart).toFixed(2)}x the native cold start` : ' (no native build for the ratio)'));

const lands = ['Level 1', 'Level 2 Good', 'Level 3 Good', 'Level 4 Good', 'Level 5 Good', 'Level 6 Good', 'Level 6 Evil'];
let heaviest = null;
for (const land of lands) {
  const g = await b.open(env, { query: `?scene=${encodeURIComponent(land)}` });
  await b.firstFrame(g.page);
  await g.page.waitForTimeout(1000);  // past the load's first frames
  const from = await g.page.evaluate(() => window.twofold.frames.length);
  await g.page.waitForTimeout(opt.seconds * 1000);
  const t = await g.page.evaluate((n) => window.twofold.frames.slice(n), from);
  await g.context.close();
  const gaps = t.slice(1).map((x, i) => x - t[i]);
  const v = p95(gaps);
  console.log(`  ${land}: frame interval p95 ${v.toFixed(1)} ms, median ${median(gaps).toFixed(1)} ms over ${gaps.length} frames`);
  if (!heaviest || v > heaviest.v) heaviest = { land, v };
}
console.log(`heaviest land: ${heaviest.land}, frame interval p95 ${heaviest.v.toFixed(1)} ms (goal 17 ms)`);
await env.close();
