// The trainer's web page in headless Chromium. A scripted session goes
// through the title, the menus, making a list with Russian typed both
// through the phonetic keys and on a Russian keyboard layout, a test with
// typed answers and its results; at every step the canvas must show, pixel
// for pixel, what the headless presenter draws for the same keys
// (screen_picture). Then: the list survives a reload and a restart of the
// browser with the same profile; the sample lists are copied only into a
// new folder and never over a list of the user's; uploads and downloads
// (transfers.mjs) give back the same bytes, and nothing is replaced without
// asking; a store that the browser refuses is a failure on the trainer's
// screen; a program waiting for a key does not wake up; quitting says so on
// the page.
//
// usage: node session.mjs SITE_DIR NATIVE_BIN_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  SEED, bytesOf, check, differingPixels, expectScreen, finish, firstDrawn, folderFiles, keysOf,
  launch, readList, reference, same, sleep, sourceDir, startTests,
} from './harness.mjs';
import { checkTransfers } from './transfers.mjs';

const { work, origin, siteDir, binDir } = await startTests('session.mjs');

// ---- The browser --------------------------------------------------------

const downloads = path.join(work, 'downloads');
fs.mkdirSync(downloads);

const launchDesktop = () => launch('profile', { defaultViewport: { width: 1400, height: 1100 } });

// Opens the page and waits until the program has drawn its first screen.
async function open(browser, query = '?seed=' + SEED) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => check(false, 'no error on the page', error.message));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.goto(origin + '/index.html' + query);
  await firstDrawn(page);
  return { page, cdp };
}

// Keys on the physical keyboard; a letter typed on a Russian layout is a
// keydown whose key is the letter.
async function send({ page, cdp }, script) {
  for (const { named, character } of keysOf(script)) {
    if (named) {
      await page.keyboard.press(named);
    } else if (/^[\x20-\x7e]$/.test(character)) {
      await page.keyboard.type(character);
    } else {
      for (const type of ['keyDown', 'keyUp']) {
        await cdp.send('Input.dispatchKeyEvent', { type, key: character, text: character });
      }
    }
  }
}

// ---- The session --------------------------------------------------------

// Each step's keys end at a wait for a key, so no key is typed ahead into
// work that polls the keyboard (as a list's loading does).
const steps = [
  ['title', ''], ['main menu', '{Enter}'], ['file menu', '2'], ['name prompt', '1'],
  ['listing of the lists', '{F1}'], ['name prompt again', '{Esc}'],
  ['name typed', 'mydom'], ['name confirmation', '{Enter}'], ['entry screen', '{Enter}'],
  ['English typed', 'house{Enter}'], ['Russian by phonetic keys', 'dom'],
  ['pair confirmation', '{Enter}'], ['second entry', '{Enter}'], ['second English', 'cat{Enter}'],
  ['Russian on a Russian layout', 'кот'], ['second confirmation', '{Enter}'],
  ['third entry', '{Enter}'], ['third pair', 'table{Enter}'], ['third Russian', 'stol'],
  ['third confirmation', '{Enter}'], ['fourth entry', '{Enter}'], ['fourth pair', 'sugar{Enter}'],
  ['fourth Russian', 'сахар'], ['fourth confirmation', '{Enter}'], ['fifth entry', '{Enter}'],
  ['list finished', '{Esc}'], ['back at the main menu', '{Esc}'], ['testing styles', '1'],
  ['test file prompt', '1'], ['test file named', 'mydom{Enter}'], ['answer kinds', '2'],
  ['first question', '1'],
  ['first answer', 'house{Enter}'], ['second question', '{Enter}'],
  ['second answer', 'house{Enter}'], ['third question', '{Enter}'],
  ['third answer', 'house{Enter}'], ['fourth question', '{Enter}'],
  ['fourth answer', 'house{Enter}'], ['all translated', '{Enter}'],
  ['directions', '{Esc}'], ['testing menu', '{Esc}'], ['results', '2'],
];
const madeList = 'house,\x86o\x94,cat,\x91o\x98,table,c\x98o\x93,sugar,caxap,';

let browser = await launchDesktop();
let tab = await open(browser);
check(await tab.page.evaluate(() => document.activeElement.id === 'keys'),
      'the page takes the keyboard on load');
