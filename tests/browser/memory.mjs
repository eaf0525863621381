// The page schedules as the native trainer does: a made-up learner's lists
// and history (tools/simulated_fit, enough answers for the memory's fit)
// in the page's folder, the page's clock set to the native one's, and the
// progress screen (the fitted weights, the reviews a day ahead, the
// leeches), the same at 85 % recall, and a review's summary (the cards due
// on each of the next 14 days) pixel for pixel as zelvora2 draws them; the
// note of the fit each kept holds the same weights and scores to the bit.
//
// usage: node memory.mjs SITE_DIR NATIVE_BIN_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  check, expectScreen, finish, firstDrawn, keysOf, launch, newListsFolder, startTests,
} from './harness.mjs';

const t = await startTests('memory.mjs');
const lastDay = '2027-03-01';
const now = '2027-03-02T09:00:00Z';
const folder = newListsFolder('learner');
execFileSync(path.join(t.binDir, 'simulated_fit'),
             ['--days', '120', '--new', '6', '--lists', lastDay, folder]);
fs.rmSync(path.join(folder, 'answers.tsv'));
fs.rmSync(path.join(folder, 'fit.json'));

// Each case's screens after each step of its keys: a key is typed only
// once the page shows what the native program showed before it, so none
// is typed into the fit (which takes no key but Esc).
const cases = [
  { query: '?progress', args: ['--progress'], steps: [''] },
  { query: '?progress&retention=0.85', args: ['--progress', '--retention', '0.85'], steps: [''] },
  // Lenient typed answers, Esc at the first question: the summary.
  { query: '?review', args: ['--review'], steps: ['', '1', '2', '{Esc}'] },
];
let pictures = 0;
const nativeState = path.join(t.work, 'state');
for (const c of cases) {
  c.pngs = [];
  let keys = '';
  for (const step of c.steps) {
    keys += step;
    const png = path.join(t.work, 'native-' + (++pictures) + '.png');
    execFileSync(path.join(t.binDir, 'screen_picture'),
                 [png, '--dir', folder, '--state', nativeState, ...c.args, '--keys', keys],
                 { env: { ...process.env, ZELVORA_NOW: now } });
    c.pngs.push(fs.readFileSync(png).toString('base64'));
  }
}

const browser = await launch('profile', { defaultViewport: { width: 1400, height: 1100 } });
const page = await browser.newPage();
page.on('pageerror', (error) => check(false, 'no error on the page', error.message));
// The page's clock (the program's time() is Date.now()) at the native one's.
await page.evaluateOnNewDocument((time) => {
  const fixed = Date.parse(time);
  Date.now = () => fixed;
}, now);
await page.goto(t.origin + '/index.html');
await firstDrawn(page);
const files = {};
for (const name of fs.readdirSync(folder)) {
  if (name.endsWith('.rus')) files[name] = Array.from(fs.readFileSync(path.join(folder, name)));
}
for (const name of fs.readdirSync(path.join(folder, 'history'))) {
  files['history/' + name] = Array.from(fs.readFileSync(path.join(folder, 'history', name)));
}
await page.evaluate((files) => {
  if (!FS.analyzePath('/lists/history').exists) FS.mkdir('/lists/history');
  for (const [name, bytes] of Object.entries(files)) FS.writeFile('/lists/' + name, new Uint8Array(bytes));
  return Module.zelvoraStore.sync();
}, files);

for (const c of cases) {
  await page.goto(t.origin + '/index.html' + c.query);
  await firstDrawn(page);
  for (let i = 0; i < c.steps.length; ++i) {
    for (const { named, character } of keysOf(c.steps[i])) {
      if (named) await page.keyboard.press(named); else await page.keyboard.type(character);
    }
    const label = `index.html${c.query} shows what zelvora2 ${c.args.join(' ')} shows` +
                  (i > 0 ? ' after ' + c.steps.slice(1, i + 1).join('') : '');
    if (!await expectScreen(page, c.pngs[i], label)) break;
  }
}
// The notes of the fit: named by each folder's path, the same within.
const nativeNotes = fs.readdirSync(nativeState).filter((name) => name.startsWith('fit-'));
const nativeNote = nativeNotes.length === 1 ?
  fs.readFileSync(path.join(nativeState, nativeNotes[0]), 'latin1') : null;
const pageNote = await page.evaluate(() => {
  const state = '/lists/.zelvora-state';
  if (!FS.analyzePath(state).exists) return null;
  const notes = FS.readdir(state).filter((name) => name.startsWith('fit-'));
  return notes.length === 1 ? FS.readFile(state + '/' + notes[0], { encoding: 'utf8' }) : null;
});
check(nativeNote !== null && /\nsource fitted\n/.test(nativeNote) && pageNote === nativeNote,
      'the page fits the same weights as zelvora2, to the bit', `${nativeNote}\n---\n${pageNote}`);
await browser.close();
await finish('memory.mjs');
