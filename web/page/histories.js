// History files of several devices in the lists' folder: each device
// appends only to its own history/ID.his; the old single zelvora.his is
// read beside them, and so are the conflict copies of a device's file that
// a sync engine or a zip left (see copies.js). A device's history from
// elsewhere (an upload, a zip of another device's folder) is merged by
// content with the one here: every answer of either stays, none twice.
'use strict';

(function (parts) {
  const LISTS = parts.LISTS;
  const describe = parts.describe;
  const store = parts.store;
  const copies = parts.copies;
  const HISTORY = LISTS + '/history';

  // The history files here: the old single file, each device's file and
  // the copies beside them.
  function historyNames() {
    const names = FS.analyzePath(LISTS + '/zelvora.his').exists ? ['zelvora.his'] : [];
    if (!FS.analyzePath(HISTORY).exists) return names;
    return names.concat(FS.readdir(HISTORY).filter((name) => copies.historyFile(name))
      .map((name) => 'history/' + name));
  }

  // The history file here that a name in an upload stands for (a copy of a
  // device's file stands for that file, into which it is merged), or null.
  function historyName(name) {
    const base = name.replace(/^.*\//, '');
    if (base === 'zelvora.his') return base;
    const file = copies.historyFile(base);
    return file ? 'history/' + file.device + '.his' : null;
  }

  // Merges `bytes` by content into the history `name`; what happened, as a
  // line for the page.
  async function putHistory(name, bytes) {
    const path = LISTS + '/' + name;
    const previous = FS.analyzePath(path).exists ? FS.readFile(path) : null;
    const merged = copies.mergeHistory(previous, bytes);
    if (previous && merged.added === 0) {
      return name + ': every answer of it is here already; nothing changed.';
    }
    if (!FS.analyzePath(HISTORY).exists) FS.mkdir(HISTORY);
    const temporary = HISTORY + '/.zelvora-upload.tmp';
    FS.writeFile(temporary, merged.bytes);
    FS.rename(temporary, path);
    try {
      await store.sync();
    } catch (error) {
      if (previous) FS.writeFile(path, previous); else FS.unlink(path);
      await store.sync().catch(() => {});
      throw new Error('the browser did not store it (' + describe(error) + ')');
    }
    if (!previous) return name + ': history added.';
    return name + ': ' + merged.added + (merged.added === 1 ? ' line' : ' lines') +
           ' added to the history here (merged by content: no answer of either is lost).';
  }

  parts.HISTORY = HISTORY;
  parts.historyNames = historyNames;
  parts.historyName = historyName;
  parts.putHistory = putHistory;
})(zelvoraParts);
