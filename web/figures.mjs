// Figures of the web page, for notes and for comparing builds (not a test):
// the page's size raw and gzipped, without and with its speech, the time
// from loading the page to the title screen, from switching Speak on to
// the first samples and for one more word, the memory of the page's
// renderer process, and the time
// from Enter at the view prompt to the first page of a 100,000-entry list,
// in the browser and in a terminal (tmux) for comparison.
//
// usage: node web/figures.mjs SITE_DIR NATIVE_BIN_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { launchChromium, serveSite } from './headless.mjs';

const [siteDir, binDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!siteDir || !binDir) {
  console.error('usage: node web/figures.mjs SITE_DIR NATIVE_BIN_DIR');
  process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvora-figures-'));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// ---- Size ----
let raw = 0;
let gzipped = 0;
for (const name of ['index.html', 'zelvora2.js', 'zelvora2.wasm', 'key_pad.js', 'fflate.js',
                    'manifest.webmanifest', 'service_worker.js', 'icon-192.png', 'icon-512.png']) {
  const bytes = fs.readFileSync(path.join(siteDir, name));
  const packed = zlib.gzipSync(bytes, { level: 9 }).length;
  console.log(`${name}: ${bytes.length} bytes, ${packed} gzipped`);
  raw += bytes.length;
  gzipped += packed;
}
console.log(`page: ${(raw / 1024).toFixed(0)} KiB, ${(gzipped / 1024).toFixed(0)} KiB gzipped`);
let speechRaw = 0;
let speechGzipped = 0;
for (const name of ['speech.js', 'speech-engine.js']) {
  const bytes = fs.readFileSync(path.join(siteDir, name));
  const packed = zlib.gzipSync(bytes, { level: 9 }).length;
  console.log(`${name}: ${bytes.length} bytes, ${packed} gzipped`);
  speechRaw += bytes.length;
  speechGzipped += packed;
}
console.log(`page with speech: ${((raw + speechRaw) / 1024).toFixed(0)} KiB, ` +
            `${((gzipped + speechGzipped) / 1024).toFixed(0)} KiB gzipped`);

// A list of 100,000 entries like the ones people type.
let big = '';
for (let i = 0; i < 100000; ++i) big += `the kitchen table ${i},\x8f\x96c\x98o\x93 ${i},`;
const bigBytes = Buffer.from(big, 'latin1');

// ---- The browser ----
const { server, origin } = await serveSite(siteDir);
const url = `${origin}/index.html`;

const loads = [];
let browser;
for (let round = 0; round < 5; ++round) {
  browser = await launchChromium(path.join(work, 'profile' + round));
  const page = (await browser.pages())[0] || await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.zelvoraPage &&
                             Module.zelvoraPage.firstDrawAt !== null, { timeout: 20000 });
  loads.push(await page.evaluate(() => Module.zelvoraPage.firstDrawAt));
  if (round < 4) await browser.close();
}
console.log(`load to title (fresh profile, local server): median ${median(loads).toFixed(0)} ms ` +
            `of ${loads.map((t) => t.toFixed(0)).join(' ')}`);

// Speech: from the click on Speak to the first samples of a word the
// program says (the scripts fetched, the engine started, the word
// rendered), then one more word, each in a fresh profile.
const firstSamples = [];
const nextWord = [];
for (let round = 0; round < 3; ++round) {
  const speaking = await launchChromium(path.join(work, 'speech' + round));
  const page = (await speaking.pages())[0] || await speaking.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.zelvoraPage &&
                             Module.zelvoraPage.firstDrawAt !== null, { timeout: 20000 });
  const clicked = await page.evaluate(() => performance.now());
  await page.click('#speak');
  await page.evaluate(() => Module.zelvoraSpeak('здравствуйте'));
  await page.waitForFunction(() => window.ZelvoraSpeech && ZelvoraSpeech.lastPlayed !== null,
                             { timeout: 20000, polling: 5 });
  firstSamples.push(await page.evaluate(() => performance.now()) - clicked);
  nextWord.push(await page.evaluate(async () => {
    const started = performance.now();
    await ZelvoraSpeech.render({ text: 'спасибо' });
    return performance.now() - started;
  }));
  await speaking.close();
}
console.log(`Speak switched on to first samples: median ${median(firstSamples).toFixed(0)} ms ` +
            `of ${firstSamples.map((t) => t.toFixed(0)).join(' ')}; one more word rendered in ` +
            `${median(nextWord).toFixed(1)} ms`);

