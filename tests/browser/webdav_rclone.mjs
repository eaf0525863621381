// The page on a WebDAV folder of `rclone serve webdav` over a native lists'
// folder, behind a server that serves the page from the same origin (rclone
// sends no CORS headers, and overlooks a write's conditions: the page moves
// its files into place). A phone and the native trainer answer on the same
// lists, in every view after syncing, with the native review and progress
// screens; a list changed just before a write keeps the folder's with the
// page's beside it; a server that stops answering is waited for so long; a
// write cut in the middle leaves no half file;
// listings too large, with entities, of too many entries, not WebDAV's or
// naming files outside the folder change nothing; a folder suddenly empty
// removes nothing; a password taken back is refused, and a new one works.
//
// usage: node webdav_rclone.mjs SITE_DIR NATIVE_BIN_DIR
import fs from 'node:fs';
import path from 'node:path';
import { check, finish, folderFiles, startTests, typeKeys } from './harness.mjs';
import { startForwarder, startRclone } from './webdav_servers.mjs';
import {
  PASSWORD, PHONE, SHARED, TEST_KEYS, USER, answersIn, close, copiesOf, device, diskFiles, inStep,
  join, nativeAnswers, nativeFolder, openWebdav, pageStore, sameScreens, status, storageLine, syncNow,
  text,
} from './webdav_pages.mjs';

const t = await startTests('webdav_rclone.mjs');

// ---- rclone serve webdav, behind a server that serves the page too -------------------

const rcloneDir = nativeFolder('rclone-lists');
nativeAnswers(rcloneDir);
const rclone = await startRclone({ work: t.work, folder: rcloneDir, user: USER, password: PASSWORD });
const front = await startForwarder({ backend: rclone.origin, siteDir: t.siteDir });
const pocket = await device('phone-rclone', PHONE, front.origin);
{
  await openWebdav(pocket.page);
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
  // The network goes away without a word: the page waits so long, says so,
  // and catches up once it is back.
  await pageStore(pocket.page, { 'quiet.rus': 'quiet,\x9fo\xa2o,' });
  front.faults.hang = (entry) => entry.method === 'PROPFIND';
  const said = await syncNow(pocket.page);
  front.faults.hang = null;
  check(/did not answer in 30 s/.test(said) && /did not answer at \d\d:\d\d/.test(await storageLine(pocket.page)),
        'rclone: a server that stops answering is said not to answer, in time', said);
  await syncNow(pocket.page);
  check(text(diskFiles(rcloneDir)['quiet.rus']) === 'quiet,\x9fo\xa2o,', 'rclone: and the change goes once it answers');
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

await pocket.browser.close();
await front.stop();
await rclone.stop();
await finish('the page on a WebDAV folder of rclone');
