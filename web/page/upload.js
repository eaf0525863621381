// Uploading files into the lists' folder: a list (.rus) as it is, a text
// file through zellist's import (with the stress marks it holds), a
// device's history file by the rule of histories.js, and a zip of any of
// them (such as a download of the lists, whose marks files go with their
// lists).
// A list's name is the file's own when the trainer can open it, or one the
// user gives; a list is replaced only when the user agrees and the trainer
// is not working on it, and never left half-written. A zip asks only about
// a list that differs from this browser's, says how, and offers to keep
// both (copies.js).
'use strict';

(function (parts) {
  const $ = parts.$;
  const LISTS = parts.LISTS;
  const SCRATCH = parts.SCRATCH;
  const describe = parts.describe;
  const fromPage = parts.fromPage;
  const withString = parts.withString;
  const say = parts.say;
  const store = parts.store;
  const existingName = parts.existingName;
  const isOpenInTrainer = parts.isOpenInTrainer;
  const historyName = parts.historyName;
  const putHistory = parts.putHistory;
  const listNames = parts.listNames;
  const copies = parts.copies;

  // Why the trainer could not open a list of this name, or ''.
  function nameProblem(name) {
    return withString(name, (pointer) => fromPage(_zel_list_name_problem(pointer)));
  }

  // The bytes of the list that a text file makes, through zellist's import,
  // its stress marks file (or null: no pair has marks), and what zellist
  // said, with the names of the scratch files in it as `{text}` and
  // `{list}`; throws that when the text makes no list.
  function importText(bytes) {
    FS.writeFile(SCRATCH + '/text', bytes);
    const output = SCRATCH + '/list.rus';
    const marks = SCRATCH + '/list.str';
    const clear = (path) => { if (FS.analyzePath(path).exists) FS.unlink(path); };
    clear(output);
    clear(marks);
    try {
      const answer = withString(SCRATCH + '/text', (textPath) =>
        withString(output, (listPath) => fromPage(_zel_import_text(textPath, listPath))));
      const tab = answer.indexOf('\t');
      const status = Number(answer.slice(0, tab));
      const said = answer.slice(tab + 1).replace(/zellist: /g, '')
        .split(SCRATCH + '/text').join('{text}').split(output).join('{list}').trim();
      if (status !== 0) throw new ImportRefusal(said || 'the text holds no pairs');
      const marked = FS.analyzePath(marks).exists ? FS.readFile(marks) : null;
      return { bytes: FS.readFile(output), marks: marked, said };
    } finally {
      FS.unlink(SCRATCH + '/text');
      clear(output);
      clear(marks);
    }
  }

  class ImportRefusal extends Error {}

  // What zellist said about an uploaded file, in the names the user knows.
  function withNames(said, fileName, listName) {
    return said.split('{text}').join(fileName).split('{list}').join(listName || 'the list');
  }

  const marksName = parts.marksName;

  // Puts `bytes` in the folder as `name` whole, with its marks file:
  // `marks`, or with null none (an old one goes, as when zellist imports a
  // list without marks), or with undefined the one it had (marks are found
  // by both expressions of a pair, so they never stress another pair).
  // Or leaves the folder as it was: written beside it, renamed into place,
  // stored; a store that fails puts the old files (or none) back.
  async function putList(name, bytes, marks) {
    const oldNames = [existingName(name)];
    if (marks !== undefined) oldNames.push(existingName(marksName(name)));
    const replaced = oldNames.filter((old) => old)
      .map((old) => ({ name: old, bytes: FS.readFile(LISTS + '/' + old) }));
    for (const old of replaced) FS.unlink(LISTS + '/' + old.name);
    const put = (fileName, content) => {
      const temporary = LISTS + '/.zelvora-upload.tmp';
      FS.writeFile(temporary, content);
      FS.rename(temporary, LISTS + '/' + fileName);
    };
    put(name, bytes);
    if (marks) put(marksName(name), marks);
    try {
      await store.sync();
    } catch (error) {
      for (const made of marks ? [name, marksName(name)] : [name]) {
        if (FS.analyzePath(LISTS + '/' + made).exists) FS.unlink(LISTS + '/' + made);
      }
      for (const old of replaced) FS.writeFile(LISTS + '/' + old.name, old.bytes);
      await store.sync().catch(() => {});
      throw new Error('the browser did not store it (' + describe(error) + ')');
    }
  }

  // A name the trainer could type for a list made from `fileName`: its
  // first eight letters, digits, '_' and '-' before the extension.
  function suggestedName(fileName) {
    const base = fileName.replace(/\.[^.]*$/, '').replace(/[^A-Za-z0-9_-]/g, '').slice(0, 8);
    return (base || 'list') + '.rus';
  }

  // The name for the list from `file`: the file's own name (with .rus for
  // its extension) when the trainer can open it, or else the one the user
  // gives, asked as the trainer asks for a list's name; null when the user
  // cancels.
  function chooseName(file, isList) {
    let name = isList ? file.name : file.name.replace(/\.[^.]*$/, '') + '.rus';
    for (let problem = nameProblem(name); problem; problem = nameProblem(name)) {
      const answer = prompt('"' + name + '" cannot be a list\'s name: ' + problem + '.\n' +
                            'Name for the list from ' + file.name +
                            ' (1 to 8 characters; .rus is added):', suggestedName(name));
      if (answer === null) return null;
      name = answer.trim();
      if (!/\.rus$/i.test(name)) name += '.rus';
    }
    return name;
  }

  // `marks`: the list's marks file that came with it (see putList).
  async function uploadList(file, data, marks) {
    const isList = /\.rus$/i.test(file.name);
    let note = '';
    let bytes = data;
    if (!isList) {
      try {
        const made = importText(data);
        bytes = made.bytes;
        marks = made.marks;
        note = made.said;
      } catch (error) {
        if (error instanceof ImportRefusal) throw new Error(withNames(error.message, file.name));
        throw error;
      }
    }
    const name = chooseName(file, isList);
    if (name === null) return file.name + ': not uploaded.';
    note = withNames(note, file.name, name);
    const existing = existingName(name);
    if (existing) {
      const hereMarks = existingName(marksName(existing));
      const sameMarks = marks === undefined ||
        (marks === null ? !hereMarks : copies.sameBytes(hereMarks && FS.readFile(LISTS + '/' + hereMarks), marks));
      if (copies.sameBytes(FS.readFile(LISTS + '/' + existing), bytes) && sameMarks) {
        return file.name + ': the same as ' + existing + ' here already; nothing changed.';
      }
      if (isOpenInTrainer(existing)) {
        return file.name + ': not uploaded: the trainer is working on ' + existing +
               '; leave that list first.';
      }
      if (!confirm('Replace the list ' + existing + ' in this browser with ' + file.name + '?')) {
        return file.name + ': not uploaded; ' + existing + ' is as it was.';
      }
    }
    await putList(name, bytes, marks);
    return file.name + ': uploaded as ' + name + '.' + (note ? ' ' + note : '');
  }

  // A list of the zip that this browser holds too: nothing is asked when
  // the two are the same (or the zip's is beside it already); where they
  // differ, the user is told how and chooses: both kept (the zip's beside
  // it as a conflict copy), the zip's in its place, or this browser's alone.
  // A line for the page, or null when nothing changed.
  async function takeZipList(shown, existing, bytes, marks) {
    const here = FS.readFile(LISTS + '/' + existing);
    const hereMarks = () => {
      const name = existingName(marksName(existing));
      return name ? FS.readFile(LISTS + '/' + name) : null;
    };
    const sameMarks = marks === undefined || copies.sameBytes(hereMarks(), marks);
    if (copies.sameBytes(here, bytes) && sameMarks) return null;
    const stem = existing.replace(/\.rus$/i, '').toLowerCase() + '.page-conflict-';
    const beside = listNames().find((name) => name.toLowerCase().startsWith(stem) &&
      /\.rus$/i.test(name) && copies.sameBytes(FS.readFile(LISTS + '/' + name), bytes));
    if (beside) return null;
    const difference = copies.sameBytes(here, bytes)
      ? { how: 'the same pairs with other stress marks', lost: 0 }
      : copies.listDifference(LISTS + '/' + existing, bytes);
    const copy = copies.conflictName(existing, (name) => !!existingName(name));
    const asked = shown + ' differs from this browser\'s ' + existing + ': ' + difference.how + '.\n';
    let choice;
    if (isOpenInTrainer(existing)) {
      choice = confirm(asked + 'The trainer is working on ' + existing + ', so it stays as it is. ' +
                       'Put the zip\'s beside it as ' + copy + ' (zellist merge joins the two)?')
        ? '1' : null;
    } else {
      const lost = difference.lost > 0
        ? ' (the ' + difference.lost + (difference.lost === 1 ? ' pair' : ' pairs') +
          ' only here are lost)'
        : ' (nothing of this browser\'s is lost)';
      const question = asked + '1: keep both, the zip\'s beside it as ' + copy +
        ' (zellist merge joins the two)\n2: take the zip\'s in its place' + lost +
        '\nCancel: keep this browser\'s alone';
      do {
        choice = prompt(question, difference.lost > 0 ? '1' : '2');
        if (choice !== null) choice = choice.trim();
      } while (choice !== null && choice !== '1' && choice !== '2');
    }
    if (choice === null) return shown + ': differs (' + difference.how + '); ' + existing + ' kept as it was.';
    if (choice === '1') {
      await putList(copy, bytes, marks);
      return shown + ': differs (' + difference.how + '); the zip\'s is beside ' + existing +
             ' as ' + copy + '.';
    }
    await putList(existing, bytes, marks);
    return shown + ': differs (' + difference.how + '); the zip\'s taken in place of ' + existing + '.';
  }

  // A zip's lists go in as uploaded lists, each with the marks file of
  // the same name beside it in the zip, its history files by device.
  async function uploadZip(file, data) {
    const lines = [];
    const files = fflate.unzipSync(data);
    const lower = (entry) => entry.replace(/[A-Z]/g, (c) => c.toLowerCase());
    const entries = Object.keys(files);
    const listed = new Set(entries.filter((entry) => /\.rus$/i.test(entry)).map(lower));
    const marksOf = (entry) => {
      const marks = entries.find((other) => lower(other) === lower(marksName(entry)));
      return marks ? files[marks] : undefined;
    };
    let unchanged = 0;
    for (const entry of entries) {
      if (entry.endsWith('/')) continue;
      const bytes = files[entry];
      const shown = file.name + ': ' + entry;
      const base = entry.replace(/^.*\//, '');
      try {
        const history = historyName(entry);
        if (history) {
          lines.push(await putHistory(history, bytes));
        } else if (lower(base) === 'blank1.rus') {
          lines.push(shown + ': left out (the letters\' template, which the page has built in).');
        } else if (/\.rus$/i.test(entry)) {
          const existing = existingName(base);
          const said = existing
            ? await takeZipList(shown, existing, bytes, marksOf(entry))
            : await uploadList({ name: base }, bytes, marksOf(entry));
          if (said === null) ++unchanged; else lines.push(said);
        } else if (/\.str$/i.test(entry) && listed.has(lower(entry.replace(/\.str$/i, '.rus')))) {
          continue;  // taken with its list
        } else {
          lines.push(shown + ': left out (neither a list nor a history file).');
        }
      } catch (error) {
        lines.push(shown + ': not uploaded: ' + (error.message || describe(error)));
      }
    }
    if (unchanged > 0) {
      lines.push(file.name + ': ' + unchanged + (unchanged === 1 ? ' list is' : ' lists are') +
                 ' the same here already.');
    }
    return lines.join('\n');
  }

  async function uploadOne(file) {
    const data = new Uint8Array(await file.arrayBuffer());
    if (/\.zip$/i.test(file.name)) return uploadZip(file, data);
    const history = historyName(file.name);
    if (history) return putHistory(history, data);
    return uploadList(file, data);
  }

  $('upload-button').addEventListener('click', () => $('upload').click());
  $('upload').addEventListener('change', async () => {
    const files = Array.from($('upload').files);
    $('upload').value = '';
    await parts.listsIn;
    const lines = [];
    let problem = false;
    for (const file of files) {
      try {
        lines.push(await uploadOne(file));
      } catch (error) {
        problem = true;
        lines.push(file.name + ': not uploaded: ' + (error.message || describe(error)));
      }
    }
    say(lines.join('\n'), problem);
    parts.refreshDownloadChoice();
    parts.keys.focus();
  });
})(zelvoraParts);
