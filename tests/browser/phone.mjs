// The page on a phone, in headless Chromium emulating one (390 x 844, touch,
// a coarse pointer): the key pad shows, the screen fits above it at 4:3
// without the page scrolling, and a whole session runs by taps alone (the
// title, a new list with Russian typed on the pad, a typed-answer test and
// its results), every screen the headless presenter's picture for the same
// keys. A tap gives exactly the key press the physical keyboard gives, once
// however long it is held; the Russian fields label the pad with what each
// key types there. The same in landscape, and typing through the phone's own
// keyboard (the hidden field's input), and the switch that turns the pad
// off and on.
//
// usage: node phone.mjs SITE_DIR NATIVE_BIN_DIR
import fs from 'node:fs';
import path from 'node:path';
import {
  SEED, check, expectScreen, finish, launch, layoutShiftOfLoad, newListsFolder, openWithPad, readList,
  reference, same, sleep, startTests, tapsOn,
} from './harness.mjs';

const t = await startTests('phone.mjs');
const PORTRAIT = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const LANDSCAPE = { ...PORTRAIT, width: 844, height: 390 };
const SMALL_LANDSCAPE = { ...PORTRAIT, width: 640, height: 360 };

const browser = await launch('profile', { defaultViewport: PORTRAIT });
const page = await browser.newPage();
page.on('pageerror', (error) => check(false, 'no error on the page', error.message));
const cdp = await page.createCDPSession();

const open = (query = '') => openWithPad(page, '?seed=' + SEED + query);

// ---- Taps -----------------------------------------------------------------

const taps = tapsOn(page);
const padKey = taps.padKey;
const tapElement = taps.tapElement;
const tapKeys = taps.tapKeys;

// What the page queues for the program while `act` runs (the program does
// not get it).
async function pressesDuring(act) {
  await page.evaluate(() => {
    window.recorded = [];
    window.realPush = Module.zelvoraPage.push;
    Module.zelvoraPage.push = (press) => window.recorded.push(press);
  });
  await act();
  return page.evaluate(() => {
    Module.zelvoraPage.push = window.realPush;
    return window.recorded;
  });
}

// ---- The page on a phone --------------------------------------------------

// Nothing moves while the page loads (the key pad and the lines filled in
// later have their room from the start).
{
  const shift = await layoutShiftOfLoad(page, t.origin + '/index.html?seed=' + SEED);
  check(shift < 0.01, 'nothing moves while the page loads on a phone', shift);
}
await open();
// Where everything is: the page must not scroll, every control of the page
// must be at least 44 x 44 CSS pixels and every key of the pad 24 x 24, all
// of them inside the view.
async function layout() {
  const view = page.viewport();
  return page.evaluate((width, height) => {
    const box = (element) => element.getBoundingClientRect().toJSON();
    // (A phone shows a page wider than its view zoomed out: the view's own
    // size is what counts.)
    const inView = (b) => b.left >= 0 && b.top >= 0 && b.right <= width + 0.5 && b.bottom <= height + 0.5;
    const shownBoxes = (selector) => Array.from(document.querySelectorAll(selector))
      .filter((e) => e.getClientRects().length > 0).map(box);
    const controls = shownBoxes('#bar button');
    const keys = shownBoxes('#pad .pad-key');
    return {
      pad: document.documentElement.classList.contains('with-pad'),
      textView: document.documentElement.classList.contains('text-view'),
      scrolls: document.documentElement.scrollHeight > height || document.documentElement.scrollWidth > width ||
               innerWidth !== width,
      text: box(document.getElementById('screen-text')), padBox: box(document.getElementById('pad')),
      controlsFit: controls.length >= 2 && controls.every((b) => b.width >= 44 && b.height >= 44 && inView(b)),
      keysFit: keys.length >= 50 && keys.every((b) => b.width >= 24 && b.height >= 24 && inView(b)),
      touchAction: getComputedStyle(document.body).touchAction,
    };
  }, view.width, view.height);
}
function checkLayout(shown, label, placed) {
  check(shown.pad, label + ': the key pad shows on a touch screen');
  check(shown.textView, label + ': the screen shows as text');
  check(!shown.scrolls, label + ': the page does not scroll', JSON.stringify(shown));
  check(placed(shown.text, shown.padBox), label + ': the screen and the pad are placed for the view',
        JSON.stringify({ text: shown.text, pad: shown.padBox }));
  check(shown.controlsFit, label + ': the page\'s buttons are 44 x 44 or more, on the view');
  check(shown.keysFit, label + ': every key of the pad is 24 x 24 or more, on the view');
  check(shown.touchAction === 'manipulation', label + ': a double tap does not zoom', shown.touchAction);
}
checkLayout(await layout(), 'portrait', (text, pad) =>
  text.width >= 370 && text.bottom <= pad.top && pad.bottom <= 844);

