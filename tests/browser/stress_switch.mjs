// The page's Stress switch: off at first, the page's screens as without it,
// pixel for pixel; on, the view of a list with stress marks shows them as
// zelvora2 --show-stress draws them (screen_picture --show-stress on the
// same list), from the next screen on; remembered in the browser.
//
// usage: node stress_switch.mjs SITE_DIR NATIVE_BIN_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  SEED, check, expectScreen, finish, firstDrawn, launch, newListsFolder, reference, startTests,
  typeKeys,
} from './harness.mjs';

const { origin, binDir, work } = await startTests('stress_switch.mjs');

const marked = 'castle\tза\u0301мок\nlock\tзамо\u0301к\nin Russian\tпо-ру\u0301сски\n' +
               'This is my book.\tЭ\u0301то моя\u0301 кни\u0301га.\n';
fs.writeFileSync(path.join(work, 'marked.txt'), marked);
// The reference folder: the sample lists and the marked list as zellist
// imports it.
const dir = newListsFolder('reference');
execFileSync(path.join(binDir, 'zellist'), ['import', path.join(work, 'marked.txt'),
                                            path.join(dir, 'stress.rus')]);
const view = '{Enter}24stress{Enter}';
const plain = reference(view, { dir });
const withMarks = reference(view, { dir, args: ['--show-stress'] });

const browser = await launch('profile', { defaultViewport: { width: 1400, height: 1100 } });
async function open() {
  const page = await browser.newPage();
  page.on('pageerror', (error) => check(false, 'no error on the page', error.message));
  await page.goto(origin + '/index.html?seed=' + SEED);
  await firstDrawn(page);
  return page;
}

let page = await open();
for (const end of ['rus', 'str']) {
  const bytes = Array.from(fs.readFileSync(path.join(dir, 'stress.' + end)));
  await page.evaluate((name, bytes) => FS.writeFile(name, Uint8Array.from(bytes)),
                      '/lists/stress.' + end, bytes);
}
check(await page.$eval('#show-stress', (box) => !box.checked), 'the Stress switch starts off');
check(await page.$eval('#show-stress', (box) => box.closest('label').previousElementSibling
  .querySelector('#speak') !== null), 'it stands beside the Speak switch');
await typeKeys(page, view);
await expectScreen(page, plain, 'off, a marked list is shown as it always was');
await page.click('#show-stress');
// Switched on: the next screen drawn shows the marks.
await typeKeys(page, '{Enter}4stress{Enter}');
await expectScreen(page, withMarks, 'on, the marks stand above the stressed vowels');
await page.close();

page = await open();
check(await page.$eval('#show-stress', (box) => box.checked), 'the switch is remembered');
await page.click('#show-stress');
await page.close();
page = await open();
check(await page.$eval('#show-stress', (box) => !box.checked), 'switched off, it stays off');
await page.close();
await browser.close();
await finish('stress switch');