const loadToTitleMs = await tab.page.evaluate(() => Module.zelvoraPage.firstDrawAt);

// The instructions, the launcher's first choice, can be read on the page
// line by line as the launcher's viewer shows them (the document is plain
// ASCII with CR LF line ends and no tabs).
const docLines = fs.readFileSync(path.join(sourceDir, 'data/zelvora2.doc'), 'latin1')
  .replace(/(\r\n|\r|\n)$/, '').split(/\r\n|\r|\n/);
const shownLines = (await tab.page.$eval('#instructions-text', (e) => e.textContent)).split('\n');
const firstOther = docLines.findIndex((line, n) => shownLines[n] !== line);
check(docLines.length > 100 && shownLines.length === docLines.length && firstOther < 0,
      'the instructions are on the page line by line',
      shownLines.length + ' lines shown of ' + docLines.length + '; first that differs: ' +
      JSON.stringify(shownLines[firstOther]) + ' for ' + JSON.stringify(docLines[firstOther]));

// The browser's own shortcuts are left to it; the program's keys are not.
const taken = await tab.page.evaluate(() => {
  const presses = [['w', true], ['t', true], ['F12', false], ['Backspace', false], ['F1', false],
                   ['Tab', false], ['Backspace', true]];
  const before = Module.zelvoraPage.queue.length;
  const result = presses.map(([key, ctrlKey]) => {
    const event = new KeyboardEvent('keydown', { key, ctrlKey, bubbles: true, cancelable: true });
    document.getElementById('keys').dispatchEvent(event);
    return event.defaultPrevented;
  });
  Module.zelvoraPage.queue.length = before;
  return result.join(' ');
});
check(taken === 'false false false true true true true',
      'Ctrl+W, Ctrl+T and F12 stay the browser\'s; Backspace, F1, Tab are the program\'s', taken);

// Without the keyboard the page says how to give it back.
await tab.page.evaluate(() => document.getElementById('keys').blur());
check(await tab.page.$eval('#hint', (e) => !e.hidden), 'a hint shows when the page loses the keyboard');
await tab.page.mouse.click(700, 400);
check(await tab.page.evaluate(() => document.activeElement.id === 'keys' &&
                              document.getElementById('hint').hidden),
      'a click on the screen gives the keyboard back');

// The canvas is shown at a whole scale, every frame pixel a sharp square.
const shown = await tab.page.evaluate(() => {
  const r = document.getElementById('screen').getBoundingClientRect();
  return { width: r.width, height: r.height, x: r.x, y: r.y };
});
check(shown.width === 1280 && shown.height === 960, 'the frame is 640 x 480 at scale 2',
      shown.width + ' x ' + shown.height);

// The screens hand each Russian they show to be heard to the Speak switch
// (off here, so it says nothing): every pair confirmed, and each question
// asked in Russian with its right or wrong screen.
await tab.page.evaluate(() => {
  window.zelvoraSaid = [];
  const original = Module.zelvoraSpeak;
  Module.zelvoraSpeak = (text, phonemes) => {
    window.zelvoraSaid.push(text);
    return original && original(text, phonemes);
  };
});