// The exact picture is one tap away: 4:3, sharp, above the pad.
await tapElement('#view-switch');
{
  const picture = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return { box: canvas.getBoundingClientRect().toJSON(), rendering: getComputedStyle(canvas).imageRendering,
             pad: document.getElementById('pad').getBoundingClientRect().toJSON() };
  });
  check(Math.abs(picture.box.width / picture.box.height - 4 / 3) < 0.01 && picture.box.width >= 380 &&
        picture.box.bottom <= picture.pad.top && ['pixelated', 'crisp-edges'].includes(picture.rendering),
        'the Picture switch shows the screen\'s exact picture, 4:3 and sharp, above the pad',
        JSON.stringify(picture));
}
await tapElement('#view-switch');

// Each tap gives the key press of the physical key, once however long it
// is held.
const table = [['{Esc}', 'Escape'], ['{F1}', 'F1'], ['{F2}', 'F2'], ['{Backspace}', 'Backspace'], ['{Enter}', 'Enter'],
               ['a', 'a'], ['A', 'Shift+A'], ['1', '1'], ['!', 'Shift+!'], [' ', ' '], ['\'', '\'']];
for (const [key, physical] of table) {
  const tapped = await pressesDuring(() => tapKeys(key));
  await page.focus('#keys');
  const typed = await pressesDuring(async () => {
    if (physical.startsWith('Shift+')) await page.keyboard.type(physical.slice(6));
    else await page.keyboard.press(physical);
  });
  check(same(tapped, typed) && tapped.length === 1, `a tap on ${JSON.stringify(key)} is the physical key`,
        JSON.stringify({ tapped, typed }));
}
{
  const box = await page.$eval(padKey('x'), (e) => e.getBoundingClientRect().toJSON());
  const held = await pressesDuring(async () => {
    await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
    await sleep(1500);
    await page.touchscreen.touchEnd();
  });
  check(held.length === 1, 'a key held down gives one press', JSON.stringify(held));
}

// ---- A whole session by taps ------------------------------------------------

