// The page working on a folder of the disk (the "Use a folder" button).
// Headless Chromium offers showDirectoryPicker but has no dialog to answer
// it (DevTools can intercept the picker, not answer it), so the page is
// given a folder of the Origin Private File System in its place: the same
// FileSystemDirectoryHandle, granted read and write, kept across visits.
// Joining takes the folder's lists and merges each device's history file
// by content with the page's (a sync engine's conflict copies of a history
// come in as they are); every store then writes the page's changes there,
// removes what the page removed, writes only the page's own device's
// history (merged by content), puts the page's version of another device's
// history beside the folder's where that lacks answers, and sets the page's
// version of a list changed on both sides beside the folder's; the folder
// is joined again at the next visit before the trainer starts, until the
// page leaves it.
//
// usage: node disk_folder.mjs SITE_DIR NATIVE_BIN_DIR
import { check, finish, firstDrawn, launch, startTests } from './harness.mjs';

const t = await startTests('disk_folder.mjs');
const browser = await launch('profile', { defaultViewport: { width: 1400, height: 1100 } });
const page = await browser.newPage();
page.on('pageerror', (error) => check(false, 'no error on the page', error.message));
const dialogs = [];
page.on('dialog', (dialog) => {
  dialogs.push(dialog.message());
  dialog.accept();
});
await page.evaluateOnNewDocument(() => {
  window.showDirectoryPicker = async () =>
    (await navigator.storage.getDirectory()).getDirectoryHandle('synced', { create: true });
});
const open = async () => {
  await page.goto(t.origin + '/index.html');
  await firstDrawn(page);
};
await open();

// The folder's files (as text, null when missing) and the page's.
const AA = 'history/00000000000000aa.his';
const BB = 'history/00000000000000bb.his';
const onDisk = (names) => page.evaluate(async (names) => {
  const root = await (await navigator.storage.getDirectory()).getDirectoryHandle('synced');
  const found = {};
  for (const name of names) {
    const parts = name.split('/');
    try {
      let dir = root;
      for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part);
      found[name] = await (await (await dir.getFileHandle(parts[parts.length - 1])).getFile()).text();
    } catch (error) {
      found[name] = null;
    }
  }
  return found;
}, names);
const putOnDisk = (files) => page.evaluate(async (files) => {
  const root = await (await navigator.storage.getDirectory()).getDirectoryHandle('synced', { create: true });
  for (const [name, text] of Object.entries(files)) {
    const parts = name.split('/');
    let dir = root;
    for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part, { create: true });
    const writable = await (await dir.getFileHandle(parts[parts.length - 1], { create: true })).createWritable();
    await writable.write(text);
    await writable.close();
  }
}, files);
const inPage = (names) => page.evaluate((names) => Object.fromEntries(names.map((name) => {
  const path = '/lists/' + name;
  return [name, FS.analyzePath(path).exists ? new TextDecoder().decode(FS.readFile(path)) : null];
})), names);
const store = (change) => page.evaluate((change) => {
  if (!FS.analyzePath('/lists/history').exists) FS.mkdir('/lists/history');
  for (const [name, text] of Object.entries(change)) {
    const folder = '/lists/' + name.replace(/\/?[^/]*$/, '');
    if (!FS.analyzePath(folder).exists) FS.mkdirTree(folder);
    if (text === null) FS.unlink('/lists/' + name); else FS.writeFile('/lists/' + name, text);
  }
  return Module.zelvoraStore.sync();
}, change);
const status = () => page.$eval('#status', (e) => e.textContent);

// ---- Joining ----------------------------------------------------------------

check(!(await page.$eval('#folder', (e) => e.hidden)), 'where the browser offers it, the button shows');
// The folder another device wrote to, and this browser's own lists. The
// page is device aa; device bb's file in the folder went apart from the
// page's copy of it, and Syncthing left a conflict copy of it.
const BB_COPY = 'history/00000000000000bb.sync-conflict-20261201-100000-ABCDEFG.his';
await putOnDisk({ 'disk.rus': 'a,b,', 'food.rus': 'other,food,', 'notes.txt': 'not a list',
                  [AA]: 'A1\nA2\n', [BB]: 'B1\nB3\n', [BB_COPY]: 'B1\nB4\n' });
await store({ 'mine.rus': 'c,d,', [AA]: 'A1\n', [BB]: 'B1\nB2\n',
              '.zelvora-state/device': 'id 00000000000000aa\nname page\n' });
await page.click('#folder');
await page.waitForFunction(() => /Working on the folder synced/.test(
  document.getElementById('status').textContent), { timeout: 10000 }).catch(() => {});
check(/Working on the folder synced/.test(await status()), 'the page joins the folder', await status());
check(dialogs.length === 1 && /food\.rus/.test(dialogs[0]) && !/disk\.rus/.test(dialogs[0]),
      'a list that differs between the two is taken only when the user agrees', dialogs.join(' | '));
const joined = await inPage(['disk.rus', 'food.rus', 'notes.txt', AA, BB]);
check(joined['disk.rus'] === 'a,b,' && joined['food.rus'] === 'other,food,' &&
      joined['notes.txt'] === null,
      'the folder\'s lists come into the page, and nothing else', JSON.stringify(joined));
