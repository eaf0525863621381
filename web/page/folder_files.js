// The files the page's folder shares with a folder of other devices (a
// folder of the disk, or a WebDAV folder), by their names in the folder,
// and the page's side of them. How two copies of one are joined is
// copies.js's.
'use strict';

(function(parts) {
const LISTS = parts.LISTS;
const SAMPLES = parts.SAMPLES;
const copies = parts.copies;

// What a name of the history folder is (see copies.historyFile), or null.
const historyFile = (name) =>
    (name.startsWith('history/') ? copies.historyFile(name.slice(8)) : null);
// Lists and their marks files (not the page's hidden ones), the old
// single history, each device's history and the copies beside it.
function isShared(name) {
  return /^[^./][^/]*\.(rus|str)$/i.test(name) || name === 'zelvora.his' || !!historyFile(name);
}
const isHistory = (name) => /\.his$/.test(name);
// A copy beside a device's history (a sync engine's or one the page put
// there), which belongs to the folder that has it.
const isHistoryCopy = (name) => !!historyFile(name) && historyFile(name).copy !== '';
const same = copies.sameBytes;

// The shared files of the page's folder: name -> bytes.
function pageFiles() {
  const files = new Map();
  const take = (prefix) => {
    const dir = LISTS + (prefix ? '/' + prefix.slice(0, -1) : '');
    if (!FS.analyzePath(dir).exists) return;
    for (const name of FS.readdir(dir)) {
      const path = prefix + name;
      if (isShared(path) && FS.isFile(FS.stat(dir + '/' + name).mode)) {
        files.set(path, FS.readFile(dir + '/' + name));
      }
    }
  };
  take('');
  take('history/');
  return files;
}

function pageFile(name) {
  const path = LISTS + '/' + name;
  return FS.analyzePath(path).exists ? FS.readFile(path) : null;
}

function putInPage(name, bytes) {
  if (name.startsWith('history/') && !FS.analyzePath(parts.HISTORY).exists) FS.mkdir(parts.HISTORY);
  FS.writeFile(LISTS + '/' + name, bytes);
}

function removeFromPage(name) {
  FS.unlink(LISTS + '/' + name);
}

// Whether `bytes` is the sample list of that name as the page first had
// it: such a list holds nothing of the learner's to keep aside.
function isUntouchedSample(name, bytes) {
  const path = SAMPLES + '/' + name;
  return FS.analyzePath(path).exists && same(FS.readFile(path), bytes);
}

parts.folderFiles = {
  historyFile,
  isShared,
  isHistory,
  isHistoryCopy,
  same,
  pageFiles,
  pageFile,
  putInPage,
  removeFromPage,
  isUntouchedSample,
};
})(zelvoraParts);
