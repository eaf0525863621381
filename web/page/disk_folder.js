// The lists' folder joined with a folder on the disk, where the browser
// lets a page work on one (the File System Access API: showDirectoryPicker),
// such as a folder that a sync engine shares with other devices. Joining
// reads the folder's lists, marks files and history files into the page's
// folder; from then on every store is written to the disk folder as well
// (see folder.js, store.mirror). The browser keeps its own copy, as before.
//
// The two copies of a device's history are merged by content (copies.js):
// no answer of either is lost. Into the folder the page writes only its own
// device's history; where another device's file there lacks answers the
// page holds, the page's goes beside it as a copy that every reader merges
// with it, so that no file is written by two devices. A sync engine's
// conflict copies of histories come into the page as they are, and stay
// the folder's. A list that differs between the two is the folder's (the
// user is asked first when joining from the button). The folder chosen is
// remembered, and joined again at the next visit before the trainer starts,
// when the browser still grants the page its use.
'use strict';

(function(parts) {
const $ = parts.$;
const describe = parts.describe;
const say = parts.say;
const button = $('folder');
if (!window.showDirectoryPicker || !button) return;
button.hidden = false;

const MODE = {
  mode: 'readwrite'
};

const copies = parts.copies;
// The files the two folders share (folder_files.js).
const historyFile = parts.folderFiles.historyFile;
const isShared = parts.folderFiles.isShared;
const isHistory = parts.folderFiles.isHistory;
const isHistoryCopy = parts.folderFiles.isHistoryCopy;
const same = parts.folderFiles.same;
const pageFiles = parts.folderFiles.pageFiles;
const putInPage = parts.folderFiles.putInPage;

let folder = null;  // the handle of the folder joined
// The bytes of each shared file as last read from or written to the
// folder: what changed since is written, what the page removed is removed.
let known = new Map();

// ---- The folder on the disk ----------------------------------------------

async function subfolder(handle, name, create) {
  const slash = name.lastIndexOf('/');
  if (slash < 0) return {dir: handle, base: name};
  try {
    const dir = await handle.getDirectoryHandle(name.slice(0, slash), {create});
    return {dir, base: name.slice(slash + 1)};
  } catch (error) {
    if (error.name === 'NotFoundError') return null;
    throw error;
  }
}

async function readOne(handle, name) {
  const place = await subfolder(handle, name, false);
  if (!place) return null;
  try {
    const file = await (await place.dir.getFileHandle(place.base)).getFile();
    return new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    if (error.name === 'NotFoundError' || error.name === 'TypeMismatchError') return null;
    throw error;
  }
}

// A writable stream of the File System Access API writes beside the file
// and puts it in place on close: the folder never holds half a file.
async function writeOne(handle, name, bytes) {
  const place = await subfolder(handle, name, true);
  const file = await place.dir.getFileHandle(place.base, {create: true});
  const writable = await file.createWritable();
  try {
    await writable.write(bytes);
    await writable.close();
  } catch (error) {
    await writable.abort().catch(() => {});
    throw error;
  }
}

async function removeOne(handle, name) {
  const place = await subfolder(handle, name, false);
  if (place) await place.dir.removeEntry(place.base).catch(() => {});
}

async function readFolder(handle) {
  const found = new Map();
  // (Stepped by hand: the build's optimizer cannot read `for await`.)
  const take = async (dir, prefix) => {
    const entries = dir.entries();
    for (let step = await entries.next(); !step.done; step = await entries.next()) {
      const path = prefix + step.value[0];
      const entry = step.value[1];
      if (entry.kind === 'file' && isShared(path)) {
        found.set(path, new Uint8Array(await (await entry.getFile()).arrayBuffer()));
      }
    }
  };
  await take(handle, '');
  const history = await subfolder(handle, 'history/x', false);
  if (history) await take(history.dir, 'history/');
  return found;
}

// The name beside `name` for the page's version of a list that changed
// in the folder too, as a sync engine names its conflict copies: the
// trainer lists it, and `zellist merge` joins it with the list.
const conflicts = new Map();
function conflictName(name) {
  if (!conflicts.has(name)) conflicts.set(name, copies.conflictName(name, () => false));
  return conflicts.get(name);
}

// Writes the page's history `name` into the folder, which holds `there`
// of it: nothing when the folder holds every line of it; the merge of the
// two for the page's own device, whose file only it writes; else the
// page's beside the folder's, as a copy that every reader merges with it.
async function writeHistory(name, bytes, there) {
  if (!there) return writeOne(folder, name, bytes);
  const merged = copies.mergeHistory(there, bytes);
  if (merged.added === 0) return;
  const file = historyFile(name);
  if (file && file.device === copies.ownDevice()) return writeOne(folder, name, merged.bytes);
  await writeOne(folder, conflictName(name), bytes);
}

// Every shared file of the page that the folder lacks or holds otherwise
// is written there; a list the page removed is removed there, unless it
// changed there meanwhile. A history goes there as writeHistory says, and
// no copy of one goes back. A list changed in both since it was last read
// or written stays as the folder has it, and the page's version goes
// beside it as a conflict copy.
async function writeOut() {
  const here = pageFiles();
  for (const name of [...here.keys()]) {
    const bytes = here.get(name);
    const before = known.get(name);
    if (before && same(before, bytes)) continue;
    if (isHistoryCopy(name)) continue;
    const there = await readOne(folder, name);
    if (isHistory(name)) {
      await writeHistory(name, bytes, there);
    } else if (there && !same(there, before || bytes)) {
      await writeOne(folder, conflictName(name), bytes);
    } else {
      await writeOne(folder, name, bytes);
    }
    known.set(name, bytes);
  }
  for (const name of [...known.keys()]) {
    const bytes = known.get(name);
    if (here.has(name) || isHistory(name)) continue;
    const there = await readOne(folder, name);
    if (there && same(there, bytes)) await removeOne(folder, name);
    known.delete(name);
  }
}

// Takes the folder's files into the page's, then stores the whole into
// both. `ask`: a list that differs is taken only if the user agrees.
// What happened, as a line for the page.
async function join(handle, ask) {
  const there = await readFolder(handle);
  const here = pageFiles();
  const differing = [...there.keys()].filter(
      (name) => !isHistory(name) && here.has(name) && !same(here.get(name), there.get(name)));
  if (ask && differing.length > 0 &&
      !confirm(
          'The folder ' + handle.name + ' holds other versions of ' + differing.join(', ') +
          ': take the folder\'s in place of this browser\'s?')) {
    return null;
  }
  const kept = [];
  let taken = 0;
  for (const name of [...there.keys()]) {
    const bytes = there.get(name);
    const mine = here.get(name);
    if (isHistory(name)) {
      // Merged by content with the page's (the folder's copies too).
      const merged = mine ? copies.mergeHistory(mine, bytes) : {bytes, added: 1};
      if (merged.added > 0) {
        putInPage(name, merged.bytes);
        ++taken;
      }
      continue;
    }
    if (mine && same(mine, bytes)) continue;
    if (parts.isOpenInTrainer(name)) {
      kept.push(name);
      continue;
    }
    putInPage(name, bytes);
    ++taken;
  }
  known = there;
  folder = handle;
  parts.store.mirror = {name: handle.name, write: writeOut};
  button.textContent = 'Folder: ' + handle.name;
  try {
    await parts.store.sync();
  } catch (error) {
    throw new Error('the folder could not be written (' + describe(error) + ')');
  } finally {
    parts.showStorage();
    parts.refreshDownloadChoice();
  }
  return 'Working on the folder ' + handle.name + ': ' + taken + ' files taken from it' +
      (kept.length ? '; ' + kept.join(', ') + ' kept, since the trainer is working on it' : '') +
      '.';
}

function leave() {
  folder = null;
  known = new Map();
  parts.store.mirror = null;
  button.textContent = 'Use a folder';
  parts.showStorage();
}

// ---- Remembering the folder ------------------------------------------------

const remembered = parts.keptValue('zelvora-folder', 'handles', 'folder');
const remember = remembered.keep;

// Before the trainer starts: the folder of the last visit, joined when
// the browser still grants its use; otherwise the button offers it again
// (the browser asks the user only within a click).
let offered = null;
// Asked for at once, beside the reading of the lists' folder, and joined
// once that is read.
const rememberedAtStart = remembered.read().catch(() => null);
parts.rejoinFolder = async () => {
  const handle = await rememberedAtStart;
  if (!handle) return;
  if (await handle.queryPermission(MODE) !== 'granted') {
    offered = handle;
    button.textContent = 'Use the folder ' + handle.name + ' again';
    return;
  }
  try {
    say(await join(handle, false));
  } catch (error) {
    leave();
    say('The folder ' + handle.name + ' cannot be used: ' + describe(error), true);
  }
};

async function choose() {
  if (folder) {
    if (confirm(
            'Stop working on the folder ' + folder.name + '? Your lists stay in this browser.')) {
      leave();
      await remember(null).catch(() => {});
      say('The lists are kept in this browser only.');
    }
    return;
  }
  if (parts.store.mirror) {
    say('The page keeps its lists in ' + parts.store.mirror.name + ': leave that first.', true);
    return;
  }
  let handle = offered;
  if (handle && await handle.requestPermission(MODE) !== 'granted') handle = null;
  if (!handle) handle = await window.showDirectoryPicker({id: 'zelvora-lists', mode: 'readwrite'});
  // (The picker comes at once, while the click lets it open; the folder is
  // joined once this page's own copy of the lists is in.)
  await parts.listsIn;
  const said = await join(handle, true);
  if (said === null) {
    say('The folder ' + handle.name + ' is not used; the lists here are as they were.');
    return;
  }
  offered = null;
  await remember(handle).catch(() => {});
  say(said);
}

button.addEventListener('click', () => {
  choose()
      .catch((error) => {
        if (error.name === 'AbortError') return;  // the user closed the picker
        leave();
        say('No folder is used: ' + (error.message || describe(error)), true);
      })
      .then(() => parts.keys.focus());
});
})(zelvoraParts);