let keys = '';
for (const [label, step] of steps) {
  await send(tab, step);
  keys += step;
  await expectScreen(tab.page, reference(keys), label + ': canvas equals the headless picture');
  if (label === 'title') {
    const shot = await tab.page.screenshot({ clip: shown, encoding: 'base64' });
    const sharp = await tab.page.evaluate(async (b64) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const scratch = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      scratch.drawImage(bitmap, 0, 0);
      const seen = scratch.getImageData(0, 0, bitmap.width, bitmap.height).data;
      const frame = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
      let differing = 0;
      for (let y = 0; y < bitmap.height; ++y) {
        for (let x = 0; x < bitmap.width; ++x) {
          const s = (y * bitmap.width + x) * 4;
          const f = ((y >> 1) * 640 + (x >> 1)) * 4;
          if (seen[s] !== frame[f] || seen[s + 1] !== frame[f + 1] || seen[s + 2] !== frame[f + 2]) ++differing;
        }
      }
      return differing;
    }, shot);
    check(sharp === 0, 'the page shows each frame pixel as a sharp 2 x 2 square', sharp + ' pixels differ');
  }
  if (label === 'entry screen') {
    // The trainer has the new list open: an upload must not replace it.
    const upload = path.join(work, 'mydom.rus');
    fs.writeFileSync(upload, 'other,list,');
    await (await tab.page.$('#upload')).uploadFile(upload);
    await tab.page.waitForFunction(() => document.getElementById('status').textContent !== '');
    const said = await tab.page.$eval('#status', (e) => e.textContent);
    check(/working on/.test(said), 'an upload over the list being made is refused', said);
    await tab.page.$eval('#status', (e) => { e.textContent = ''; });
    await tab.page.focus('#keys');
  }
}
check(same(await readList(tab.page, 'mydom.rus'), bytesOf(madeList)), 'the list made holds the four pairs');
{
  const said = await tab.page.evaluate(() => window.zelvoraSaid);
  const words = ['дом', 'кот', 'стол', 'сахар'];
  const questions = said.slice(4).filter((word, i) => i % 2 === 0);
  const feedback = said.slice(4).filter((word, i) => i % 2 === 1);
  check(same(said.slice(0, 4), words) && said.length === 12 && same(questions, feedback) &&
        same([...questions].sort(), [...words].sort()),
        'the pairs confirmed, the Russian questions and their feedback go to the Speak switch',
        said.join(' '));
}
check(same(await readList(tab.page, 'mydom.rus'),
           Array.from(fs.readFileSync(path.join(work, 'reference', 'mydom.rus')))),
      'the list is byte for byte the one the native trainer makes');

// Waiting for a key at a menu (no cursor) never wakes the program; at a
// prompt the cursor's blink does, four times a second.
async function wakesIn(page, ms) {
  return page.evaluate(async (ms) => {
    const pagePart = Module.zelvoraPage;
    const original = pagePart.waitForKey;
    let calls = 0;
    pagePart.waitForKey = (timeout) => { ++calls; return original(timeout); };
    await new Promise((resolve) => setTimeout(resolve, ms));
    pagePart.waitForKey = original;
    return calls;
  }, ms);
}
await send(tab, '{Enter}');
check(await differingPixels(tab.page, reference(keys + '{Enter}')) === 0, 'back at the testing menu');
const menuWakes = await wakesIn(tab.page, 1500);
check(menuWakes === 0, 'a menu waiting for a key does not wake the program', menuWakes + ' wakes');

// ---- The memory of answers ----------------------------------------------