const steps = [
  ['title', ''], ['main menu', '{Enter}'], ['file menu', '2'], ['name prompt', '1'],
  ['listing of the lists', '{F1}'], ['name prompt again', '{Esc}'], ['name typed', 'mydom'],
  ['name confirmation', '{Enter}'], ['entry screen', '{Enter}'], ['English typed', 'house{Enter}'],
  ['Russian on the pad', 'dom'], ['pair confirmation', '{Enter}'], ['second entry', '{Enter}'],
  ['second English', 'cat{Enter}'], ['a capital by Shift', 'Kot'], ['second confirmation', '{Enter}'],
  ['third entry', '{Enter}'], ['third English', 'big table{Enter}'], ['signs and letters', 'bolxwoj stol!'],
  ['a letter erased', '{Backspace}'], ['third confirmation', '{Enter}'], ['fourth entry', '{Enter}'],
  ['fourth English', 'sugar{Enter}'], ['fourth Russian', 'saxar'], ['fourth confirmation', '{Enter}'],
  ['fifth entry', '{Enter}'], ['list finished', '{Esc}'], ['back at the main menu', '{Esc}'],
  ['testing styles', '1'], ['test file prompt', '1'], ['test file named', 'mydom{Enter}'],
  ['answer kinds', '2'], ['first question', '1'], ['first answer', 'house{Enter}'],
  ['second question', '{Enter}'], ['second answer', 'cat{Enter}'], ['third question', '{Enter}'],
  ['third answer', 'big table{Enter}'], ['fourth question', '{Enter}'], ['fourth answer', 'sugar{Enter}'],
  ['all translated', '{Enter}'], ['directions', '{Esc}'], ['testing menu', '{Esc}'], ['results', '2'],
];
let keys = '';
for (const [label, step] of steps) {
  await tapKeys(step);
  keys += step;
  const ok = await expectScreen(page, reference(keys), 'by taps, ' + label);
  if (label === 'English typed') {
    // The Russian field labels the pad as the trainer's legend does.
    const labels = async () => page.evaluate(() => {
      const text = (key) => document.querySelector(`#pad [data-key="${key}"] .russian`).textContent;
      return document.getElementById('pad').classList.contains('russian')
        ? ['d', '`', 'q', 'w'].map(text).join('') : 'no legend';
    });
    check(await labels() === 'дэяш', 'in a Russian field the pad shows the Russian letters', await labels());
    await tapElement(padKey('Shift'));
    const shifted = await page.evaluate(() => document.querySelector('#pad [data-key="D"] .russian').textContent);
    await tapElement(padKey('Shift'));
    check(shifted === 'Д', 'with Shift the pad shows the capitals', shifted);
  }
  if (label === 'pair confirmation') {
    check(await page.$eval('#pad', (e) => !e.classList.contains('russian')),
          'out of the Russian field the pad shows no Russian letters');
  }
  if (!ok) break;
}
check(same(await readList(page, 'mydom.rus'),
           Array.from(fs.readFileSync(path.join(t.work, 'reference', 'mydom.rus')))),
      'the list typed on the pad is the one the native trainer makes from the same keys');

// ---- Landscape --------------------------------------------------------------

for (const view of [LANDSCAPE, SMALL_LANDSCAPE]) {
  await page.setViewport(view);
  await open();
  checkLayout(await layout(), `landscape ${view.width} x ${view.height}`,
              (text, pad) => text.right <= pad.left && text.height >= view.height - 16);
}
await page.setViewport(LANDSCAPE);
await open();
{
  // The folder now holds the list made above.
  const dir = newListsFolder('landscape');
  fs.copyFileSync(path.join(t.work, 'reference', 'mydom.rus'), path.join(dir, 'mydom.rus'));
  let landscapeKeys = '';
  let ok = true;
  for (const step of ['', '{Enter}', '2', '1', '{F1}', '{Esc}', 'abc']) {
    await tapKeys(step);
    landscapeKeys += step;
    ok = ok && await expectScreen(page, reference(landscapeKeys, { dir }),
                                  'landscape, by taps, after ' + landscapeKeys);
  }
}

// ---- The phone's own keyboard -----------------------------------------------

// Its keydown says only 229; what it types comes as the hidden field's
// input, Cyrillic as on a Russian layout; its Backspace deletes in the field.
await page.setViewport(PORTRAIT);
await open();
await tapElement(padKey('soft-keyboard'));
check(await page.evaluate(() => document.activeElement.id === 'keys' &&
                          document.activeElement.inputMode === 'text'),
      'the abc key brings up the phone\'s keyboard');
async function softType(text) {
  for (const character of text) {
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', windowsVirtualKeyCode: 229, key: 'Unidentified' });
    if (character === '\b') {
      await page.evaluate(() => document.execCommand('delete'));
    } else {
      await cdp.send('Input.insertText', { text: character });
    }
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', windowsVirtualKeyCode: 229, key: 'Unidentified' });
  }
}
{
  const dir = 'soft';
  let softKeys = '';
  let ok = true;
  for (const [typed, script] of [['\n', '{Enter}'], ['21', '21'], ['soft\n', 'soft{Enter}'],
                                 ['\n', '{Enter}'], ['house\n', 'house{Enter}'],
                                 ['домм\b', 'домм{Backspace}'], ['\n', '{Enter}']]) {
    await softType(typed);
    softKeys += script;
    ok = ok && await expectScreen(page, reference(softKeys), 'through the phone\'s keyboard, after ' + softKeys);
  }
  check(ok && same(await readList(page, 'soft.rus'),
                   Array.from(fs.readFileSync(path.join(t.work, 'reference', 'soft.rus')))),
        'a pair typed through the phone\'s keyboard is stored as on a Russian layout', dir);
}

