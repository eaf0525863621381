// What the page's browser tests share: their checks and count, the site's
// server and headless Chromium (web/headless.mjs), keys written as
// screen_picture takes them, the headless presenter's picture after those
// keys, and the comparison of the page's canvas with that picture.
//
// A test calls startTests(SITE_DIR, NATIVE_BIN_DIR) first and finish() last.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium, serveSite } from '../../web/headless.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '../..');
export const SEED = 7;
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
export const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
export const bytesOf = (text) => Array.from(Buffer.from(text, 'latin1'));

export const t = { work: null, binDir: null, siteDir: null, server: null, origin: null };
let passed = 0;
let failed = 0;

export function check(ok, label, detail) {
  if (ok) {
    passed += 1;
  } else {
    failed += 1;
    console.log('FAIL: ' + label + (detail !== undefined ? ': ' + detail : ''));
  }
  return ok;
}

export async function startTests(name) {
  const [siteDir, binDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
  if (!siteDir || !binDir) {
    console.error(`usage: node ${name} SITE_DIR NATIVE_BIN_DIR`);
    process.exit(2);
  }
  Object.assign(t, { siteDir, binDir, work: fs.mkdtempSync(path.join(os.tmpdir(), 'zelvora-browser-')) });
  Object.assign(t, await serveSite(siteDir));
  return t;
}

export async function finish(label) {
  t.server.closeAllConnections();
  t.server.close();
  fs.rmSync(t.work, { recursive: true, force: true });
  console.log(`${label}: ${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

export function launch(profileName, options = {}) {
  return launchChromium(path.join(t.work, profileName), options);
}

// Resolves when the program on `page` has drawn its first screen and takes
// keys (the lists' folder is in).
export const firstDrawn = (page, timeout = 20000) =>
  page.waitForFunction(() => window.Module && Module.zelvoraPage &&
                       Module.zelvoraPage.firstDrawAt !== null && !Module.zelvoraPage.keysHeld, { timeout });

// The page's layout shift while it loads (the sum of the shifts the browser
// reports, as Lighthouse's cumulative layout shift sums them), from the
// start of the navigation to a moment after the first screen.
export async function layoutShiftOfLoad(page, url) {
  await page.evaluateOnNewDocument(() => {
    window.layoutShift = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.layoutShift += entry.value;
    }).observe({ type: 'layout-shift', buffered: true });
  });
  await page.goto(url);
  await firstDrawn(page);
  await sleep(1500);
  return page.evaluate(() => window.layoutShift);
}

// ---- Keys, as screen_picture writes them ---------------------------------

export const namedKeys = {
  Enter: 'Enter', Esc: 'Escape', Tab: 'Tab', Backspace: 'Backspace', Home: 'Home',
  Up: 'ArrowUp', PgUp: 'PageUp', Left: 'ArrowLeft', Right: 'ArrowRight', End: 'End',
  Down: 'ArrowDown', PgDn: 'PageDown', Ins: 'Insert', Del: 'Delete',
};
for (let n = 1; n <= 10; ++n) namedKeys['F' + n] = 'F' + n;

// The keys of a screen_picture script one by one: {name} for a named key
// (its DOM key value), '{{' for '{', and every other character as itself.
export function* keysOf(script) {
  for (let at = 0; at < script.length;) {
    if (script[at] === '{' && script[at + 1] !== '{') {
      const end = script.indexOf('}', at);
      yield { named: namedKeys[script.slice(at + 1, end)] };
      at = end + 1;
      continue;
    }
    const character = String.fromCodePoint(script.codePointAt(at));
    at += script[at] === '{' ? 2 : character.length;
    yield { character };
  }
}

// Types a screen_picture script on the keyboard, each key once the trainer
// waits for a key again, so that none is typed ahead into work that polls
// the keyboard (as a list's loading does).
export async function typeKeys(page, script) {
  const idle = () => page.waitForFunction(() => Module.zelvoraPage.queue.length === 0 &&
                                          Module.zelvoraPage.wake !== null, { timeout: 10000 })
    .catch(async (error) => {
      const ended = await page.evaluate(() => Module.zelvoraPage.endedWith);
      throw new Error('the trainer does not wait for a key' + (ended ? ' (it ended)' : '') + ': ' + error.message);
    });
  for (const { named, character } of keysOf(script)) {
    await idle();
    if (named) await page.keyboard.press(named); else await page.keyboard.type(character);
  }
  await idle();
}

// ---- Taps on a touch screen ------------------------------------------------

// Opens the page on `page` (a touch screen) at `query` and waits for its
// first screen and its key pad.
export async function openWithPad(page, query) {
  await page.goto(t.origin + '/index.html' + query);
  await firstDrawn(page);
  await page.waitForSelector('#pad .pad-key');
}

// Taps on `page`: on an element (once the browser has painted what the
// program last showed, scrolled into view), and a screen_picture script on
// the key pad, a named key as itself, a character on its key, with Shift
// first where the character is shifted.
export function tapsOn(page) {
  const painted = () => page.evaluate(() => new Promise((resolve) =>
    requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const padKey = (key) => `#pad [data-key="${key.replace(/["\\]/g, '\\$&')}"]`;
  async function tapElement(selector) {
    await painted();
    await page.waitForSelector(selector, { timeout: 5000 });
    const box = await page.$eval(selector, (e) => {
      e.scrollIntoView({ block: 'nearest' });
      return e.getBoundingClientRect().toJSON();
    });
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  }
  async function tapKeys(script) {
    for (const { named, character } of keysOf(script)) {
      const key = named || character;
      if (!await page.$(padKey(key))) await tapElement(padKey('Shift'));
      await tapElement(padKey(key));
    }
  }
  return { padKey, tapElement, tapKeys };
}

// ---- Pictures -----------------------------------------------------------

const samples = fs.readdirSync(path.join(sourceDir, 'data'))
  .filter((name) => name.endsWith('.rus') && name !== 'blank1.rus');

// A folder as the page's lists' folder starts: the sample lists.
export function newListsFolder(name) {
  const dir = path.join(t.work, name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir);
  for (const sample of samples) fs.copyFileSync(path.join(sourceDir, 'data', sample), path.join(dir, sample));
  return dir;
}

// The headless presenter's picture after `keys` (with `args` before them,
// and lists' folder `dir`: a new one unless given), as base64 PNG.
let pictures = 0;
export function reference(keys, { dir = newListsFolder('reference'), args = [] } = {}) {
  const png = path.join(t.work, 'reference-' + (++pictures) + '.png');
  execFileSync(path.join(t.binDir, 'screen_picture'),
               [png, '--dir', dir, '--seed', String(SEED), ...args, '--keys', keys]);
  return fs.readFileSync(png).toString('base64');
}

// The number of pixels in which the canvas, sampled back from its 4:3 frame
// to 640 x 350 as the window's test does, differs from `png`; polls until
// none differ or `timeoutMs` passes (the cursor blinks).
export function differingPixels(page, png, timeoutMs = 10000) {
  return page.evaluate(async (b64, timeoutMs) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const scratch = new OffscreenCanvas(640, 350).getContext('2d');
    scratch.drawImage(bitmap, 0, 0);
    const expected = scratch.getImageData(0, 0, 640, 350).data;
    const canvas = document.getElementById('screen').getContext('2d');
    const deadline = performance.now() + timeoutMs;
    for (;;) {
      const frame = canvas.getImageData(0, 0, 640, 480).data;
      let differing = 0;
      for (let y = 0; y < 350; ++y) {
        const row = Math.floor((y + 0.5) * 480 / 350);
        for (let x = 0; x < 640; ++x) {
          const e = (y * 640 + x) * 4;
          const f = (row * 640 + x) * 4;
          if (frame[f] !== expected[e] || frame[f + 1] !== expected[e + 1] ||
              frame[f + 2] !== expected[e + 2]) {
            ++differing;
          }
        }
      }
      if (differing === 0 || performance.now() > deadline) return differing;
      await new Promise((resolve) => setTimeout(resolve, 40));
    }
  }, png, timeoutMs);
}

// Keeps the canvas and the expected picture of a screen that differs, for
// looking at them.
let kept = null;
async function keepPictures(page, png, label) {
  kept = kept || fs.mkdtempSync(path.join(os.tmpdir(), 'zelvora-browser-pictures-'));
  const stem = path.join(kept, label.replace(/[^A-Za-z0-9]+/g, '-'));
  fs.writeFileSync(stem + '.expected.png', Buffer.from(png, 'base64'));
  const canvas = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
  fs.writeFileSync(stem + '.canvas-640x480.png', Buffer.from(canvas.split(',')[1], 'base64'));
  console.log('  pictures in ' + kept);
}

export async function expectScreen(page, png, label) {
  const differing = await differingPixels(page, png);
  if (!check(differing === 0, label, differing + ' pixels differ')) await keepPictures(page, png, label);
  return differing === 0;
}

export const readList = (page, name) => page.evaluate((name) => {
  const p = '/lists/' + name;
  return FS.analyzePath(p).exists ? Array.from(FS.readFile(p)) : null;
}, name);

// The folder's files and its device history files, by their names in it.
export const folderFiles = (page) => page.evaluate(() => {
  const all = {};
  for (const folder of ['', 'history/']) {
    if (!FS.analyzePath('/lists/' + folder).exists) continue;
    for (const entry of FS.readdir('/lists/' + folder)) {
      const p = '/lists/' + folder + entry;
      if (FS.isFile(FS.stat(p).mode) && (folder === '' || /^[0-9a-f]{16}\.his$/.test(entry))) {
        all[folder + entry] = Array.from(FS.readFile(p));
      }
    }
  }
  return all;
});