// The test's answers went into the history in the lists' folder; the
// progress and review pages show what the native trainer shows for the
// same folder and history.
async function folderCopy(page, name) {
  const files = await folderFiles(page);
  const dir = path.join(work, name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(path.join(dir, 'history'), { recursive: true });
  for (const [entry, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, entry), Buffer.from(bytes));
  return dir;
}
const ownHistory = Object.keys(await folderFiles(tab.page)).filter((name) => name.startsWith('history/'));
check(ownHistory.length === 1 && (await readList(tab.page, ownHistory[0])).length > 0 &&
      await readList(tab.page, 'zelvora.his') === null,
      'the answers are in the page\'s own device file', ownHistory.join(' '));
for (const run of ['progress', 'review']) {
  const dir = await folderCopy(tab.page, run + '-folder');
  const png = path.join(work, run + '.png');
  execFileSync(path.join(binDir, 'screen_picture'), [png, '--dir', dir, '--seed', String(SEED), '--' + run]);
  const other = await browser.newPage();
  await tab.page.close();
  await other.goto(origin + '/index.html?' + run + '&seed=' + SEED);
  await other.waitForFunction(() => Module.zelvoraPage.firstDrawAt !== null && !Module.zelvoraPage.keysHeld, { timeout: 20000 });
  await expectScreen(other, fs.readFileSync(png).toString('base64'),
                     'index.html?' + run + ' shows what zelvora2 --' + run + ' shows');
  const cdp = await other.createCDPSession();
  tab = { page: other, cdp };
}
await tab.page.goto(origin + '/index.html?seed=' + SEED);
await tab.page.waitForFunction(() => Module.zelvoraPage.firstDrawAt !== null && !Module.zelvoraPage.keysHeld);

// ---- Lasting lists ------------------------------------------------------

await tab.page.reload();
await tab.page.waitForFunction(() => Module.zelvoraPage.firstDrawAt !== null && !Module.zelvoraPage.keysHeld);
check(same(await readList(tab.page, 'mydom.rus'), bytesOf(madeList)), 'the list survives a reload');
await browser.close();
browser = await launchDesktop();
tab = await open(browser);
check(same(await readList(tab.page, 'mydom.rus'), bytesOf(madeList)),
      'the list survives a restart of the browser');
// A second page of Zelvora waits until the first one is closed, so that it
// never stores its copy of the folder over the first one's.
{
  const second = await browser.newPage();
  await second.goto(origin + '/index.html?seed=' + SEED);
  await sleep(1000);
  const waiting = await second.evaluate(() => !document.getElementById('elsewhere').hidden &&
                                        Module.zelvoraPage.keysHeld);
  check(waiting, 'a second page waits while the first is open');
  // Its program shows the title meanwhile, but a key typed there waits
  // until the page has the folder.
  const screenText = () => second.$eval('#screen-text', (e) => e.textContent);
  await second.focus('#keys');
  await second.keyboard.press('Enter');
  await sleep(300);
  check((await screenText()).includes('Press <Enter> to begin.'),
        'the waiting page keeps its title while a key waits', await screenText());
  await tab.page.close();
  const started = await second.waitForFunction(
    () => Module.zelvoraPage.firstDrawAt !== null && !Module.zelvoraPage.keysHeld,
    { timeout: 10000 }).then(() => true, () => false);
  check(started && await second.$eval('#elsewhere', (e) => e.hidden),
        'the second page starts once the first is closed');
  const menu = await second.waitForFunction(
    () => document.getElementById('screen-text').textContent.includes('<1> test yourself?'),
    { timeout: 10000 }).then(() => true, () => false);
  check(menu, 'and then takes the key that waited', await screenText());
  const cdp = await second.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  tab = { page: second, cdp };
}
const blinkWakes = await (async () => {
  await send(tab, '21');
  await differingPixels(tab.page, reference('{Enter}21'));
  return wakesIn(tab.page, 1500);
})();
check(blinkWakes >= 3 && blinkWakes <= 8, 'a prompt wakes only for the blink of its cursor',
      blinkWakes + ' wakes in 1.5 s');

// The page also works opened straight from the disk, where it may not
// fetch its program (it loads it as a script).
{
  const local = await browser.newPage();
  await local.goto('file://' + path.join(siteDir, 'index.html'));
  const drawn = await firstDrawn(local).then(() => true, () => false);
  check(drawn && await differingPixels(local, reference('')) === 0,
        'opened from the disk, the page shows the title screen');
  await local.close();
}

// Samples come only into a folder that never had them, never over a list.
const syncPage = (page) => page.evaluate(() => Module.zelvoraStore.sync());
await tab.page.evaluate(() => FS.unlink('/lists/verbs.rus'));
await syncPage(tab.page);
await tab.page.reload();
await tab.page.waitForFunction(() => Module.zelvoraPage.firstDrawAt !== null && !Module.zelvoraPage.keysHeld);
check(await readList(tab.page, 'verbs.rus') === null, 'a deleted sample list stays deleted');
await tab.page.evaluate(() => {
  FS.unlink('/lists/.zelvora-samples');
  FS.writeFile('/lists/FOOD.RUS', 'my,own,');
  FS.unlink('/lists/food.rus');
});
await syncPage(tab.page);
await tab.page.reload();
await tab.page.waitForFunction(() => Module.zelvoraPage.firstDrawAt !== null && !Module.zelvoraPage.keysHeld);
check(same(await readList(tab.page, 'FOOD.RUS'), bytesOf('my,own,')) &&
      await readList(tab.page, 'food.rus') === null,
      'a sample is not copied over a list of the same name in another case');
check(await readList(tab.page, 'verbs.rus') !== null, 'a folder without the mark gets the missing samples');

// ---- Upload and download ------------------------------------------------

await checkTransfers({ page: tab.page, work, downloads, binDir, ownHistory });

// ---- A store that the browser refuses -----------------------------------

// The browser runs out of quota (or fails otherwise) as a pair is written:
// the trainer says so, and the pair is neither in the folder nor stored.
async function refuseStores(page, name) {
  await page.evaluate((name) => {
    window.realPut = window.realPut || IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function () { throw new DOMException('refused', name); };
  }, name);
}
const allowStores = (page) => page.evaluate(() => { IDBObjectStore.prototype.put = window.realPut; });

await tab.page.reload();
await tab.page.waitForFunction(() => Module.zelvoraPage.firstDrawAt !== null && !Module.zelvoraPage.keysHeld);
const toEntry = '{Enter}21full{Enter}{Enter}';
for (const step of ['{Enter}', '2', '1', 'full{Enter}', '{Enter}']) {
  await send(tab, step);
  await sleep(100);
}
check(await differingPixels(tab.page, reference(toEntry)) === 0, 'at the entry screen of a new list');
await refuseStores(tab.page, 'QuotaExceededError');
await send(tab, 'one{Enter}');
await send(tab, 'odin');
await sleep(200);
await send(tab, '{Enter}');
await sleep(200);
await send(tab, '{Enter}');
const refusalSaid = await tab.page.waitForFunction(
  () => /did not store/.test(document.getElementById('storage').textContent), { timeout: 10000 })
  .then(() => true, () => false);
await sleep(500);
const nextEntry = reference(toEntry + 'one{Enter}odin{Enter}{Enter}');
check(refusalSaid && await differingPixels(tab.page, nextEntry, 1000) > 0,
      'a refused store does not go on as if stored');
const fullScreen = await tab.page.evaluate(() => Array.from(
  document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data.slice(0, 640 * 480 * 4)).join(','));
check(same(await readList(tab.page, 'full.rus'), []), 'the refused pair is cut back from the list');
check(/did not store/.test(await tab.page.$eval('#storage', (e) => e.textContent)),
      'the page says that the browser did not store the change');
await allowStores(tab.page);
await tab.page.reload();
await tab.page.waitForFunction(() => Module.zelvoraPage.firstDrawAt !== null && !Module.zelvoraPage.keysHeld);
const stored = await readList(tab.page, 'full.rus');
check(stored === null || stored.length === 0, 'the refused pair was not stored');

// A failure other than the quota is another message (a device error).
for (const step of ['{Enter}', '2', '1', 'other{Enter}', '{Enter}']) {
  await send(tab, step);
  await sleep(100);
}
await refuseStores(tab.page, 'UnknownError');
await send(tab, 'one{Enter}');
await send(tab, 'odin');
await sleep(200);
await send(tab, '{Enter}');
await sleep(200);
await send(tab, '{Enter}');
await tab.page.waitForFunction(
  () => /did not store/.test(document.getElementById('storage').textContent), { timeout: 10000 })
  .catch(() => {});
await sleep(500);
const otherScreen = await tab.page.evaluate(() => Array.from(
  document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data).join(','));
check(otherScreen !== fullScreen, 'a failed store other than the quota is not reported as a full disk');
await allowStores(tab.page);

// ---- The end ------------------------------------------------------------

await tab.page.reload();
await tab.page.waitForFunction(() => Module.zelvoraPage.firstDrawAt !== null && !Module.zelvoraPage.keysHeld);
await send(tab, '{Enter}');
await sleep(100);
await send(tab, '{Esc}');
await tab.page.waitForFunction(() => Module.zelvoraPage.endedWith !== null, { timeout: 5000 })
  .catch(() => {});
const ended = await tab.page.evaluate(() => ({
  with: Module.zelvoraPage.endedWith, shown: !document.getElementById('ended').hidden }));
check(ended.with && ended.with.status === 0 && ended.shown, 'quitting ends the program and says so',
      JSON.stringify(ended));

const memory = await tab.cdp.send('Performance.enable').then(() => tab.cdp.send('Performance.getMetrics'));
const heap = memory.metrics.find((m) => m.name === 'JSHeapUsedSize');
console.log('load to title: ' + loadToTitleMs.toFixed(0) + ' ms; JS heap used: ' +
            (heap ? (heap.value / 1048576).toFixed(1) + ' MiB' : '?'));

await browser.close();
await finish('desktop page');
