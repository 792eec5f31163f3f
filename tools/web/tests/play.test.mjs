// The browser build played as on a phone: the menu, a tap on New Game, the on-screen joystick, the
// tutorial's bot script to "Level 1", and the save kept across a reload.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import * as b from './browser.mjs';

let env;
before(async () => { env = await b.start(); });
after(async () => { await env.close(); });

const shots = path.join(b.repo, 'build/web/test-shots');
fs.mkdirSync(shots, { recursive: true });

test('the main menu shows on a phone screen', async () => {
  const g = await b.open(env);
  await b.firstFrame(g.page);
  const d = await b.dump(g.page);
  assert.equal(d.scene, 'Main Menu');
  const size = await g.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(size, [1688, 780], 'the canvas has the device pixels of the viewport');
  await g.page.waitForTimeout(500);
  await g.page.screenshot({ path: path.join(shots, 'menu.png') });
  assert.deepEqual(g.errors, []);
  await g.context.close();
});

test('a tap on New Game starts the tutorial, with sound once touched', async () => {
  const g = await b.open(env);
  await b.firstFrame(g.page);
  // Headless Chromium lets audio start by itself; a phone's browser holds it until a gesture, as
  // here once the context is suspended: the tap must bring it back.
  await g.page.evaluate(() => Promise.all(Object.values(AL.contexts).map((c) => c.audioCtx.suspend())));
  assert.equal(await g.page.evaluate(() => Module.twofoldAudioState()), 'suspended');
  const at = b.widgetCenter(await b.dump(g.page), 'Canvas/Buttons/New Game Button');
  await b.tap(g.page, at.x, at.y);
  await b.waitForLine(g.page, /Scene "Tutorial" loaded/, 30000);
  await g.page.waitForFunction(() => Module.twofoldAudioState() === 'running', null, { timeout: 5000 });
  // A hidden tab is silent, and the sound comes back with it.
  const hide = (hidden) => g.page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await hide(true);
  await g.page.waitForFunction(() => Module.twofoldAudioState() === 'suspended', null, { timeout: 5000 });
  await hide(false);
  await g.page.waitForFunction(() => Module.twofoldAudioState() === 'running', null, { timeout: 5000 });
  assert.deepEqual(g.errors, []);
  await g.context.close();
});

test('dragging the on-screen joystick walks the hero', async () => {
  const g = await b.open(env, { query: '?scene=Sandbox' });
  await b.firstFrame(g.page);
  let d = await b.dump(g.page);
  const stick = b.widgetCenter(d, b.objectAt(d, 'Controls/Joystick').path);
  // The first finger shows the on-screen controls; the drag then holds the stick to the right.
  await b.tap(g.page, stick.x, stick.y);
  // Past the scene's fade-in, counted in game time (a loaded machine plays slower than the clock).
  await g.page.waitForFunction(() => JSON.parse(Module.UTF8ToString(Module._twofold_dump())).time.time > 2.5, null,
    { timeout: 30000, polling: 500 });
  const startX = b.objectAt(await b.dump(g.page), 'Player').position[0];
  await b.drag(g.page, stick, { x: stick.x + 45, y: stick.y }, 2000);
  d = await b.dump(g.page);
  const walked = b.objectAt(d, 'Player').position[0] - startX;
  await g.page.screenshot({ path: path.join(shots, 'joystick.png') });
  assert.ok(walked > 1.5, `the hero walked ${walked.toFixed(2)} units to the right`);
  assert.deepEqual(g.errors, []);
  await g.context.close();
});

// The bot's script was recorded on the desktop, frame for frame at 1/60 s; the browser replays it
// at the same steps (frame-time), but its maths library rounds a few functions differently, and a
// fight in the third quest ends otherwise (seen: equal dumps at frame 1795, the hero lost by 2154).
test('the tutorial bot script reaches Level 1', { todo: 'the desktop-recorded fight diverges in the browser' }, async () => {
  const script = fs.readFileSync(path.join(b.repo, 'tests/fixtures/input/tutorial_run.json'), 'utf8');
  const g = await b.open(env, { query: '?scene=Tutorial&language=en&frame-time=0.016666668', inputScript: script });
  await b.firstFrame(g.page);
  await b.waitForLine(g.page, /Scene "Level 1" loaded/, 75000);  // the script ends at 48 s of play
  assert.deepEqual(g.errors, []);
  await g.context.close();
});

