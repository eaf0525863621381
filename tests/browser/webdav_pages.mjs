// What the page's WebDAV tests (webdav.mjs with Apache, webdav_rclone.mjs
// with rclone) share: native lists' folders and the native trainer's
// answers in them, the pages (a browser profile each, the "WebDAV folder"
// form), and the checks that every device's
// answers are in every view and that the review and progress screens are
// the native program's.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { SEED, check, expectScreen, firstDrawn, folderFiles, launch, newListsFolder, t } from './harness.mjs';

export const USER = 'learner';
export const PASSWORD = 'app-password-1';
export const SHARED = 'house,\x86o\x94,cat,\x91o\x98,table,c\x98o\x93,sugar,caxap,';
export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const DESKTOP = { width: 1400, height: 1100 };

// A native lists' folder: the samples and shared.rus.
export function nativeFolder(name) {
  const dir = newListsFolder(name);
  fs.writeFileSync(path.join(dir, 'shared.rus'), SHARED, 'latin1');
  return dir;
}

// The native trainer answering a typed test on shared.rus in `dir`: four
// answers, recorded in its own history file there.
export const TEST_KEYS = '{Enter}11shared{Enter}21house{Enter}{Enter}house{Enter}{Enter}house{Enter}' +
                         '{Enter}house{Enter}{Enter}{Esc}{Esc}';
export function nativeAnswers(dir) {
  execFileSync(path.join(t.binDir, 'screen_picture'),
               [path.join(t.work, 'native-run.png'), '--dir', dir, '--seed', String(SEED), '--keys', TEST_KEYS]);
}

// The files of a folder on the disk that the devices share: name -> bytes.
export function diskFiles(dir) {
  const found = {};
  for (const sub of ['', 'history/']) {
    if (!fs.existsSync(path.join(dir, sub))) continue;
    for (const name of fs.readdirSync(path.join(dir, sub))) {
      const file = path.join(dir, sub, name);
      if (fs.statSync(file).isFile() && !name.startsWith('.')) found[sub + name] = Array.from(fs.readFileSync(file));
    }
  }
  return found;
}
// The answers recorded in a folder on the disk, all devices' together.
export const answersIn = (dir) => {
  const files = diskFiles(dir);
  return historyNames(files).reduce((sum, name) => sum + lineCount(files[name]), 0);
};
export const historyNames = (files) => Object.keys(files).filter((name) => /^history\/[0-9a-f]{16}\.his$/.test(name)).sort();
export const lineCount = (bytes) => Buffer.from(bytes).toString('latin1').split('\n').filter((l) => l && !l.startsWith('#')).length;

// ---- The pages ------------------------------------------------------------------

export async function device(profile, viewport, origin) {
  const browser = await launch(profile, { defaultViewport: viewport });
  const page = await browser.newPage();
  page.on('pageerror', (error) => check(false, profile + ': no error on the page', error.message));
  page.on('dialog', (dialog) => {
    check(false, profile + ': the page asks nothing in a dialog box', dialog.message());
    dialog.dismiss();
  });
  const it = { browser, page, profile, origin };
  await visit(it);
  return it;
}

export async function visit(it, query = '?seed=' + SEED) {
  await it.page.goto(it.origin + '/index.html' + query);
  await firstDrawn(it.page);
}

export const storageLine = (page) => page.$eval('#storage', (e) => e.textContent);
export const formSaid = (page) => page.$eval('#webdav-said', (e) => e.textContent);

// The "WebDAV folder" button clicked, from the page's menu on a phone.
export async function openWebdav(page) {
  const shown = (selector) => page.$eval(selector, (e) => e.getClientRects().length > 0);
  if (!await shown('#webdav') && await shown('#menu-button')) await page.click('#menu-button');
  await page.click('#webdav');
}

// The dialog's button `value` pressed, resolving to what the form then says.
export async function press(page, value) {
  if (!await page.$eval('#webdav-dialog', (e) => e.open)) await openWebdav(page);
  await page.$eval('#webdav-said', (e) => { e.textContent = ''; });
  await page.click(`#webdav-dialog button[value="${value}"]`);
  await page.waitForFunction(() => !['', '…'].includes(document.getElementById('webdav-said').textContent),
                             { timeout: 60000 });
  return formSaid(page);
}

