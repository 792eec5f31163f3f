// Every scene of both build lists loads in the browser with no error line, and the 14 languages
// draw their menu and their tutorial's first lines with no missing glyph.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import * as b from './browser.mjs';

let env;
before(async () => { env = await b.start(); });
after(async () => { await env.close(); });

const list = (name) => JSON.parse(fs.readFileSync(path.join(b.repo, 'content/scenes', name), 'utf8')).map((e) => e.name);
const languages = Object.keys(JSON.parse(fs.readFileSync(path.join(b.repo, 'content/data.json'), 'utf8')));

async function visit(query, seconds) {
  const g = await b.open(env, { query });
  await b.firstFrame(g.page);
  await g.page.waitForTimeout(seconds * 1000);
  const lines = g.lines;
  const errors = g.errors;
  await g.context.close();
  return { lines, errors };
}

test('every scene of both build lists loads with no error', async () => {
  const scenes = [...list('build.json'), ...list('extras.json')];
  const failed = [];
  for (const scene of scenes) {
    const r = await visit(`?scene=${encodeURIComponent(scene)}`, 1.5);
    if (!r.lines.some((l) => l.includes(`Scene "${scene}" loaded`))) failed.push(`${scene}: not loaded`);
    for (const e of r.errors) failed.push(`${scene}: ${e}`);
  }
  assert.deepEqual(failed, [], `${scenes.length} scenes`);
});

test('the 14 languages render with no missing glyph', async () => {
  assert.equal(languages.length, 14);
  const failed = [];
  for (const code of languages) {
    for (const query of [`?language=${code}`, `?scene=Tutorial&language=${code}`]) {
      const r = await visit(query, 3);
      for (const l of r.lines.filter((l) => /No glyph|No font found/.test(l))) failed.push(`${query}: ${l}`);
      for (const e of r.errors) failed.push(`${query}: ${e}`);
    }
  }
  assert.deepEqual(failed, []);
});
