// The page for a screen reader and the keyboard alone, in headless
// Chromium, read through Chromium's accessibility tree: a whole lesson (the
// title, the menus, a question, the answer typed, the verdict, the score)
// is there as the text of the region "The trainer's screen", the shown
// choices as buttons that give their keys, Russian marked lang="ru"; each
// change is told in the polite live region. From the keyboard, Ctrl+M
// leaves the screen's field for the page's controls and comes back, Tab
// and Shift+Tab reach every control, and the key pad is one Tab stop whose
// keys the arrows reach.
//
// usage: node reader.mjs SITE_DIR NATIVE_BIN_DIR
import fs from 'node:fs';
import path from 'node:path';
import {
  SEED, check, expectScreen, finish, firstDrawn, keysOf, launch, layoutShiftOfLoad, newListsFolder, reference,
  same, sleep, startTests,
} from './harness.mjs';

const t = await startTests('reader.mjs');
const browser = await launch('profile', { defaultViewport: { width: 1000, height: 800 } });
const page = await browser.newPage();
page.on('pageerror', (error) => check(false, 'no error on the page', error.message));
const cdp = await page.createCDPSession();

// The lists' folder holds one list of the user's.
const madeList = 'house,\x86o\x94,cat,\x91o\x98,table,c\x98o\x93,sugar,caxap,';
const folder = newListsFolder('lesson');
fs.writeFileSync(path.join(folder, 'mydom.rus'), Buffer.from(madeList, 'latin1'));
const russianOf = { house: 'дом', cat: 'кот', table: 'стол', sugar: 'сахар' };
const englishOf = Object.fromEntries(Object.entries(russianOf).map(([english, russian]) => [russian, english]));

// Nothing moves while the page loads on a desktop either.
const shift = await layoutShiftOfLoad(page, t.origin + '/index.html?seed=' + SEED);
check(shift < 0.01, 'nothing moves while the page loads', shift);
await page.evaluate((bytes) => {
  FS.writeFile('/lists/mydom.rus', new Uint8Array(bytes));
  return Module.zelvoraStore.sync();
}, Array.from(Buffer.from(madeList, 'latin1')));

// ---- The accessibility tree ----------------------------------------------

// The accessibility tree under an element, as Chromium gives it to
// assistive technology: its role, name and properties, and its children.
async function axTree(selector) {
  const { root } = await cdp.send('DOM.getDocument', { depth: 0 });
  const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
  const { node } = await cdp.send('DOM.describeNode', { nodeId });
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const top = nodes.find((n) => n.backendDOMNodeId === node.backendNodeId);
  const build = (n) => ({
    role: n.role && n.role.value, name: n.name ? n.name.value : '', ignored: n.ignored,
    description: n.description ? n.description.value : '',
    properties: Object.fromEntries((n.properties || []).map((p) => [p.name, p.value.value])),
    children: (n.childIds || []).map((id) => byId.get(id)).filter(Boolean).map(build),
  });
  return top ? build(top) : null;
}
// The text a reader reads in a tree: its static texts, in order, a line
// each (an ignored node, such as a span, still holds the text in it).
const textIn = (tree) => (!tree ? '' : tree.role === 'StaticText' ? (tree.ignored ? '' : tree.name)
  : tree.children.map(textIn).filter((text) => text).join(' '));
const buttonsIn = (tree) => (!tree ? [] : (tree.role === 'button' ? [tree.name] : [])
  .concat(...tree.children.map(buttonsIn)));
const screenRead = async () => {
  const tree = await axTree('#screen-text');
  return { region: tree && tree.role === 'region' && tree.name === 'The trainer\'s screen',
           text: textIn(tree).replace(/\s+/g, ' '), buttons: buttonsIn(tree).map((b) => b.replace(/\s+/g, ' ').trim()) };
};
// The live region's latest news, once it has been still a moment.
const news = async () => {
  await sleep(400);
  const tree = await axTree('#screen-news');
  return { live: tree && tree.properties.live, text: textIn(tree).replace(/\s+/g, ' ').trim() };
};
// The Russian the screen's text marks as such.
const russianMarked = () => page.$$eval('#screen-text [lang="ru"]', (spans) => spans.map((s) => s.textContent.trim()));

