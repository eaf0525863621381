// What the page last knew of each file it shares with its WebDAV folder:
// the server's version tag and a digest of the bytes both sides had, by the
// file's name in the folder. It is stored with the lists, in the hidden
// .zelvora-webdav, in the same store of the browser as the files it speaks
// of, so that across visits a change here is told from one there.
'use strict';

(function(parts) {
const STATE = parts.LISTS + '/.zelvora-webdav';
const files = parts.folderFiles;

// A digest of a file's bytes (two 32-bit multiplicative hashes and the
// length): what tells whether a side changed since the page last knew it.
function digest(bytes) {
  let h1 = 0xdeadbeef;
  let h2 = 0x41c6ce57;
  for (let i = 0; i < bytes.length; ++i) {
    h1 = Math.imul(h1 ^ bytes[i], 2654435761);
    h2 = Math.imul(h2 ^ bytes[i], 1597334677);
  }
  h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
  h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
  return (h1 >>> 0).toString(16) + '-' + (h2 >>> 0).toString(16) + '-' + bytes.length;
}

const known = {
  // name -> {version, digest, size} (and for another device's history
  // whose answers the page set beside it, `beside`: the page's digest).
  files: new Map(),
  digest,

  // What was kept for the folder at `address` (nothing for another).
  read(address) {
    known.files.clear();
    if (!FS.analyzePath(STATE).exists) return;
    try {
      const saved = JSON.parse(new TextDecoder().decode(FS.readFile(STATE)));
      if (saved.address !== address) return;
      for (const name of Object.keys(saved.files)) known.files.set(name, saved.files[name]);
    } catch (error) {
      known.files.clear();  // a damaged state is a first join, which loses nothing
    }
  },

  // (Stored with the next store of the lists.)
  write(address) {
    FS.writeFile(STATE, JSON.stringify({address, files: Object.fromEntries(known.files)}));
  },

  forget() {
    known.files.clear();
    if (FS.analyzePath(STATE).exists) FS.unlink(STATE);
  },

  // What the page changed since: {lists, histories}, each whether any
  // such file is new, changed or removed here.
  changedHere() {
    const here = files.pageFiles();
    const changed = {lists: false, histories: false};
    const note = (name) => {
      changed[files.isHistory(name) ? 'histories' : 'lists'] = true;
    };
    for (const name of here.keys()) {
      const before = known.files.get(name);
      if (!before || ![before.digest, before.beside].includes(digest(here.get(name)))) note(name);
    }
    for (const name of known.files.keys()) {
      if (!here.has(name) && !files.isHistory(name)) note(name);
    }
    return changed;
  },
};

parts.webdavKnown = known;
})(zelvoraParts);
