// The page as one of the learner's devices through a WebDAV folder, with
// real servers on loopback: Apache with mod_dav serving the page and a
// native lists' folder from one origin (the setup docs/devices.md gives),
// and `rclone serve webdav` over another native folder. Two pages (two
// browser profiles, one of them a phone) and the native trainer answer on
// the same lists; after syncing, every device's answers are in every
// device's view, and the review and progress screens of each page are the
// native program's for the folder on the disk. A list changed on two sides
// gives a conflict copy that zellist merge joins. A server that goes away
// in the middle of a write, a file changed just before a write arrives, a
// password taken back, and hostile listings lose nothing, and the page
// says what happened. A server that does not let the page's origin in is
// said to refuse it; one that does (CORS, as the guide sets it up) works
// from another origin.
//
// usage: node webdav.mjs SITE_DIR NATIVE_BIN_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  SEED, check, expectScreen, finish, firstDrawn, folderFiles, launch, newListsFolder, sleep, startTests,
} from './harness.mjs';
import { startApache, startForwarder, startRclone } from './webdav_servers.mjs';

const t = await startTests('webdav.mjs');
const USER = 'learner';
const PASSWORD = 'app-password-1';
const SHARED = 'house,\x86o\x94,cat,\x91o\x98,table,c\x98o\x93,sugar,caxap,';
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const DESKTOP = { width: 1400, height: 1100 };

// A native lists' folder: the samples and shared.rus.
function nativeFolder(name) {
  const dir = newListsFolder(name);
  fs.writeFileSync(path.join(dir, 'shared.rus'), SHARED, 'latin1');
  return dir;
}

// The native trainer answering a typed test on shared.rus in `dir`: four
// answers, recorded in its own history file there.
const TEST_KEYS = '{Enter}11shared{Enter}21house{Enter}{Enter}house{Enter}{Enter}house{Enter}' +
                  '{Enter}house{Enter}{Enter}{Esc}{Esc}';
function nativeAnswers(dir) {
  execFileSync(path.join(t.binDir, 'screen_picture'),
               [path.join(t.work, 'native-run.png'), '--dir', dir, '--seed', String(SEED), '--keys', TEST_KEYS]);
}