// Keys, and a moment for the program to draw and the browser to paint.
async function press(script) {
  await page.focus('#keys');
  for (const { named, character } of keysOf(script)) {
    if (named) await page.keyboard.press(named); else await page.keyboard.type(character);
  }
  await sleep(200);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// ---- A lesson -------------------------------------------------------------

{
  const keys = await axTree('#keys');
  check(keys && keys.role === 'textbox' && keys.name === 'Zelvora\'s keyboard' && /Ctrl\+M/.test(keys.description),
        'the screen\'s field is a labelled text box that says how to leave it',
        JSON.stringify(keys && [keys.name, keys.description]));
  const canvas = await axTree('#screen');
  check(!canvas || canvas.ignored, 'the picture itself is hidden from assistive technology');
}
let read = await screenRead();
check(read.region && read.text.includes('Zelvora 2.0') && read.buttons.includes('<Enter> to begin.'),
      'the title is read as text, its choice a button', JSON.stringify(read));
let told = await news();
check(told.live === 'polite' && told.text.includes('Zelvora 2.0'), 'the title is told in the live region',
      JSON.stringify(told));

// A choice's button does what its key does (as a reader activates it).
await page.$eval('#screen-text .choice[data-key="Enter"]', (button) => button.click());
await sleep(300);
read = await screenRead();
check(same(read.buttons, ['<1> test yourself?', '<2> do file management?', '<Esc> quit?']),
      'the main menu\'s choices are buttons', JSON.stringify(read.buttons));
told = await news();
check(told.text.includes('<1> test yourself?'), 'the main menu is told', told.text);
await page.$eval('#screen-text .choice[data-key="1"]', (button) => button.click());
await sleep(300);
check((await screenRead()).text.includes('multiple answers and ignore punctuation'),
      'the testing styles follow the choice\'s button');
await press('1mydom{Enter}2');
await sleep(300);
read = await screenRead();
check(read.buttons.some((b) => b.startsWith('<1> translate from Russian to English')),
      'the directions are read', JSON.stringify(read));
await press('1');
await expectScreen(page, reference('{Enter}11mydom{Enter}21', { dir: folder }), 'the first question');

// The questions: each read with its Russian marked, the typed answer told
// letter by letter as it goes, the verdict told; the first three right,
// the last wrong.
const verdicts = [];
const askedWords = [];
for (let question = 0; question < 4; ++question) {
  read = await screenRead();
  const marked = await russianMarked();
  const asked = marked.find((word) => englishOf[word]);
  check(asked && read.text.includes('Translate:') && read.text.includes(asked),
        `question ${question + 1} is read with its Russian marked lang="ru"`, JSON.stringify({ read, marked }));
  if (!asked) break;
  askedWords.push(asked);
  told = await news();
  check(told.text.includes(asked), `question ${question + 1} is told`, told.text);
  const answer = question < 3 ? englishOf[asked] : 'nothing';
  await press(answer);
  told = await news();
  check(told.text === answer, `the answer typed is told as it goes (${answer})`, told.text);
  await press('{Enter}');
  told = await news();
  verdicts.push(/\bright\b/.test(told.text) ? 'right' : /\bwrong\b/.test(told.text) ? 'wrong' : told.text);
  if (question === 3) {
    check(told.text.includes('The correct answer is:') && told.text.includes('Your answer was: nothing'),
          'the wrong answer\'s screen is told whole', told.text);
  }
  await press('{Enter}');
}
check(same(verdicts, ['right', 'right', 'right', 'wrong']), 'each verdict is told', JSON.stringify(verdicts));
await press('{Esc}{Esc}2');
read = await screenRead();
told = await news();
check(/You answered 4 questions\..*You got 3/.test(read.text) && told.text.includes('You answered 4'),
      'the score is read and told', JSON.stringify({ read: read.text, told: told.text }));
// Every word was asked, сахар too, which the list stores in Latin
// look-alikes (c, a, x, a, p) and which reads as the Cyrillic it is.
check(same(askedWords.slice().sort(), Object.values(russianOf).sort()),
      'Russian in look-alike letters is read and marked as Russian', JSON.stringify(askedWords));

// ---- The keyboard -----------------------------------------------------------

// From the screen's field, Ctrl+M goes to the page's first control; Tab
// goes on through every control; Shift+Tab comes back to the screen, and so
// does Ctrl+M from anywhere.
const focused = () => page.evaluate(() => {
  const e = document.activeElement;
  return e.id || e.getAttribute('href') || e.textContent.trim().slice(0, 20);
});
await page.focus('#keys');
await page.keyboard.down('Control');
await page.keyboard.press('m');
await page.keyboard.up('Control');
const first = await focused();
check(first === 'view-switch', 'Ctrl+M leaves the screen for the page\'s first control', first);
const reached = [first];
for (let i = 0; i < 14; ++i) {
  await page.keyboard.press('Tab');
  reached.push(await focused());
}
const wanted = ['view-switch', 'upload-button', 'download-choice', 'download', 'pad-switch', 'speak',
                'index.html', 'index.html?review', 'index.html?progress', 'Instructions'];
check(wanted.every((name) => reached.includes(name)), 'Tab reaches every control of the page', JSON.stringify(reached));
await page.focus('#view-switch');
await page.keyboard.down('Shift');
await page.keyboard.press('Tab');
await page.keyboard.up('Shift');
check(await focused() === 'keys', 'Shift+Tab from the first control comes back to the screen');
await page.focus('#download');
await page.keyboard.down('Control');
await page.keyboard.press('m');
await page.keyboard.up('Control');
check(await focused() === 'keys', 'Ctrl+M from a control comes back to the screen');
{
  // Tab and Shift+Tab in the screen's field still go to the trainer.
  const before = await page.evaluate(() => {
    window.recorded = [];
    window.realPush = Module.zelvoraPage.push;
    Module.zelvoraPage.push = (press) => window.recorded.push(press.key);
  });
  await page.keyboard.press('Tab');
  const passed = await page.evaluate(() => {
    Module.zelvoraPage.push = window.realPush;
    return [window.recorded, document.activeElement.id];
  });
  check(same(passed, [['Tab'], 'keys']), 'Tab in the screen\'s field is the trainer\'s', JSON.stringify(passed));
}

// The key pad, turned on: one Tab stop, its keys reached with the arrows
// and pressed with Enter.
await page.click('#pad-switch');
await page.focus('#pad-switch');
const padStops = await page.evaluate(() => Array.from(document.querySelectorAll('#pad .pad-key'))
  .filter((key) => key.tabIndex === 0).length);
await page.focus('#keys');
await page.keyboard.down('Control');
await page.keyboard.press('m');
await page.keyboard.up('Control');
for (let i = 0; i < 4 && !(await page.evaluate(() => document.activeElement.classList.contains('pad-key'))); ++i) {
  await page.keyboard.press('Tab');
}
// Down from Esc is 1 on the row of digits, then right is 2.
await page.keyboard.press('ArrowDown');
await page.keyboard.press('ArrowRight');
const padKey = await page.evaluate(() => document.activeElement.dataset.key);
const pressed = await page.evaluate(async () => {
  window.recorded = [];
  window.realPush = Module.zelvoraPage.push;
  Module.zelvoraPage.push = (press) => window.recorded.push(press.key);
  return true;
});
await page.keyboard.press('Enter');
const padPressed = await page.evaluate(() => {
  Module.zelvoraPage.push = window.realPush;
  return window.recorded;
});
check(pressed && padStops === 1 && padKey === '2' && same(padPressed, ['2']),
      'the pad is one Tab stop, its keys reached by the arrows and pressed by Enter',
      JSON.stringify({ padStops, padKey, padPressed }));

await browser.close();
await finish('the page for a screen reader and the keyboard');