const written = await onDisk(['mine.rus', 'verbs.rus', '.zelvora-samples', AA, BB]);
check(written['mine.rus'] === 'c,d,' && written['verbs.rus'] !== null &&
      written['.zelvora-samples'] === null,
      'the page\'s own lists go into the folder, its hidden files do not', JSON.stringify(written));
check(joined[AA] === 'A1\nA2\n' && written[AA] === 'A1\nA2\n' &&
      joined[BB] === 'B1\nB2\nB3\n' && written[BB] === 'B1\nB3\n',
      'each device\'s history is merged by content into the page\'s, the folder\'s written by its device only',
      JSON.stringify({ joined, written }));
const besideBB = async () => page.evaluate(async () => {
  const root = await (await navigator.storage.getDirectory()).getDirectoryHandle('synced');
  const history = await root.getDirectoryHandle('history');
  const found = [];
  const entries = history.entries();
  for (let step = await entries.next(); !step.done; step = await entries.next()) {
    if (/^00000000000000bb\.page-conflict-\d{8}-\d{6}\.his$/.test(step.value[0])) {
      found.push(await (await step.value[1].getFile()).text());
    }
  }
  return found;
});
check(JSON.stringify(await besideBB()) === JSON.stringify(['B1\nB2\nB3\n']) &&
      (await inPage([BB_COPY]))[BB_COPY] === 'B1\nB4\n' &&
      (await onDisk([BB_COPY]))[BB_COPY] === 'B1\nB4\n',
      'the page\'s answers of another device go beside its file; a sync engine\'s copy comes in as it is',
      JSON.stringify(await besideBB()));
check(/kept in the folder synced/.test(await page.$eval('#storage', (e) => e.textContent)),
      'the page says where its lists are kept');

// ---- Every store ------------------------------------------------------------

// Meanwhile the sync engine brought more of device bb, and a shorter
// version of the page's own file than the page holds.
await putOnDisk({ [BB]: 'B1\nB3\nB5\n', [AA]: 'A1\n' });
await store({ 'mine.rus': 'c,d,e,f,', 'disk.rus': null, [AA]: 'A1\nA2\nA3\n' });
const stored = await onDisk(['mine.rus', 'disk.rus', 'notes.txt', AA, BB]);
check(stored['mine.rus'] === 'c,d,e,f,' && stored['disk.rus'] === null &&
      stored['notes.txt'] === 'not a list',
      'a store writes the changed list to the folder and removes the removed one there',
      JSON.stringify(stored));
check(stored[AA] === 'A1\nA2\nA3\n' && stored[BB] === 'B1\nB3\nB5\n' &&
      (await besideBB()).length === 1,
      'a store writes the page\'s own history merged and leaves another device\'s as it is',
      JSON.stringify(stored));

// A list changed by a sync and in the page before the page stored it: the
// folder keeps the sync's, and the page's goes beside it.
await store({ 'both.rus': 'o,p,' });
await putOnDisk({ 'both.rus': 'o,p,synced,' });
await store({ 'both.rus': 'o,p,mine,' });
const copies = await page.evaluate(async () => {
  const root = await (await navigator.storage.getDirectory()).getDirectoryHandle('synced');
  const found = [];
  const entries = root.entries();
  for (let step = await entries.next(); !step.done; step = await entries.next()) {
    if (/^both\.page-conflict-\d{8}-\d{6}\.rus$/.test(step.value[0])) {
      found.push(await (await step.value[1].getFile()).text());
    }
  }
  return found;
});
check((await onDisk(['both.rus']))['both.rus'] === 'o,p,synced,' && copies.length === 1 &&
      copies[0] === 'o,p,mine,',
      'a list changed on both sides keeps the folder\'s, with the page\'s as a conflict copy',
      JSON.stringify(copies));

// ---- The next visit -----------------------------------------------------------

await putOnDisk({ 'later.rus': 'g,h,' });
await open();
const again = await inPage(['later.rus', BB]);
check(again['later.rus'] === 'g,h,' && again[BB] === 'B1\nB2\nB3\nB5\n',
      'the next visit joins the folder again before the trainer starts', JSON.stringify(again));
await store({ 'again.rus': 'i,j,' });
check((await onDisk(['again.rus']))['again.rus'] === 'i,j,', 'and stores into it');

// ---- Leaving ------------------------------------------------------------------

await page.click('#folder');
await page.waitForFunction(() => /this browser only/.test(
  document.getElementById('status').textContent), { timeout: 5000 }).catch(() => {});
await store({ 'left.rus': 'k,l,' });
await putOnDisk({ 'after.rus': 'm,n,' });
await open();
const left = { disk: await onDisk(['left.rus']), page: await inPage(['after.rus', 'left.rus']) };
check(left.disk['left.rus'] === null && left.page['after.rus'] === null &&
      left.page['left.rus'] === 'k,l,',
      'once the page leaves the folder, it keeps its lists in the browser only', JSON.stringify(left));

await browser.close();
await finish('the folder on the disk');