// The page's renderer is the one with the most private memory (the others
// are the browser's spare and utility renderers); private memory is what
// the browser's task manager shows as its memory footprint.
async function memoryFigures(page, when) {
  const wasm = await page.evaluate(() => HEAPU8.length);
  const renderers = execFileSync('ps', ['-eo', 'pid=,args=']).toString().split('\n')
    .filter((line) => line.includes('--type=renderer') && line.includes(path.join(work, 'profile4')))
    .map((line) => Number(line.trim().split(/\s+/)[0]));
  let largest = { private: 0, resident: 0 };
  for (const pid of renderers) {
    const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const kib = (field) => Number((rollup.match(new RegExp(field + ':\\s+(\\d+)')) || [0, 0])[1]);
    const own = kib('Private_Clean') + kib('Private_Dirty');
    if (own > largest.private) largest = { private: own, resident: kib('Rss') };
  }
  console.log(`memory ${when}: renderer private ${(largest.private / 1024).toFixed(0)} MiB, ` +
              `resident ${(largest.resident / 1024).toFixed(0)} MiB; ` +
              `program (wasm memory) ${(wasm / 1048576).toFixed(0)} MiB`);
}

const page = (await browser.pages())[0];
await memoryFigures(page, 'at the title');
await page.evaluate((bytes) => {
  FS.writeFile('/lists/big.rus', new Uint8Array(bytes));
  return Module.zelvoraStore.sync();
}, Array.from(bigBytes));
for (const key of ['Enter', '2', '4']) {
  await page.keyboard.press(key);
  await sleep(200);
}
await page.keyboard.type('big');
await sleep(200);
const viewMs = await page.evaluate(() => new Promise((resolve) => {
  const pagePart = Module.zelvoraPage;
  const original = pagePart.waitForKey;
  let pressed = null;
  document.getElementById('keys').addEventListener('keydown', () => { pressed = performance.now(); },
                                                   { capture: true, once: true });
  pagePart.waitForKey = (timeout) => {
    if (pressed !== null) {
      pagePart.waitForKey = original;
      resolve(performance.now() - pressed);
    }
    return original(timeout);
  };
  setTimeout(() => document.getElementById('keys').dispatchEvent(
    new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true })), 0);
}));
console.log(`100,000-entry view, Enter to first page, browser: ${viewMs.toFixed(0)} ms`);

await memoryFigures(page, 'with the 100,000-entry list loaded');
await browser.close();
server.close();

// ---- The terminal ----
const lists = path.join(work, 'terminal');
fs.mkdirSync(lists);
fs.writeFileSync(path.join(lists, 'big.rus'), bigBytes);
const tmux = (...a) => execFileSync('tmux', ['-S', path.join(work, 'tmux'), ...a]).toString();
tmux('new-session', '-d', '-x', '80', '-y', '25', '-c', lists,
     `TERM=xterm-256color ${path.join(binDir, 'zelvora2')}; sleep 60`);
const waitFor = async (text) => {
  for (let i = 0; i < 2000; ++i) {
    if (tmux('capture-pane', '-p').includes(text)) return true;
    await sleep(5);
  }
  return false;
};
await waitFor('Press <Enter> to begin');
for (const key of ['Enter', '2', '4']) {
  tmux('send-keys', key);
  await sleep(200);
}
tmux('send-keys', '-l', 'big');
await sleep(200);
const started = performance.now();
tmux('send-keys', 'Enter');
await waitFor('Press <Enter> to see more vocabulary.');
console.log(`100,000-entry view, Enter to first page, terminal: ${(performance.now() - started).toFixed(0)} ms`);
tmux('kill-server');
fs.rmSync(work, { recursive: true, force: true });
