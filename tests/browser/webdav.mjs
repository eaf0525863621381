// The page as one of the learner's devices through a WebDAV folder of
// Apache with mod_dav, on loopback, serving the page and a native lists'
// folder from one origin (the setup docs/devices.md gives). Two pages (two
// browser profiles, one of them a phone) and the native trainer answer on
// the same lists; after syncing, every device's answers are in every
// device's view, and the review and progress screens of each page are the
// native program's for the folder on the disk. A list changed on two sides
// gives a conflict copy that zellist merge joins; lists removed go on both
// sides; another device's history gets the page's answers beside it. A
// password taken back, a file changed just before a write arrives (412),
// a server gone in the middle of a write, and no network lose nothing, and
// the page says what happened. From another origin, the guide's CORS setup
// lets the page in and a folder without it is said to refuse it.
//
// usage: node webdav.mjs SITE_DIR NATIVE_BIN_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { check, finish, folderFiles, sleep, startTests, typeKeys } from './harness.mjs';
import { startApache, startForwarder } from './webdav_servers.mjs';
import {
  DESKTOP, PASSWORD, PHONE, SHARED, TEST_KEYS, USER, answersIn, close, copiesOf, device, diskFiles,
  historyNames, inStep, join, lineCount, nativeAnswers, nativeFolder, pageStore, sameScreens,
  status, storageLine, syncNow, text, visit,
} from './webdav_pages.mjs';

const t = await startTests('webdav.mjs');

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
  const refused = await join(away.page, apache.origin + '/plain/', { password: 'app-password-2' });
  check(/did not answer, or does not let this page in \(cross-origin\)/.test(refused),
        'a server that does not let the page\'s origin in is said to refuse it', refused);
  const said = await join(away.page, apacheFolder, { password: 'app-password-2' });
  check(/^Working on the WebDAV folder/.test(said), 'a server that lets the page\'s origin in (CORS) is joined', said);
  await inStep(away, apacheDir, 'from another origin, the page is in step with the folder');
}

await away.browser.close();
await phone.browser.close();
await desktop.browser.close();
await apache.stop();
await finish('the page on a WebDAV folder of Apache');