export async function join(page, address, { user = USER, password = PASSWORD, remember = true } = {}) {
  await openWebdav(page);
  const fill = async (name, value) => {
    await page.$eval(`#webdav-dialog input[name="${name}"]`, (e) => { e.value = ''; });
    await page.type(`#webdav-dialog input[name="${name}"]`, value);
  };
  if (!await page.$eval('#webdav-dialog input[name="address"]', (e) => e.readOnly)) await fill('address', address);
  await fill('username', user);
  await fill('password', password);
  const ticked = await page.$eval('#webdav-dialog input[name="remember"]', (e) => e.checked);
  if (ticked !== remember) await page.click('#webdav-dialog input[name="remember"]');
  const said = await press(page, 'join');
  await close(page);
  return said;
}

export async function close(page) {
  await page.click('#webdav-dialog button[value="close"]');
  check(await page.evaluate(() => !document.getElementById('webdav-dialog').open &&
                            document.activeElement.id === 'keys'),
        'closing the form gives the trainer the keyboard back');
}

export async function syncNow(page) {
  const said = await press(page, 'sync');
  await close(page);
  return said;
}

// The review and progress screens of the page are the native program's for
// the folder on the disk.
export async function sameScreens(it, dir, label) {
  for (const run of ['progress', 'review']) {
    const png = path.join(t.work, run + '.png');
    execFileSync(path.join(t.binDir, 'screen_picture'), [png, '--dir', dir, '--seed', String(SEED), '--' + run]);
    await visit(it, '?' + run + '&seed=' + SEED);
    await expectScreen(it.page, fs.readFileSync(png).toString('base64'),
                       label + ': index.html?' + run + ' shows what zelvora2 --' + run + ' shows for the folder');
  }
  await visit(it);
}

// Every device's answers are in the page's view and the folder's alike:
// for each device, the answers of its file and the copies beside it, here
// and there (the page may hold another device's answers in that device's
// file where the folder holds them in a copy beside it).
export const answersByDevice = (files) => {
  const found = {};
  for (const [name, bytes] of Object.entries(files)) {
    const device = /^history\/([0-9a-f]{16})[ .]/.exec(name);
    if (!device) continue;
    const lines = Buffer.from(bytes).toString('latin1').split('\n').filter((l) => l && !l.startsWith('#'));
    found[device[1]] = [...new Set((found[device[1]] || []).concat(lines))].sort();
  }
  return found;
};
export const pageHistories = (page) => page.evaluate(() => {
  const found = {};
  if (!FS.analyzePath('/lists/history').exists) return found;
  for (const name of FS.readdir('/lists/history')) {
    if (name.endsWith('.his')) found['history/' + name] = Array.from(FS.readFile('/lists/history/' + name));
  }
  return found;
});
export async function inStep(it, dir, label) {
  const disk = diskFiles(dir);
  const names = historyNames(disk);
  const here = answersByDevice(await pageHistories(it.page));
  const there = answersByDevice(disk);
  const differing = Object.keys({ ...here, ...there }).filter((device) =>
    JSON.stringify(here[device]) !== JSON.stringify(there[device]));
  check(names.length > 0 && differing.length === 0 &&
        JSON.stringify(historyNames(await folderFiles(it.page))) === JSON.stringify(names),
        label, JSON.stringify({ disk: names, differing }));
  return names;
}

export const text = (bytes) => (bytes ? Buffer.from(bytes).toString('latin1') : null);
export const status = (page) => page.$eval('#status', (e) => e.textContent);
// Files stored by the page as the trainer stores them (text as bytes, one
// a character).
export const pageStore = (page, change) => page.evaluate((change) => {
  for (const [name, text] of Object.entries(change)) {
    if (text === null) FS.unlink('/lists/' + name);
    else FS.writeFile('/lists/' + name, Uint8Array.from(text, (c) => c.charCodeAt(0)));
  }
  return Module.zelvoraStore.sync();
}, change);
export const copiesOf = (files, stem) => Object.keys(files).filter((name) =>
  new RegExp('^' + stem + '\\.page-conflict-\\d{8}-\\d{6}\\.rus$').test(name));