// ---- The page's menu and the instructions --------------------------------

// Behind "Menu": every control 44 x 44 or more, the storage line whole;
// Back closes the menu, and the instructions, which wrap to the phone's
// width, close with Back too (and from their top, which stays in view).
for (const view of [PORTRAIT, SMALL_LANDSCAPE]) {
  await page.setViewport(view);
  await open();
  const label = `${view.width} x ${view.height}`;
  await tapElement('#menu-button');
  const menu = await page.evaluate(() => {
    const shown = Array.from(document.querySelectorAll('#page-menu button, #page-menu select, #page-menu a, ' +
                                                       '#page-menu summary, #page-menu input'))
      .filter((e) => e.getClientRects().length > 0);
    const small = shown.map((e) => [e.id || e.textContent.trim(), e.getBoundingClientRect().toJSON()])
      .filter(([, b]) => b.width < 44 || b.height < 44);
    const storage = document.getElementById('storage');
    const box = storage.getBoundingClientRect();
    return { count: shown.length, small, storageWhole: storage.scrollHeight <= storage.clientHeight + 1 &&
             storage.scrollWidth <= storage.clientWidth + 1 && box.right <= innerWidth && box.left >= 0 };
  });
  check(menu.count >= 9 && menu.small.length === 0, `${label}: every control of the menu is 44 x 44 or more`,
        JSON.stringify(menu));
  check(menu.storageWhole, `${label}: the storage line is whole in the menu`);
  await tapElement('#instructions summary');
  const opened = await page.evaluate(() => {
    const pre = document.getElementById('instructions-text');
    return document.getElementById('instructions').open && pre.scrollWidth <= pre.clientWidth + 1;
  });
  check(opened, `${label}: the instructions open at the phone's width`);
  await page.evaluate(() => document.getElementById('instructions').scrollTo(0, 3000));
  const summaryInView = await page.$eval('#instructions summary', (e) => {
    const b = e.getBoundingClientRect();
    return b.top >= 0 && b.bottom <= innerHeight && b.height >= 44;
  });
  check(summaryInView, `${label}: scrolled down, the instructions' top still closes them`);
  await page.goBack();
  check(await page.evaluate(() => !document.getElementById('instructions').open &&
                            document.documentElement.classList.contains('menu-open')),
        `${label}: Back closes the instructions`);
  await page.goBack();
  check(await page.evaluate(() => !document.documentElement.classList.contains('menu-open') &&
                            Module.zelvoraPage.firstDrawAt !== null && !Module.zelvoraPage.keysHeld && location.pathname.endsWith('index.html')),
        `${label}: Back closes the menu, and the page stays`);
}
await page.setViewport(PORTRAIT);
await open();

// ---- The switch -------------------------------------------------------------

// "Key pad" turns the pad off (the device's keyboard then comes for the
// field), and the choice holds at the next visit; on again, likewise.
for (const on of [false, true]) {
  if (!on) await tapElement('#menu-button');
  await tapElement('#pad-switch');
  const now = () => page.evaluate(() => [document.documentElement.classList.contains('with-pad'),
                                         document.getElementById('keys').inputMode]);
  const tapped = await now();
  await open();
  const reopened = await now();
  const expected = [on, on ? 'none' : 'text'];
  check(same(tapped, expected) && same(reopened, expected),
        'the switch turns the pad ' + (on ? 'on' : 'off') + ' for this visit and the next',
        JSON.stringify({ tapped, reopened }));
}

await browser.close();
await finish('phone page');
