// History files of several devices in the lists' folder: each device
// appends only to its own history/ID.his; the old single zelvora.his is
// read beside them. A device's file from elsewhere (a zip of another
// device's folder) is taken when it is longer than the one here, since the
// longer holds every line of the shorter, and never replaces a longer one.
'use strict';

(function (parts) {
  const LISTS = parts.LISTS;
  const describe = parts.describe;
  const store = parts.store;
  const HISTORY = LISTS + '/history';
  const DEVICE_FILE = /^[0-9a-f]{16}\.his$/;

  function historyNames() {
    const names = FS.analyzePath(LISTS + '/zelvora.his').exists ? ['zelvora.his'] : [];
    if (!FS.analyzePath(HISTORY).exists) return names;
    return names.concat(FS.readdir(HISTORY).filter((name) => DEVICE_FILE.test(name))
      .map((name) => 'history/' + name));
  }

  // The history file a name in an upload stands for, or null.
  function historyName(name) {
    const base = name.replace(/^.*\//, '');
    if (base === 'zelvora.his') return base;
    return DEVICE_FILE.test(base) ? 'history/' + base : null;
  }

  async function putHistory(name, bytes) {
    const path = LISTS + '/' + name;
    const previous = FS.analyzePath(path).exists ? FS.readFile(path) : null;
    if (previous && previous.length >= bytes.length) {
      return name + ': the history here holds as much or more; kept.';
    }
    if (!FS.analyzePath(HISTORY).exists) FS.mkdir(HISTORY);
    const temporary = HISTORY + '/.zelvora-upload.tmp';
    FS.writeFile(temporary, bytes);
    FS.rename(temporary, path);
    try {
      await store.sync();
    } catch (error) {
      if (previous) FS.writeFile(path, previous); else FS.unlink(path);
      await store.sync().catch(() => {});
      throw new Error('the browser did not store it (' + describe(error) + ')');
    }
    return name + ': ' + (previous ? 'the longer history taken.' : 'history added.');
  }


  parts.HISTORY = HISTORY;
  parts.DEVICE_FILE = DEVICE_FILE;
  parts.historyNames = historyNames;
  parts.historyName = historyName;
  parts.putHistory = putHistory;
})(zelvoraParts);