test('a reload keeps the save, and closing the page while it saves never leaves half a store', async () => {
  const context = await env.browser.newContext(b.phone);
  const g = await b.open(env, { context });
  await b.firstFrame(g.page);
  const at = b.widgetCenter(await b.dump(g.page), 'Canvas/Buttons/New Game Button');
  await b.tap(g.page, at.x, at.y);
  await b.waitForLine(g.page, /Scene "Tutorial" loaded/, 30000);
  // The new game's store reached IndexedDB (the put landed) before the page goes.
  await g.page.waitForFunction(() => Module.twofoldStore.landed > 0, null, { timeout: 10000 });
  const saved = await b.readStore(g.page);
  assert.ok(saved && JSON.parse(saved).version === 1, 'a store was written');
  await g.page.close();
  const again = await b.open(env, { context });
  await b.firstFrame(again.page);
  assert.equal(await b.readStore(again.page), saved, 'the same store after the reload');
  await again.page.close();

  // New games started and the page closed at once, at a different moment each time.
  for (let round = 0; round < 6; round++) {
    const p = await b.open(env, { context });
    await b.firstFrame(p.page);
    await b.tap(p.page, at.x, at.y);
    await p.page.waitForTimeout(round * 40);
    await p.page.close();
    const check = await b.open(env, { context });
    await b.firstFrame(check.page);
    const text = await b.readStore(check.page);
    assert.ok(text, `round ${round}: the store is there`);
    const doc = JSON.parse(text);
    assert.equal(doc.version, 1, `round ${round}: a whole store`);
    assert.ok(!check.lines.some((l) => /unusable|cannot be read/.test(l)), `round ${round}: the game read it`);
    assert.deepEqual(check.errors, []);
    await check.page.close();
  }
  await context.close();
});

test('a browser that refuses storage plays on and says progress will not be kept', async () => {
  const g = await b.open(env, {
    init: () => {
      const refuse = () => { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); };
      Object.defineProperty(window.indexedDB, 'open', { value: refuse, configurable: true });
    },
  });
  await b.firstFrame(g.page);
  const notice = await g.page.locator('#notice').textContent();
  assert.match(notice, /progress will not be kept/);
  assert.ok(await g.page.locator('#notice').isVisible());
  const at = b.widgetCenter(await b.dump(g.page), 'Canvas/Buttons/New Game Button');
  await b.tap(g.page, at.x, at.y);
  await b.waitForLine(g.page, /Scene "Tutorial" loaded/, 30000);
  assert.deepEqual(g.errors, []);
  await g.context.close();
});

test('held upright the game shows a card and pauses; sideways it goes on', async () => {
  const g = await b.open(env);
  await b.firstFrame(g.page);
  const frames = () => g.page.evaluate(() => window.twofold.frames.length);
  await g.page.setViewportSize({ width: 390, height: 844 });
  await g.page.waitForTimeout(300);
  assert.ok(await g.page.locator('#turn').isVisible(), 'the card shows');
  const held = await frames();
  await g.page.waitForTimeout(600);
  assert.equal(await frames(), held, 'no frames while upright');
  await g.page.setViewportSize({ width: 844, height: 390 });
  await g.page.waitForTimeout(600);
  assert.ok(!(await g.page.locator('#turn').isVisible()), 'the card goes');
  assert.ok(await frames() > held, 'frames again');
  assert.deepEqual(g.errors, []);
  await g.context.close();
});

test('the page names its manifest, whose icons and settings let a phone install the game', async () => {
  const g = await b.open(env);
  await b.firstFrame(g.page);
  const href = await g.page.locator('link[rel=manifest]').getAttribute('href');
  const res = await g.page.request.get(new URL(href, env.base).href);
  assert.equal(res.status(), 200);
  const m = await res.json();
  assert.equal(m.name, 'Twofold');
  assert.equal(m.orientation, 'landscape');
  assert.equal(m.display, 'fullscreen');
  assert.ok(m.theme_color);
  assert.ok(m.icons.some((i) => i.sizes === '512x512'));
  for (const icon of m.icons) {
    const r = await g.page.request.get(new URL(icon.src, env.base).href);
    assert.equal(r.status(), 200, icon.src);
    assert.equal(r.headers()['content-type'], 'image/png');
  }
  await g.context.close();
});
