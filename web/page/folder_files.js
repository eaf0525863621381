// The files the page's folder shares with a folder of other devices (a
// folder of the disk, or a WebDAV folder), and the rules that join two
// copies of one: a list that differs is set beside as a conflict copy, a
// device's history is merged by content (never shortened), and the page's
// own history file is written only by the page.
'use strict';

(function (parts) {
  const LISTS = parts.LISTS;
  const SAMPLES = parts.SAMPLES;

  // Lists and their marks files (not the page's hidden ones), the old
  // single history and each device's history.
  function isShared(name) {
    return /^[^./][^/]*\.(rus|str)$/i.test(name) || name === 'zelvora.his' ||
           parts.historyName(name) === name;
  }
  const isHistory = (name) => /\.his$/.test(name);
  const same = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);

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

  // The history file of this page's own device ('history/ID.his'), or
  // null before its first answer made one.
  function ownHistory() {
    const path = LISTS + '/.zelvora-state/device';
    if (!FS.analyzePath(path).exists) return null;
    const id = /^id ([0-9a-f]{16})$/m.exec(new TextDecoder().decode(FS.readFile(path)));
    return id ? 'history/' + id[1] + '.his' : null;
  }

  // Whether `bytes` is the sample list of that name as the page first had
  // it: such a list holds nothing of the learner's to keep aside.
  function isUntouchedSample(name, bytes) {
    const path = SAMPLES + '/' + name;
    return FS.analyzePath(path).exists && same(FS.readFile(path), bytes);
  }

  // The name beside `name` for the page's version of a list that changed
  // elsewhere too, as a sync engine names its conflict copies: the trainer
  // lists it, and `zellist merge` joins it with the list.
  function conflictName(name, taken) {
    const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
    const base = name.replace(/\.([a-z]+)$/i, '.page-conflict-' + stamp);
    const extension = /\.[a-z]+$/i.exec(name)[0];
    let candidate = base + extension;
    for (let n = 2; taken(candidate); ++n) candidate = base + '-' + n + extension;
    return candidate;
  }

  // Two copies of one device's history as one: every line of `a` in its
  // order, then those of `b` that `a` lacks, in theirs (the readers replay
  // the answers in time order whatever the lines' order). A copy that
  // begins with the whole of the other is the answer as it stands, the
  // usual case of one that was appended to. Lines are compared as bytes.
  function mergeHistories(a, b) {
    if (a.length >= b.length && same(a.subarray(0, b.length), b)) return a;
    if (b.length > a.length && same(b.subarray(0, a.length), a)) return b;
    const lines = (bytes) => {
      const found = [];
      for (let start = 0; start < bytes.length;) {
        const end = bytes.indexOf(10, start);
        const stop = end < 0 ? bytes.length : end + 1;
        found.push(bytes.subarray(start, stop));
        start = stop;
      }
      return found;
    };
    const key = (line) => {
      let text = '';
      for (let at = 0; at < line.length; at += 8192) {
        text += String.fromCharCode.apply(null, line.subarray(at, at + 8192));
      }
      return text.endsWith('\n') ? text : text + '\n';
    };
    const merged = lines(a).map(key);
    const seen = new Set(merged);
    for (const line of lines(b).map(key)) {
      if (!seen.has(line)) merged.push(line);
      seen.add(line);
    }
    // (A line torn at a copy's end is given its line end, so that it never
    // runs into the line after it.)
    return Uint8Array.from(merged.join(''), (c) => c.charCodeAt(0));
  }

  parts.folderFiles = {
    isShared, isHistory, same, pageFiles, pageFile, putInPage, removeFromPage, ownHistory,
    isUntouchedSample, conflictName, mergeHistories,
  };
})(zelvoraParts);