// The files of a folder on the disk that the devices share: name -> bytes.
function diskFiles(dir) {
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
const answersIn = (dir) => {
  const files = diskFiles(dir);
  return historyNames(files).reduce((sum, name) => sum + lineCount(files[name]), 0);
};
const historyNames = (files) => Object.keys(files).filter((name) => /^history\/[0-9a-f]{16}\.his$/.test(name)).sort();
const lineCount = (bytes) => Buffer.from(bytes).toString('latin1').split('\n').filter((l) => l && !l.startsWith('#')).length;

// ---- The pages ------------------------------------------------------------------

async function device(profile, viewport, origin) {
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

async function visit(it, query = '?seed=' + SEED) {
  await it.page.goto(it.origin + '/index.html' + query);
  await firstDrawn(it.page);
}

// Keys to the trainer, each step once the program waits for a key again.
async function typeKeys(page, script) {
  const idle = () => page.waitForFunction(() => Module.zelvoraPage.queue.length === 0 &&
                                          Module.zelvoraPage.wake !== null, { timeout: 10000 })
    .catch(async (error) => {
      const ended = await page.evaluate(() => Module.zelvoraPage.endedWith);
      throw new Error('the trainer does not wait for a key' + (ended ? ' (it ended)' : '') + ': ' + error.message);
    });
  for (const piece of script.match(/\{[A-Za-z0-9]+\}|[^{]/g)) {
    await idle();
    const named = /^\{(.+)\}$/.exec(piece);
    await page.keyboard.press(named ? (named[1] === 'Esc' ? 'Escape' : named[1]) : piece);
  }
  await idle();
}

const storageLine = (page) => page.$eval('#storage', (e) => e.textContent);
const formSaid = (page) => page.$eval('#webdav-said', (e) => e.textContent);

// The dialog's button `value` pressed, resolving to what the form then says.
async function press(page, value) {
  if (!await page.$eval('#webdav-dialog', (e) => e.open)) await page.click('#webdav');
  await page.$eval('#webdav-said', (e) => { e.textContent = ''; });
  await page.click(`#webdav-dialog button[value="${value}"]`);
  await page.waitForFunction(() => !['', '…'].includes(document.getElementById('webdav-said').textContent),
                             { timeout: 30000 });
  return formSaid(page);
}

async function join(page, address, { user = USER, password = PASSWORD, remember = true } = {}) {
  await page.click('#webdav');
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

async function close(page) {
  await page.click('#webdav-dialog button[value="close"]');
  check(await page.evaluate(() => !document.getElementById('webdav-dialog').open &&
                            document.activeElement.id === 'keys'),
        'closing the form gives the trainer the keyboard back');
}

async function syncNow(page) {
  const said = await press(page, 'sync');
  await close(page);
  return said;
}

// The review and progress screens of the page are the native program's for
// the folder on the disk.
async function sameScreens(it, dir, label) {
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
const answersByDevice = (files) => {
  const found = {};
  for (const [name, bytes] of Object.entries(files)) {
    const device = /^history\/([0-9a-f]{16})[ .]/.exec(name);
    if (!device) continue;
    const lines = Buffer.from(bytes).toString('latin1').split('\n').filter((l) => l && !l.startsWith('#'));
    found[device[1]] = [...new Set((found[device[1]] || []).concat(lines))].sort();
  }
  return found;
};
const pageHistories = (page) => page.evaluate(() => {
  const found = {};
  if (!FS.analyzePath('/lists/history').exists) return found;
  for (const name of FS.readdir('/lists/history')) {
    if (name.endsWith('.his')) found['history/' + name] = Array.from(FS.readFile('/lists/history/' + name));
  }
  return found;
});
async function inStep(it, dir, label) {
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

// ---- Apache: the page and the folder from one origin --------------------------

const apacheDir = nativeFolder('apache-lists');
nativeAnswers(apacheDir);
const apache = await startApache({ work: t.work, siteDir: t.siteDir, folder: apacheDir, user: USER, password: PASSWORD,
                                   corsOrigin: t.origin });
const apacheFolder = apache.origin + '/dav/';

const phone = await device('phone', PHONE, apache.origin);
{
  const said = await join(phone.page, apacheFolder);
  check(/Working on the WebDAV folder 127\.0\.0\.1:\d+\/dav\/: .*taken from it/.test(said),
        'the phone joins the folder', said);
  const files = await folderFiles(phone.page);
  check(files['shared.rus'] && Buffer.from(files['shared.rus']).toString('latin1') === SHARED,
        'the folder\'s list comes into the page');
  await inStep(phone, apacheDir, 'the native trainer\'s answers come into the page');
  check(/kept in this browser and in the WebDAV folder 127\.0\.0\.1:\d+\/dav\/ \(in step at \d\d:\d\d\)/
    .test(await storageLine(phone.page)), 'the page says where its lists are kept', await storageLine(phone.page));
  const shownText = await phone.page.evaluate(() => document.body.innerText);
  check(!shownText.includes(PASSWORD), 'the password is nowhere on the page');
}
await typeKeys(phone.page, TEST_KEYS);
await syncNow(phone.page);
{
  const names = await inStep(phone, apacheDir, 'the phone\'s answers go to the folder');
  check(names.length === 2 && answersIn(apacheDir) === 8, 'the folder holds the native trainer\'s and the phone\'s answers',
        names.join(' '));
}

const desktop = await device('desktop', DESKTOP, apache.origin);
await join(desktop.page, apacheFolder);
await inStep(desktop, apacheDir, 'the second page takes both devices\' answers');
await typeKeys(desktop.page, TEST_KEYS);
await syncNow(desktop.page);
nativeAnswers(apacheDir);
await syncNow(phone.page);
await syncNow(desktop.page);
{
  const names = await inStep(phone, apacheDir, 'after syncing, the phone has every device\'s answers');
  await inStep(desktop, apacheDir, 'after syncing, the second page has every device\'s answers');
  // (Each run of the native trainer here is a device of its own.)
  check(names.length === 4 && answersIn(apacheDir) === 16, 'every device\'s answers are in the folder',
        names.join(' '));
}
await sameScreens(phone, apacheDir, 'phone');
await sameScreens(desktop, apacheDir, 'second page');

// ---- Another device's history with answers the page holds ------------------------------

const text = (bytes) => (bytes ? Buffer.from(bytes).toString('latin1') : null);
{
  // (As a zip of that device's folder would have brought them.) Only a
  // device writes its own file: the page's copy goes beside it, once. A
  // sync engine's copy in the folder comes into the page as it is.
  const folder = diskFiles(apacheDir);
  const other = historyNames(folder).find((name) => !text(folder[name]).includes('# device: web browser'));
  const extra = text(folder[other]) + text(folder[other]).split('\n').find((l) => l && !l.startsWith('#'))
    .replace(/^(\d+\t)\d{4}/, '$12025') + '\n';
  const syncCopy = other.replace('.his', '.sync-conflict-20270101-000000-ABCDEFG.his');
  fs.writeFileSync(path.join(apacheDir, syncCopy), text(folder[other]), 'latin1');
  await phone.page.evaluate((name, bytes) => {
    FS.writeFile('/lists/' + name, Uint8Array.from(bytes, (c) => c.charCodeAt(0)));
    return Module.zelvoraStore.sync();
  }, other, extra);
  const said = [await syncNow(phone.page), await syncNow(phone.page)];
  const disk = diskFiles(apacheDir);
  const beside = Object.keys(disk).filter((name) => name.startsWith(other.replace('.his', '.page-conflict-')));
  const inPage = await phone.page.evaluate((name) => new TextDecoder('latin1').decode(FS.readFile('/lists/' + name)), syncCopy);
  check(text(disk[other]) === text(folder[other]) && beside.length === 1 && text(disk[beside[0]]) === extra,
        'another device\'s file stays its own; the page\'s answers go beside it, once', beside.join(' '));
  check(inPage === text(folder[other]), 'a sync engine\'s copy of a history comes into the page as it is',
        said.join(' | '));
}


// ---- A list changed on two sides -------------------------------------------------

const status = (page) => page.$eval('#status', (e) => e.textContent);
// Files stored by the page as the trainer stores them (text as bytes, one
// a character).
const pageStore = (page, change) => page.evaluate((change) => {
  for (const [name, text] of Object.entries(change)) {
    if (text === null) FS.unlink('/lists/' + name);
    else FS.writeFile('/lists/' + name, Uint8Array.from(text, (c) => c.charCodeAt(0)));
  }
  return Module.zelvoraStore.sync();
}, change);
const copiesOf = (files, stem) => Object.keys(files).filter((name) =>
  new RegExp('^' + stem + '\\.page-conflict-\\d{8}-\\d{6}\\.rus$').test(name));
{
  fs.writeFileSync(path.join(apacheDir, 'shared.rus'), SHARED + 'milk,\xacoo\xaeo,', 'latin1');
  await pageStore(phone.page, { 'shared.rus': SHARED + 'dog,co\xa1aka,' });
  await syncNow(phone.page);
  const disk = diskFiles(apacheDir);
  const page = await folderFiles(phone.page);
  const copies = copiesOf(disk, 'shared');
  check(text(disk['shared.rus']) === SHARED + 'milk,\xacoo\xaeo,' && copies.length === 1 &&
        text(disk[copies[0]]) === SHARED + 'dog,co\xa1aka,' &&
        text(page['shared.rus']) === text(disk['shared.rus']) && text(page[copies[0]]) === text(disk[copies[0]]),
        'a list changed on both sides keeps the folder\'s version, the page\'s beside it on both sides',
        JSON.stringify({ copies, disk: text(disk['shared.rus']), page: text(page['shared.rus']),
                         diskCopy: text(disk[copies[0]]), pageCopy: text(page[copies[0]]) }));
  const said = await status(phone.page);
  check(said.includes('shared.rus changed both here and in the WebDAV folder') && said.includes(copies[0]),
        'the page says which list met a conflict and where its version is', said);
  // The native side joins the two; the pages take the merged list, and the
  // copy goes from them too.
  execFileSync(path.join(t.binDir, 'zellist'), ['merge', '--remove-copy', path.join(apacheDir, 'shared.rus'),
                                                 path.join(apacheDir, copies[0])], { stdio: 'ignore' });
  await syncNow(phone.page);
  await syncNow(desktop.page);
  for (const it of [phone, desktop]) {
    const files = await folderFiles(it.page);
    check(/milk/.test(text(files['shared.rus'])) && /dog/.test(text(files['shared.rus'])) &&
          copiesOf(files, 'shared').length === 0,
          it.profile + ': the merged list comes in and the merged copy goes', text(files['shared.rus']));
  }
}

// ---- Removed lists, and a store that goes to the folder by itself ----------------------

{
  const samples = Object.keys(diskFiles(apacheDir)).filter((name) => /\.rus$/.test(name) && name !== 'shared.rus');
  fs.unlinkSync(path.join(apacheDir, samples[0]));
  const spaced = 'my list (copy) é.rus';
  fs.writeFileSync(path.join(apacheDir, spaced), 'spaced,\x9fo\xa2o,', 'latin1');
  await syncNow(phone.page);
  const files = await folderFiles(phone.page);
  check(!(samples[0] in files), 'a list removed in the folder goes from the page');
  check(text(files[spaced]) === 'spaced,\x9fo\xa2o,', 'a name the server escapes comes in as it is named');
  await pageStore(phone.page, { [samples[1]]: null, 'new.rus': 'new,\x9fo\xa2o,' });
  let disk = diskFiles(apacheDir);
  for (let waited = 0; waited < 15000 && (samples[1] in disk || !('new.rus' in disk)); waited += 250) {
    await sleep(250);
    disk = diskFiles(apacheDir);
  }
  check(!(samples[1] in disk) && text(disk['new.rus']) === 'new,\x9fo\xa2o,',
        'a store of the page goes to the folder a moment later: a list removed, one added');
}

// ---- A password taken back -------------------------------------------------------------

{
  apache.setPassword('app-password-2');
  const refused = await syncNow(phone.page);
  check(/refused the user name or password \(401\)/.test(refused), 'a password taken back is said to be refused',
        refused);
  await typeKeys(phone.page, TEST_KEYS);
  const before = await folderFiles(phone.page);
  await visit(phone);
  const line = await storageLine(phone.page);
  check(/give its password under "WebDAV folder"/.test(line) && (await storageLine(phone.page)).length > 0,
        'the page forgets a refused password and asks for it at the next visit', line);
  const after = await folderFiles(phone.page);
  check(JSON.stringify(historyNames(after).map((n) => after[n])) ===
        JSON.stringify(historyNames(before).map((n) => before[n])), 'meanwhile the answers stay in the browser');
  const said = await join(phone.page, apacheFolder, { password: 'app-password-2' });
  check(/^Working on the WebDAV folder/.test(said), 'the new password joins again', said);
  await inStep(phone, apacheDir, 'the answers given meanwhile go to the folder');
  await join(desktop.page, apacheFolder, { password: 'app-password-2' }).catch(() => {});
}

// ---- Faults between the page and Apache -------------------------------------------------

const breaker = await startForwarder({ backend: apache.origin });
const tablet = await device('tablet', DESKTOP, breaker.origin);
await join(tablet.page, breaker.origin + '/dav/', { password: 'app-password-2' });
await typeKeys(tablet.page, TEST_KEYS);
const tabletOwn = await tablet.page.evaluate(() =>
  /^id ([0-9a-f]{16})$/m.exec(new TextDecoder().decode(FS.readFile('/lists/.zelvora-state/device')))[1]);
const tabletFile = 'history/' + tabletOwn + '.his';
{
  // Only what changed goes over the network: a round with nothing new only
  // lists the folder; one after answers writes the device's file alone.
  await syncNow(tablet.page);
  const requests = async (act) => {
    const from = breaker.seen.length;
    const started = Date.now();
    await act();
    return { seen: breaker.seen.slice(from).map((e) => e.method + ' ' + e.path.replace(/^\/dav\//, '')), ms: Date.now() - started };
  };
  const idle = await requests(() => syncNow(tablet.page));
  check(idle.seen.every((r) => r.startsWith('PROPFIND')) && idle.seen.length === 2,
        'a round with nothing new only lists the folder and its history', idle.seen.join(', '));
  await visit(tablet);
  await typeKeys(tablet.page, TEST_KEYS);
  const answered = await requests(() => syncNow(tablet.page));
  // (Besides the probe of whether the server keeps to a write's
  // conditions, made at a visit's first write, and a write tried again
  // while Apache's tag of a file written within the second is weak.)
  const written = new Set(answered.seen.filter((r) => !r.startsWith('PROPFIND') && !/ \.zelvora-/.test(r)));
  check(written.size === 1 && written.has('PUT ' + tabletFile),
        'a round after answers writes the device\'s history file alone', answered.seen.join(', '));
  console.log(`a round with nothing new: ${idle.ms} ms, ${idle.seen.length} requests; ` +
              `after four answers: ${answered.ms} ms, ${answered.seen.length} requests`);
}
{
  // Another writer appends to the file just before the page's write
  // arrives: the server refuses the write (412), the page reads the file
  // again and joins the two.
  // (A line of the native trainer's file, which no page's holds.)
  const folder = diskFiles(apacheDir);
  const nativeFile = historyNames(folder).find((name) => !text(folder[name]).includes('# device: web browser'));
  const nativeLine = text(folder[nativeFile]).split('\n').find((line) => line && !line.startsWith('#'));
  await visit(tablet);
  await typeKeys(tablet.page, TEST_KEYS);
  let injected = false;
  breaker.faults.before = (entry) => {
    if (entry.method === 'PUT' && entry.path.endsWith(tabletFile) && !injected) {
      injected = true;
      fs.appendFileSync(path.join(apacheDir, tabletFile), nativeLine + '\n');
    }
  };
  const said = await syncNow(tablet.page);
  breaker.faults.before = null;
  const disk = text(diskFiles(apacheDir)[tabletFile]);
  const mine = text((await folderFiles(tablet.page))[tabletFile]);
  check(breaker.seen.some((e) => e.method === 'PUT' && e.status === 412),
        'the server refused a write over a file that changed meanwhile (412)');
  check(disk !== null && disk === mine && disk.includes(nativeLine + '\n') &&
        lineCount(Buffer.from(disk, 'latin1')) === 13,
        'after a 412 the folder and the page hold every line of both copies', JSON.stringify({ said, disk, mine }));
  check((await status(tablet.page)).includes(tabletFile + ' changed in the WebDAV folder while the page was writing it'),
        'the page says the file changed meanwhile', await status(tablet.page));
}
{
  // The server goes away in the middle of a write.
  await visit(tablet);
  await typeKeys(tablet.page, TEST_KEYS);
  const onDisk = text(diskFiles(apacheDir)[tabletFile]);
  breaker.faults.cut = (entry) => entry.method === 'PUT';
  const said = await syncNow(tablet.page);
  breaker.faults.cut = null;
  check(/did not answer/.test(said) && /did not answer at \d\d:\d\d/.test(await storageLine(tablet.page)),
        'a server gone in the middle of a write is said not to answer', said);
  check(text(diskFiles(apacheDir)[tabletFile]) === onDisk, 'and holds its file as it was, not half of the new one');
  // Offline, the trainer goes on and the answers wait in the browser.
  breaker.faults.offline = true;
  await visit(tablet);
  await typeKeys(tablet.page, TEST_KEYS);
  check(/did not answer/.test(await syncNow(tablet.page)), 'offline, a sync is said not to reach the folder');
  breaker.faults.offline = false;
  await syncNow(tablet.page);
  const names = await inStep(tablet, apacheDir, 'back online, the page catches up');
  check(lineCount(diskFiles(apacheDir)[tabletFile]) === 21, 'no answer lost on the way (20 and the other writer\'s)',
        lineCount(diskFiles(apacheDir)[tabletFile]));
  void names;
}
await tablet.browser.close();
await breaker.stop();

// ---- rclone serve webdav, behind a server that serves the page too -------------------

const rcloneDir = nativeFolder('rclone-lists');
nativeAnswers(rcloneDir);
const rclone = await startRclone({ work: t.work, folder: rcloneDir, user: USER, password: PASSWORD });
const front = await startForwarder({ backend: rclone.origin, siteDir: t.siteDir });
const pocket = await device('phone-rclone', PHONE, front.origin);
{
  await pocket.page.click('#webdav');
  const box = await pocket.page.$eval('#webdav-dialog', (e) => e.getBoundingClientRect().toJSON());
  check(box.left >= 0 && box.right <= PHONE.width && box.height > 100, 'the form fits on the phone',
        JSON.stringify(box));
  await close(pocket.page);
  const said = await join(pocket.page, front.origin + '/dav/');
  check(/^Working on the WebDAV folder/.test(said), 'a phone joins rclone\'s folder', said);
  await inStep(pocket, rcloneDir, 'rclone: the native trainer\'s answers come in');
  await typeKeys(pocket.page, TEST_KEYS);
  await syncNow(pocket.page);
  nativeAnswers(rcloneDir);
  await syncNow(pocket.page);
  const names = await inStep(pocket, rcloneDir, 'rclone: after syncing, the phone has every device\'s answers');
  check(names.length === 3 && answersIn(rcloneDir) === 12,
        'rclone: the native trainer\'s and the phone\'s answers in the folder', names.join(' '));
  check(front.seen.some((e) => e.method === 'MOVE') &&
        fs.readdirSync(rcloneDir).concat(fs.readdirSync(path.join(rcloneDir, 'history')))
          .every((name) => !/\.tmp$/.test(name)),
        'where the server overlooks a write\'s conditions, files are moved into place, and nothing is left beside them');
  await sameScreens(pocket, rcloneDir, 'rclone phone');
}
{
  // The list changes on the disk just before the page's write arrives: the
  // page sees it before moving its file into place.
  await pageStore(pocket.page, { 'shared.rus': SHARED + 'tea,\x96a\x9e,' });
  let changed = false;
  front.faults.before = (entry) => {
    if (entry.method === 'PUT' && /\.zelvora-[0-9a-f]+\.tmp$/.test(entry.path) && !changed) {
      changed = true;
      fs.writeFileSync(path.join(rcloneDir, 'shared.rus'), SHARED + 'bread,x\xabe\xa1,', 'latin1');
    }
  };
  const said = await syncNow(pocket.page);
  front.faults.before = null;
  const disk = diskFiles(rcloneDir);
  const copies = copiesOf(disk, 'shared');
  check(changed && text(disk['shared.rus']) === SHARED + 'bread,x\xabe\xa1,' && copies.length === 1 &&
        text(disk[copies[0]]) === SHARED + 'tea,\x96a\x9e,',
        'rclone: a list changed just before the write keeps the folder\'s, the page\'s beside it', said);
  check(/shared\.rus changed in the WebDAV folder while the page was writing it/.test(said) &&
        said.includes(copies[0]), 'and the page says so', said);
}
{
  // The server goes away in the middle of a write: no file is half written.
  const before = text(diskFiles(rcloneDir)['shared.rus']);
  await pageStore(pocket.page, { 'shared.rus': before + 'juice,co\xaa,'.repeat(2000) });
  front.faults.cut = (entry) => entry.method === 'PUT';
  const said = await syncNow(pocket.page);
  front.faults.cut = null;
  check(/did not answer/.test(said) && text(diskFiles(rcloneDir)['shared.rus']) === before,
        'rclone: a write cut in the middle leaves the file as it was', said);
  await syncNow(pocket.page);
  check(text(diskFiles(rcloneDir)['shared.rus']) === before + 'juice,co\xaa,'.repeat(2000),
        'rclone: and the next sync writes it whole');
}
{
  // Listings the page does not take: nothing changes in the page, and it
  // says why. Names that are not plain names inside the folder are left out.
  const entry = (href) => `<D:response><D:href>${href}</D:href><D:propstat><D:prop><D:resourcetype/>` +
    '<D:getetag>"x1"</D:getetag><D:getcontentlength>8</D:getcontentlength></D:prop>' +
    '<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>';
  const before = (body, extra) => body.replace('</D:multistatus>', extra + '</D:multistatus>');
  const cases = [
    ['a listing larger than the page takes', (body) => before(body, '<!--' + 'x'.repeat(5 * 1024 * 1024) + '-->'),
     /larger than 4194304 bytes/],
    ['a listing that declares entities', (body) => body.replace('?>', '?><!DOCTYPE m [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]>'),
     /declares entities/],
    ['a listing of too many entries', (body) => before(body, Array.from({ length: 5001 }, (x, i) => entry('/dav/n' + i + '.rus')).join('')),
     /more than 5000 entries/],
    ['a listing that is not WebDAV\'s', () => '<html>not here</html>', /not a WebDAV answer/],
    ['names outside the folder or not plain', (body) => before(body, ['/dav/..%2Fevil.rus', '/dav/sub%2Fx.rus', '/elsewhere/y.rus',
      'http://other.example/dav/z.rus', '/dav/.hidden.rus', '/dav/%00.rus', '/dav/history/../../up.rus', '/dav/%E0%A4%A.rus']
      .map(entry).join('')), /already in step/],
  ];
  // The lists and histories of the page (not its own hidden files).
  const shared = async () => JSON.stringify(Object.entries(await folderFiles(pocket.page))
    .filter(([name]) => !name.startsWith('.')));
  for (const [label, transform, said] of cases) {
    const files = await shared();
    front.faults.listing = (request, body) => transform(body);
    const answer = await syncNow(pocket.page);
    front.faults.listing = null;
    check(said.test(answer) && await shared() === files &&
          fs.readdirSync(t.work).every((name) => !/evil|up\.rus/.test(name)),
          label + ': the page takes nothing from it and says so', answer);
  }
  check(/already in step|sent to it/.test(await syncNow(pocket.page)), 'after them, the folder is in step again');
}
{
  // The server's folder is suddenly empty (a disk not mounted under it):
  // the page removes nothing, and sends its files again.
  fs.renameSync(rcloneDir, rcloneDir + '-away');
  fs.mkdirSync(rcloneDir);
  const said = await syncNow(pocket.page);
  const files = await folderFiles(pocket.page);
  check(/holds none of the lists this page had from it/.test(said) && text(files['shared.rus']) !== null &&
        text(diskFiles(rcloneDir)['shared.rus']) === text(files['shared.rus']),
        'a folder that suddenly holds none of the page\'s lists removes none of them', said);
  fs.rmSync(rcloneDir, { recursive: true });
  fs.renameSync(rcloneDir + '-away', rcloneDir);
  await syncNow(pocket.page);
  await inStep(pocket, rcloneDir, 'back on its folder, the page is in step with it');
}
{
  rclone.setPassword('app-password-3');
  const said = await syncNow(pocket.page);
  check(/refused the user name or password \(401\)/.test(said), 'rclone: a password taken back is refused', said);
  await join(pocket.page, '', { password: 'app-password-3' });
  check(/in step at/.test(await storageLine(pocket.page)), 'rclone: and the new one works');
}

// ---- From another origin -------------------------------------------------------------

const away = await device('elsewhere', DESKTOP, t.origin);
{
  const refusals = [
    ['http://example.org/dav/', /must begin with https:\/\//],
    ['https://learner:secret@example.org/dav/', /in their own fields/],
    ['https://example.org/dav/?share=1', /must not hold \? or #/],
    ['example.org/dav', /not a web address/],
  ];
  for (const [address, reason] of refusals) {
    const said = await join(away.page, address);
    check(/^No WebDAV folder joined: /.test(said) && reason.test(said) && !said.includes('secret'),
          'the address ' + address + ' is refused', said);
  }
  const refused = await join(away.page, rclone.origin + '/dav/', { password: 'app-password-3' });
  check(/did not answer, or does not let this page in \(cross-origin\)/.test(refused),
        'a server that does not let the page\'s origin in is said to refuse it', refused);
  const said = await join(away.page, apacheFolder, { password: 'app-password-2' });
  check(/^Working on the WebDAV folder/.test(said), 'a server that lets the page\'s origin in (CORS) is joined', said);
  await inStep(away, apacheDir, 'from another origin, the page is in step with the folder');
}

await away.browser.close();
await pocket.browser.close();
await front.stop();
await rclone.stop();
await phone.browser.close();
await desktop.browser.close();
await apache.stop();
await finish('the page on a WebDAV folder');
