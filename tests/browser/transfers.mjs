// The page's uploads and downloads, in the session's browser (session.mjs)
// once the trainer has made its list and a test's answers are in the
// page's device history: uploaded lists and text give back the same bytes
// and what zellist import gives, nothing is replaced without asking, names
// the trainer cannot open are asked for, stress marks are kept beside their
// lists; the zip of every list and history downloads their exact bytes and
// comes back with each device's history merged by content (no copy, however
// long, removes an answer), asking only about a list that differs: it says
// how, and offers to keep both.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { bytesOf, check, folderFiles, readList, same, sleep, sourceDir } from './harness.mjs';

const require = createRequire(path.join(sourceDir, 'web/package.json'));
const fflate = require('fflate');

// `page` runs the trainer; `work` is the test's scratch folder and
// `downloads` where the browser puts downloads; `binDir` holds the native
// zellist; `ownHistory` is the page's device file, by its name in the folder.
export async function checkTransfers({ page, work, downloads, binDir, ownHistory }) {
  // What the page asked in dialogs during the last upload.
  let asked = [];
  async function upload(page, files, answerDialogs) {
    asked = [];
    const handler = (dialog) => {
      asked.push(dialog.message());
      const answer = answerDialogs.shift();
      if (answer === false) dialog.dismiss(); else dialog.accept(answer === true ? undefined : answer);
    };
    page.on('dialog', handler);
    await page.$eval('#status', (e) => { e.textContent = ''; });
    await (await page.$('#upload')).uploadFile(...files);
    await page.waitForFunction(() => document.getElementById('status').textContent !== '',
                               { timeout: 10000 });
    page.off('dialog', handler);
    return page.$eval('#status', (e) => e.textContent);
  }

  async function download(page, choice, fileName) {
    const target = path.join(downloads, fileName);
    fs.rmSync(target, { force: true });
    await page.evaluate(() => document.getElementById('download-choice').focus());
    await page.select('#download-choice', choice);
    await page.click('#download');
    for (let i = 0; i < 100 && !fs.existsSync(target); ++i) await sleep(100);
    return fs.existsSync(target) ? fs.readFileSync(target) : null;
  }

  const listFile = path.join(work, 'words.rus');
  const listBytes = Buffer.from('one,\x8a\xa0\x8b,two,\x8b\x8c,\xff,\x00,', 'latin1');
  fs.writeFileSync(listFile, listBytes);
  let said = await upload(page, [listFile], []);
  check(/uploaded as words\.rus/.test(said), 'a .rus file is uploaded', said);
  check(same(await readList(page, 'words.rus'), Array.from(listBytes)), 'the uploaded list has its bytes');
  const downloaded = await download(page, 'words.rus', 'words.rus');
  check(downloaded !== null && downloaded.equals(listBytes), 'downloading the list gives back its bytes');

  fs.writeFileSync(listFile, 'changed,list,');
  said = await upload(page, [listFile], [false]);
  check(same(await readList(page, 'words.rus'), Array.from(listBytes)),
        'a list is not replaced when the user says no', said);
  said = await upload(page, [listFile], [true]);
  check(same(await readList(page, 'words.rus'), bytesOf('changed,list,')),
        'a list is replaced when the user says yes', said);

  const longName = path.join(work, 'much-too-long.rus');
  fs.writeFileSync(longName, 'a,b,');
  said = await upload(page, [longName], ['short.rus']);
  check(same(await readList(page, 'short.rus'), bytesOf('a,b,')),
        'a name the trainer cannot open is asked for again', said);

  // Text goes through zellist's import and gives what zellist gives.
  const text = path.join(work, 'pairs.txt');
  fs.writeFileSync(text, 'house\tдом\nto be\tбыть\n');
  said = await upload(page, [text], []);
  fs.mkdirSync(path.join(work, 'native'));
  const nativeList = path.join(work, 'native', 'pairs.rus');
  execFileSync(path.join(binDir, 'zellist'), ['import', text, nativeList]);
  check(same(await readList(page, 'pairs.rus'), Array.from(fs.readFileSync(nativeList))) &&
        asked.length === 0, 'uploaded text becomes the list that zellist import makes', said);
  fs.writeFileSync(text, 'house\tдом\nno separator here\n');
  said = await upload(page, [text], [true]);
  check(/^pairs\.txt: not uploaded: pairs\.txt:2: /.test(said) && !/the file/.test(said) &&
        same(await readList(page, 'pairs.rus'), Array.from(fs.readFileSync(nativeList))),
        'text that is no list is refused with zellist\'s reason naming the file, the old list kept',
        said);

  // The stress marks of uploaded text are kept beside its list.
  const stressed = path.join(work, 'stressed.txt');
  fs.writeFileSync(stressed, 'already\tуже\u0301\nhouse\tдом\n');
  said = await upload(page, [stressed], []);
  const marksKept = await readList(page, 'stressed.str');
  check(marksKept !== null &&
        Buffer.from(marksKept).toString('utf8') === 'zelvora stress marks 1\nalready\tуже\u0301\n',
        'the stress marks of uploaded text are kept beside its list', said);
  // Downloaded alone, that list comes with its marks, in a zip.
  {
    const zip = await download(page, 'stressed.rus', 'stressed.zip');
    const inZip = zip ? fflate.unzipSync(new Uint8Array(zip)) : {};
    check(same(Object.keys(inZip).sort(), ['stressed.rus', 'stressed.str']) &&
          same(Array.from(inZip['stressed.str']), marksKept) &&
          same(Array.from(inZip['stressed.rus']), await readList(page, 'stressed.rus')),
          'a list with marks downloads with its marks file, in a zip', Object.keys(inZip).join(' '));
  }

  // A text file whose name the trainer could not type gets the name the
  // user gives, asked for first; nothing is uploaded when the user cancels.
  const phrases = path.join(work, 'russian_phrases.txt');
  fs.writeFileSync(phrases, 'house\tдом\n');
  for (const [answer, expected] of [[false, null], ['phrases', 'phrases.rus'], ['Rus2.rus', 'Rus2.rus']]) {
    said = await upload(page, [phrases], [answer]);
    const made = expected && await readList(page, expected);
    check(asked.length === 1 && /russian_phrases\.rus/.test(asked[0]) &&
          await readList(page, 'russian_.rus') === null &&
          (expected ? same(made, bytesOf('house,\x86o\x94,')) && said.includes('uploaded as ' + expected)
                    : /not uploaded/.test(said)),
          'an unfitting name is asked for (answer ' + answer + ')', said + ' / ' + asked.join(' | '));
  }

  const anki = path.join(work, 'deck.apkg');
  fs.writeFileSync(anki, Buffer.from('PK\x03\x04 not really a package', 'latin1'));
  said = await upload(page, [anki], []);
  check(/not uploaded.*cannot load/.test(said) && await readList(page, 'deck.rus') === null,
        'an Anki package is refused with the reason', said);

  const zip = await download(page, '\u0000all', 'zelvora-lists.zip');
  const inZip = zip ? fflate.unzipSync(new Uint8Array(zip)) : {};
  const inBrowser = Object.fromEntries(Object.entries(await folderFiles(page))
    .filter(([name]) => /\.(rus|str)$/i.test(name) || name.endsWith('.his')));
  check(same(Object.keys(inZip).sort(), Object.keys(inBrowser).sort()) &&
        Object.keys(inZip).some((name) => name.startsWith('history/')) && 'stressed.str' in inZip &&
        Object.keys(inZip).every((name) => same(Array.from(inZip[name]), inBrowser[name])),
        'all lists, their marks and every device\'s history download as a zip of their exact bytes',
        Object.keys(inZip).join(' '));
  // A list comes back from a zip with its marks.
  if (inZip['stressed.str']) {
    const marksZip = path.join(work, 'marks.zip');
    fs.writeFileSync(marksZip, fflate.zipSync({ 'again.rus': inZip['stressed.rus'], 'AGAIN.STR': inZip['stressed.str'] }));
    said = await upload(page, [marksZip], []);
    check(same(await readList(page, 'again.str'), Array.from(inZip['stressed.str'])) &&
          !/left out/.test(said), 'a zip\'s list takes its marks file with it', said);
  }

  // Another device's folder comes back as a zip: its history file is added,
  // and a shorter copy of this page's own file does not replace it.
  const own = ownHistory[0];
  const ownBytes = await readList(page, own);
  const otherDevice = 'history/00000000000000b2.his';
  const otherBytes = Buffer.from('# Zelvora answer history: one answer a line, appended, never rewritten.\n' +
                                 '2\t2026-12-01T08:00:00Z\tsmall\thouse\t\\x86o\\x94\tru-en\ttyped\tlenient\tright\n', 'latin1');
  const otherZip = path.join(work, 'other-device.zip');
  fs.writeFileSync(otherZip, fflate.zipSync({
    [otherDevice]: new Uint8Array(otherBytes),
    [own]: new Uint8Array(ownBytes.slice(0, 40)),
  }));
  said = await upload(page, [otherZip], []);
  check(same(await readList(page, otherDevice), Array.from(otherBytes)) &&
        same(await readList(page, own), ownBytes) && !/not uploaded/.test(said),
        'a zip\'s history files are merged by device, a longer file never replaced by a shorter', said);

  // A longer history of this page's own device that holds other answers (a
  // forged or a stale copy) removes none of the answers here.
  const linesOf = (bytes) => Buffer.from(bytes).toString('latin1').split('\n').filter((l) => l);
  const forged = '# Zelvora answer history: one answer a line, appended, never rewritten.\n' +
    Array.from({ length: 12 }, (_, i) =>
      `2\t2026-11-30T08:${String(i).padStart(2, '0')}:00Z\tsmall\tforged ${i}\t\\x86o\\x94\tru-en\ttyped\tlenient\tright\n`).join('');
  const forgedZip = path.join(work, 'forged.zip');
  fs.writeFileSync(forgedZip, fflate.zipSync({ [own]: new Uint8Array(Buffer.from(forged, 'latin1')) }));
  said = await upload(page, [forgedZip], []);
  const after = linesOf(await readList(page, own));
  check(linesOf(ownBytes).every((line) => after.includes(line)) &&
        linesOf(Buffer.from(forged, 'latin1')).every((line) => after.includes(line)) &&
        after.length === new Set([...linesOf(ownBytes), ...linesOf(Buffer.from(forged, 'latin1'))]).size &&
        /12 lines added/.test(said) && asked.length === 0,
        'a longer history of other answers is merged by content: every answer of both stays, once', said);

  // The page's own zip back: nothing to ask, nothing changed.
  const roundTrip = await download(page, '\u0000all', 'zelvora-lists.zip');
  const before = await folderFiles(page);
  said = await upload(page, [path.join(downloads, 'zelvora-lists.zip')], []);
  check(roundTrip !== null && asked.length === 0 && /lists are the same here already/.test(said) &&
        !/not uploaded|differs/.test(said) && same(await folderFiles(page), before),
        'the page\'s own zip comes back without a question and changes nothing', said);

  // The same zip taken into a native folder: every list and history as the
  // page has it; a second take changes nothing.
  const nativeFolder = path.join(work, 'native-take');
  fs.mkdirSync(nativeFolder);
  const zipPath = path.join(downloads, 'zelvora-lists.zip');
  const first = execFileSync(path.join(binDir, 'zellist'), ['take', zipPath, nativeFolder]).toString();
  const second = execFileSync(path.join(binDir, 'zellist'), ['take', zipPath, nativeFolder]).toString();
  const zippedNow = fflate.unzipSync(new Uint8Array(roundTrip));
  check(Object.entries(zippedNow).every(([name, bytes]) =>
          fs.existsSync(path.join(nativeFolder, name)) &&
          fs.readFileSync(path.join(nativeFolder, name)).equals(Buffer.from(bytes))) &&
        /added/.test(first) && !/added|differs/.test(second),
        'zellist take brings the page\'s zip into a native folder, and a second take changes nothing',
        first + ' / ' + second + ' / ' + Object.keys(zippedNow).filter((name) =>
          !fs.existsSync(path.join(nativeFolder, name)) ||
          !fs.readFileSync(path.join(nativeFolder, name)).equals(Buffer.from(zippedNow[name]))).join(' '));

  // One list changed in the zip (and the letters' template beside it): one
  // question, which says how the two differ and offers to keep both.
  const zipped = fflate.unzipSync(new Uint8Array(roundTrip));
  const wordsHere = await readList(page, 'words.rus');
  const changed = { ...zipped, 'words.rus': new Uint8Array(Buffer.from('changed,list,moth,mol,', 'latin1')),
                    'blank1.rus': new Uint8Array([1, 2, 3]) };
  const changedZip = path.join(work, 'changed.zip');
  fs.writeFileSync(changedZip, fflate.zipSync(changed));
  said = await upload(page, [changedZip], ['1']);
  const copyName = Object.keys(await folderFiles(page)).find((name) => /^words\.page-conflict-\d{8}-\d{6}\.rus$/.test(name));
  check(asked.length === 1 && asked[0].includes('the zip\'s holds 1 pair this browser\'s list lacks (moth)') &&
        copyName && asked[0].includes(copyName) && /nothing of this browser's is lost/.test(asked[0]) &&
        same(await readList(page, 'words.rus'), wordsHere) &&
        same(await readList(page, copyName), bytesOf('changed,list,moth,mol,')) &&
        /blank1\.rus: left out/.test(said),
        'only the list that differs is asked about, with how; kept both, the zip\'s is beside it',
        said + ' / ' + asked.join(' | '));
  said = await upload(page, [changedZip], []);
  check(asked.length === 0 && !/differs/.test(said),
        'the same zip again asks nothing: its list is beside this one already', said);
  // Taken in place of this browser's list, or not at all.
  changed['words.rus'] = new Uint8Array(Buffer.from('changed,list,moth,mol,bee,pchela,', 'latin1'));
  fs.writeFileSync(changedZip, fflate.zipSync(changed));
  said = await upload(page, [changedZip], [false]);
  check(asked.length === 1 && same(await readList(page, 'words.rus'), wordsHere) && /kept as it was/.test(said),
        'cancelled, this browser\'s list stays as it is', said);
  said = await upload(page, [changedZip], ['2']);
  check(asked.length === 1 && same(await readList(page, 'words.rus'), bytesOf('changed,list,moth,mol,bee,pchela,')),
        'or the zip\'s is taken in its place', said);
}
