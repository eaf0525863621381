// Downloading from the lists' folder: one list as it is (in a zip with its
// stress marks file, where it has one), or every list and every device's
// history file in one zip; and the page's instructions,
// filled in with the list of lists once the first screen is there.
'use strict';

(function (parts) {
  const $ = parts.$;
  const LISTS = parts.LISTS;
  const SHIPPED = parts.SHIPPED;
  const describe = parts.describe;
  const fromPage = parts.fromPage;
  const say = parts.say;
  const listNames = parts.listNames;
  const existingName = parts.existingName;
  const marksName = parts.marksName;
  const historyNames = parts.historyNames;

  // ---- Download ---------------------------------------------------------

  const ALL = '\u0000all';

  function refreshDownloadChoice() {
    const choice = $('download-choice');
    const kept = choice.value;
    const names = listNames().filter((name) => /\.rus$/i.test(name)).sort();
    choice.replaceChildren();
    const all = new Option('All lists (zip)', ALL);
    choice.add(all);
    for (const name of names) choice.add(new Option(name, name));
    choice.value = names.includes(kept) ? kept : ALL;
  }
  $('download-choice').addEventListener('focus', refreshDownloadChoice);
  $('download-choice').addEventListener('pointerdown', refreshDownloadChoice);

  function offer(blob, fileName) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = fileName;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // Stored, not compressed: lists are small, and any unzip opens it.
  function offerZip(names, fileName) {
    const entries = {};
    for (const name of names) entries[name] = FS.readFile(LISTS + '/' + name);
    offer(new Blob([fflate.zipSync(entries, { level: 0 })], { type: 'application/zip' }), fileName);
  }

  $('download').addEventListener('click', () => parts.listsIn.then(() => {
    const chosen = $('download-choice').value;
    try {
      const marks = chosen && chosen !== ALL ? existingName(marksName(chosen)) : null;
      if (marks) {
        // The list and its marks, which "Upload" takes back together.
        const zipName = chosen.replace(/\.rus$/i, '') + '.zip';
        offerZip([chosen, marks], zipName);
        say(chosen + ' and its stress marks (' + marks + '): downloaded as ' + zipName + '.');
      } else if (chosen && chosen !== ALL) {
        offer(new Blob([FS.readFile(LISTS + '/' + chosen)], { type: 'application/octet-stream' }),
              chosen);
        say(chosen + ': downloaded.');
      } else {
        // The lists with their stress marks files, and every device's
        // history of answers that reviews are made from.
        const names = listNames().filter((name) => /\.(rus|str)$/i.test(name))
          .concat(historyNames());
        offerZip(names, 'zelvora-lists.zip');
        say(names.length + ' files downloaded as zelvora-lists.zip.');
      }
    } catch (error) {
      say('Nothing downloaded: ' + describe(error), true);
    }
    parts.keys.focus();
  }));

  // ---- Instructions -----------------------------------------------------

  // The document's lines as the launcher's viewer shows them: a line ends at
  // CR LF, LF or a lone CR; a tab is blanks up to the next multiple of
  // eight columns; every other byte is its PC character.
  function documentLines(bytes) {
    const lines = [];
    let line = [];
    const endLine = () => {
      const pointer = _malloc(line.length || 1);
      HEAPU8.set(line, pointer);
      lines.push(fromPage(_zel_cp437_to_utf8(pointer, line.length)));
      _free(pointer);
      line = [];
    };
    for (let at = 0; at < bytes.length; ++at) {
      const byte = bytes[at];
      if (byte === 13 || byte === 10) {
        if (byte === 13 && bytes[at + 1] === 10) ++at;
        endLine();
      } else if (byte === 9) {
        do line.push(32); while (line.length % 8 !== 0);
      } else {
        line.push(byte);
      }
    }
    if (line.length > 0) endLine();
    return lines;
  }

  // The instructions and the list of lists to download are filled in once
  // the first screen is there (or the program has ended without one), so
  // that they take nothing from it; the zip library (fflate.js, for
  // downloading and uploading zips) is loaded then too.
  let pageFilledIn = false;
  function afterFirstScreen() {
    if (pageFilledIn) return;
    pageFilledIn = true;
    const zips = document.createElement('script');
    zips.src = 'fflate.js';
    document.head.appendChild(zips);
    try {
      const lines = documentLines(FS.readFile(SHIPPED + '/zelvora2.doc'));
      $('instructions-text').textContent = lines.join('\n');
    } catch (error) {
      $('instructions-text').textContent = 'The instructions are missing: ' + describe(error);
    }
    parts.listsIn.then(refreshDownloadChoice);
  }

  parts.refreshDownloadChoice = refreshDownloadChoice;
  parts.afterFirstScreen = afterFirstScreen;
})(zelvoraParts);
