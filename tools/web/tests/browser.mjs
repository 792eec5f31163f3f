// What the browser tests share: the built site served on 127.0.0.1, Debian's Chromium driven over
// the DevTools protocol with a phone's screen (844x390 at device pixel ratio 2, touch), and reads of
// the running game (its log, its dump, its store).
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../../..');
export const site = process.env.TWOFOLD_WEB_SITE || path.join(repo, 'build/web/site');
export const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

function findChromium() {
  if (process.env.TWOFOLD_CHROMIUM) return process.env.TWOFOLD_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no Chromium on PATH (set TWOFOLD_CHROMIUM)');
}

export async function start() {
  const server = await serve({ root: site });
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
  });
  return {
    base, browser,
    async close() {
      await browser.close();
      await new Promise((r) => server.close(r));
    },
  };
}

// A page of the game with its console collected: `errors` holds error lines and page faults.
export async function open(env, { query = '', context, inputScript, init } = {}) {
  const ctx = context || await env.browser.newContext(phone);
  const page = await ctx.newPage();
  const out = { page, context: ctx, errors: [], lines: [] };
  page.on('console', (m) => {
    out.lines.push(m.text());
    if (m.type() === 'error') out.errors.push(m.text());
  });
  page.on('pageerror', (e) => out.errors.push(`page fault: ${e.message}`));
  if (inputScript !== undefined) await page.addInitScript((s) => { window.twofoldInputScript = s; }, inputScript);
  if (init) await page.addInitScript(init);
  await page.goto(env.base + query);
  return out;
}

export async function firstFrame(page, timeout = 60000) {
  await page.waitForFunction(() => window.twofold && window.twofold.firstFrame > 0, null, { timeout });
}

export async function waitForLine(page, pattern, timeout = 60000) {
  await page.waitForFunction((src) => window.twofold.log.some((l) => new RegExp(src).test(l)), pattern.source, { timeout });
}

export async function dump(page) {
  return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._twofold_dump())));
}

// A tap at a point of the viewport (CSS pixels), as a finger makes it.
export async function tap(page, x, y) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await page.waitForTimeout(80);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// Where an interface object of the dump sits on the page, in CSS pixels: the engine's own layout
// (platform/ui/Canvas.cpp) walked from its canvas down, with each object's local position taken from
// the dump's positions.
export function widgetCenter(d, objectPath, { width = phone.viewport.width, height = phone.viewport.height,
  dpr = phone.deviceScaleFactor } = {}) {
  const byPath = new Map(d.objects.map((o) => [o.path, o]));
  const field = (o, type) => (o.components.find((c) => c.type === type) || {}).fields;
  const parts = objectPath.split('/');
  const W = width * dpr, H = height * dpr;
  let i = 0;
  while (i < parts.length && !field(byPath.get(parts.slice(0, i + 1).join('/')) || { components: [] }, 'Canvas')) i++;
  const canvasObj = byPath.get(parts.slice(0, i + 1).join('/'));
  if (!canvasObj) throw new Error(`no canvas above ${objectPath}`);
  const ref = field(canvasObj, 'Canvas').referenceResolution;
  const s = Math.min(W / ref[0], H / ref[1]);
  let r = { x: 0, y: 0, w: W / s, h: H / s };
  let parentPos = canvasObj.position;
  for (let k = i + 1; k < parts.length; k++) {
    const o = byPath.get(parts.slice(0, k + 1).join('/'));
    if (!o) throw new Error(`no ${parts.slice(0, k + 1).join('/')} in the dump`);
    const lp = [o.position[0] - parentPos[0], o.position[1] - parentPos[1]];
    const wr = field(o, 'WidgetRect');
    if (wr) {
      const x0 = r.x + r.w * wr.anchorMin[0], x1 = r.x + r.w * wr.anchorMax[0];
      const y0 = r.y + r.h * wr.anchorMin[1], y1 = r.y + r.h * wr.anchorMax[1];
      const w = ((x1 - x0) + wr.size[0]) * o.scale[0], h = ((y1 - y0) + wr.size[1]) * o.scale[1];
      const px = x0 + (x1 - x0) * wr.pivot[0] + lp[0], py = y0 + (y1 - y0) * wr.pivot[1] + lp[1];
      r = { x: px - w * wr.pivot[0], y: py - h * wr.pivot[1], w, h };
    } else {
      r = { ...r, x: r.x + lp[0], y: r.y + lp[1] };
    }
    parentPos = o.position;
  }
  return { x: (r.x + r.w / 2) * s / dpr, y: (H - (r.y + r.h / 2) * s) / dpr };
}

export function objectAt(d, suffix) {
  return d.objects.find((o) => o.path === suffix || o.path.endsWith('/' + suffix));
}

// A finger pressed at `from`, moved to `to` and held there for `holdMs`, then lifted.
export async function drag(page, from, to, holdMs) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...from, id: 1 }] });
  for (let k = 1; k <= 8; k++) {
    await page.waitForTimeout(16);
    const p = { x: from.x + (to.x - from.x) * k / 8, y: from.y + (to.y - from.y) * k / 8, id: 1 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [p] });
  }
  await page.waitForTimeout(holdMs);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

export const storePath = '/libsdl/twofold/twofold/preferences.json';
export async function readStore(page) {
  return page.evaluate((p) => {
    try { return Module.FS.readFile(p, { encoding: 'utf8' }); } catch { return null; }
  }, storePath);
}
