// The screen on a small phone (360 x 640, touch), in headless Chromium: it
// shows as text at the phone's own resolution, every character at least 8
// CSS pixels wide and 16 tall, nothing cut off at the sides, the row being
// worked on in view (also when the page is made smaller for the phone's
// keyboard), and the exact picture one tap away. A lesson runs by taps on
// the choices the screen shows ("<1> test yourself?") and on the pad, every
// screen the headless presenter's picture for the same keys; a tap on a
// choice in the picture gives its key too. What the phone's keyboard is
// still composing shows over the screen until it is committed.
//
// usage: node phone_text.mjs SITE_DIR NATIVE_BIN_DIR
import {
  SEED, check, expectScreen, finish, launch, openWithPad, reference, same, sleep, startTests, tapsOn,
} from './harness.mjs';

const t = await startTests('phone_text.mjs');
const PHONE = { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const browser = await launch('profile', { defaultViewport: PHONE });
const page = await browser.newPage();
page.on('pageerror', (error) => check(false, 'no error on the page', error.message));
const cdp = await page.createCDPSession();

const open = () => openWithPad(page, '?seed=' + SEED);

const taps = tapsOn(page);
const padKey = taps.padKey;
const tapElement = taps.tapElement;
const tapKeys = taps.tapKeys;
const choice = (key) => `#screen-text .choice[data-key="${key}"]`;

// How the text view shows the screen: the size of its characters, whether
// anything sticks out at its sides, whether the row being worked on (the
// cursor's, or the last row) is within the view as it is scrolled.
const shown = (activeRow) => page.evaluate((activeRow) => {
  const view = document.getElementById('screen-text');
  const probe = document.createElement('span');
  probe.textContent = 'ДДДДДДДДДД';
  view.append(probe);
  const character = { width: probe.getBoundingClientRect().width / 10,
                      height: parseFloat(getComputedStyle(probe).lineHeight) };
  probe.remove();
  const box = view.getBoundingClientRect();
  const cut = [];
  for (const span of view.querySelectorAll('.row span')) {
    for (const rect of span.getClientRects()) {
      if (rect.left < box.left - 0.5 || rect.right > box.right + 0.5) cut.push(span.textContent);
    }
  }
  const sizes = new Set(Array.from(view.querySelectorAll('.row span'), (s) => getComputedStyle(s).fontSize));
  const rows = Array.from(view.querySelectorAll('.row'));
  const active = activeRow ? view.querySelector(`[data-row="${activeRow}"]`) : rows[rows.length - 1];
  const activeBox = active && active.getBoundingClientRect();
  return {
    textView: document.documentElement.classList.contains('text-view'),
    character, cut, sizes: Array.from(sizes), sideways: view.scrollWidth > view.clientWidth,
    activeInView: !!activeBox && activeBox.top >= box.top - 0.5 && activeBox.bottom <= box.bottom + 0.5,
    text: view.innerText,
  };
}, activeRow);
function checkReadable(view, label) {
  check(view.textView && view.character.width >= 8 && view.character.height >= 16 && view.sizes.length === 1,
        label + ': the screen is text, each character 8 x 16 or more', JSON.stringify({ ...view, text: undefined }));
  check(view.cut.length === 0 && !view.sideways, label + ': nothing is cut off at the sides', JSON.stringify(view.cut));
  check(view.activeInView, label + ': the row being worked on is in view');
}

// ---- A lesson by taps --------------------------------------------------------

await open();
let keys = '';
// Taps on the screen's choices, as its keys: each step the picture the
// native trainer draws for the keys, and readable on the phone.
const steps = [
  ['title', null, '', 'Press <Enter> to begin.'],
  ['main menu', 'Enter', '{Enter}', '<2> do file management?'],
  ['testing styles', '1', '1', 'multiple answers and ignore punctuation'],
  ['test file prompt', '1', '1', 'Press <F1> to see the directory.'],
];
for (const [label, tapped, key, text] of steps) {
  if (tapped) await tapElement(choice(tapped));
  keys += key;
  await expectScreen(page, reference(keys), 'a tap on the choice, ' + label);
  const view = await shown();
  checkReadable(view, label);
  check(view.text.replace(/\s+/g, ' ').includes(text), label + ': its text is there', view.text);
}
await tapKeys('food{Enter}');
keys += 'food{Enter}';
for (const [label, tapped] of [['answer kinds', null], ['directions', '1'], ['question', '2']]) {
  if (tapped) {
    await tapElement(choice(tapped));
    keys += tapped;
  }
  await expectScreen(page, reference(keys), 'by taps, ' + label);
  checkReadable(await shown(), label);
}
// The choices of the question are Russian, each a button of its key.
const choices = await page.$$eval('#screen-text .choice', (buttons) => buttons.map((b) => [b.dataset.key, b.innerText]));
check(choices.length === 4 && choices.every(([key, text], i) => key === String(i + 1) && /[\u0400-\u04ff]/.test(text)),
      'the four choices are buttons of the keys 1 to 4', JSON.stringify(choices));
await tapElement(choice('3'));
keys += '3';
await expectScreen(page, reference(keys), 'a tap on the third choice');
checkReadable(await shown(), 'the verdict');

// ---- Typing, with the phone's keyboard up ------------------------------------

// A typed question; then the page made smaller, as a browser may make it
// for the phone's own keyboard: the answer being typed stays in view.
// (The menu of directions, another kind of answers, typed, Russian to
// English.)
await tapElement(choice('Escape'));
keys += '{Esc}';
for (const key of ['3', '2', '1']) {
  await expectScreen(page, reference(keys), 'by taps, after ' + keys);
  await tapElement(choice(key));
  keys += key;
}
await tapKeys('cof');
keys += 'cof';
await expectScreen(page, reference(keys), 'a typed answer on the pad');
await tapElement(padKey('soft-keyboard'));
await page.setViewport({ ...PHONE, height: 330 });
await sleep(300);
const answerRow = await page.evaluate(() => Array.from(document.querySelectorAll('#screen-text .row'))
  .find((row) => row.innerText.includes('cof')).dataset.row);
const small = await shown(Number(answerRow));
checkReadable(small, 'the page made smaller for the phone\'s keyboard');
check(small.text.includes('cof'), 'the answer typed shows', small.text);

// What the phone's keyboard composes shows over the screen, and goes to
// the trainer once committed.
await page.focus('#keys');
await cdp.send('Input.imeSetComposition', { text: 'fee', selectionStart: 3, selectionEnd: 3 });
const composing = await page.$eval('#composing', (e) => [e.hidden, e.textContent, e.getBoundingClientRect().height > 0]);
await cdp.send('Input.insertText', { text: 'fee' });
await sleep(200);
const committed = await page.$eval('#composing', (e) => e.hidden);
check(same(composing, [false, 'fee', true]) && committed, 'a word being composed shows until it is committed',
      JSON.stringify({ composing, committed }));
keys += 'fee';
await expectScreen(page, reference(keys), 'the committed word reaches the trainer');
await page.setViewport(PHONE);
await tapElement(padKey('soft-keyboard'));

// ---- The picture ---------------------------------------------------------------

// The picture is one tap away, and a tap on a choice there gives its key:
// on a tablet, which has the room for the picture, "<2> do file
// management?" on the main menu.
await page.setViewport({ width: 1180, height: 820, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
await open();
check(await page.evaluate(() => !document.documentElement.classList.contains('text-view')),
      'a tablet has the room for the picture, and shows it');
await page.keyboard.press('Enter');
await expectScreen(page, reference('{Enter}'), 'the tablet\'s main menu');
const cell = await page.$eval('#screen', (canvas) => {
  const box = canvas.getBoundingClientRect();
  return { x: box.left + (33 - 0.5) / 80 * box.width, y: box.top + (12 - 0.5) / 25 * box.height };
});
await page.touchscreen.tap(cell.x, cell.y);
await expectScreen(page, reference('{Enter}2'), 'a tap on a choice in the picture gives its key');

await browser.close();
await finish('the phone\'s text view');
