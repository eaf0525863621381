// The lists' folder kept in step with a WebDAV folder (webdav_client.js),
// which holds what a native lists' folder holds: the lists, their marks
// files and history/ with each device's file and the copies beside it. The
// page keeps working on its own copy; a round reads the server's listing,
// takes what changed there and sends what changed here, file by file
// (what changed is told by what the page last knew, webdav_known.js), with
// the rules every way into the page follows (copies.js): a list changed on
// both sides keeps the server's version and sets the page's beside it as a
// conflict copy, on both sides; a history is merged by content and never
// shortened, and the page writes only its own device's file. When rounds
// run is webdav_link.js's business.
'use strict';

(function(parts) {
const files = parts.folderFiles;
const copies = parts.copies;
// Apache tells a file changed within the last second by a weak tag that
// no write's condition matches: a write refused for that waits a little.
const SETTLE_MS = 1200;
const TRIES = 4;

const known = parts.webdavKnown;
const digest = known.digest;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// ---- One round ------------------------------------------------------------

// The server's shared files: name -> {version, size}; whether it has the
// history folder.
async function listServer(folder) {
  const top = await folder.list('');
  if (top === null) {
    throw new parts.webdav.WebdavError('missing', 'the folder is not on the server');
  }
  const found = new Map();
  let history = false;
  for (const name of top.keys()) {
    const entry = top.get(name);
    if (entry.folder) {
      history = history || name === 'history';
    } else if (files.isShared(name)) {
      found.set(name, entry);
    }
  }
  if (history) {
    const inside = await folder.list('history') || new Map();
    for (const name of inside.keys()) {
      const entry = inside.get(name);
      if (!entry.folder && files.isShared('history/' + name)) found.set('history/' + name, entry);
    }
  }
  return {found, history};
}

// What one round did, for the page to say.
const newReport = () =>
    ({taken: [], sent: [], removed: [], conflicts: [], kept: [], merged: [], changedMeanwhile: []});

// Joins the page's and the server's copy of `name`, as `listed` in the
// server's listing (undefined: not there).
async function settle(round, name, listed) {
  const mine = files.pageFile(name);
  let before = known.files.get(name);

  // The server's bytes, read unless its version is the one known.
  let theirs = null;
  let unchanged = false;
  if (listed && before && listed.version && listed.version === before.version) {
    unchanged = true;
  } else if (listed) {
    theirs = await round.folder.read(name);
    if (theirs && !theirs.version) theirs.version = listed.version;
    if (theirs && before && digest(theirs.bytes) === before.digest) {
      mark(round, name, theirs.bytes, theirs.version);
      before = known.files.get(name);
      unchanged = true;
    }
  }
  const step = {round, name, mine, before, theirs, unchanged};
  if (files.isHistory(name)) {
    await settleHistory(step);
  } else {
    await settleList(step);
  }
}

function mark(round, name, bytes, version) {
  known.files.set(name, {version, digest: digest(bytes), size: bytes.length});
  round.knownChanged = true;
}

function forget(round, name) {
  if (!known.files.has(name)) return;
  known.files.delete(name);
  round.knownChanged = true;
}

// A name beside `name` for another version of it, one that neither the
// page nor the server's listing holds yet.
const conflictName = (round, name) => copies.conflictName(
    name, (candidate) => files.pageFile(candidate) !== null || round.listed.has(candidate));

async function send(round, name, bytes, version) {
  if (name.startsWith('history/') && !round.history) {
    await round.folder.makeFolder('history');
    round.history = true;
  }
  let written = await round.folder.write(name, bytes, version);
  // Where the server does not tell the new version, the next round reads
  // the file to learn it; a history's (which only another write of the
  // same size could pass for) is looked up now, since it may be large.
  if (!written && files.isHistory(name)) {
    const there = await round.folder.look(name);
    if (there && there.size === bytes.length) written = there.version;
  }
  mark(round, name, bytes, written);
  round.report.sent.push(name);
}

// Whether the page's file may be replaced (or removed) now: it is still
// what the round read (the trainer may have stored it meanwhile: the next
// round joins that), and the trainer does not have it open.
function mayChange(step) {
  const now = files.pageFile(step.name);
  const still =
      now === null ? step.mine === null : step.mine !== null && files.same(now, step.mine);
  if (!still) {
    step.round.again = true;
    return false;
  }
  if (parts.isOpenInTrainer(step.name)) {
    if (!files.isHistory(step.name)) step.round.report.kept.push(step.name);
    step.round.again = true;
    return false;
  }
  return true;
}

function take(step, bytes, version) {
  if (!mayChange(step)) return false;
  files.putInPage(step.name, bytes);
  step.round.pageChanged = true;
  mark(step.round, step.name, bytes, version);
  step.round.report.taken.push(step.name);
  return true;
}

// A history, as copies.js joins two copies of one: the page takes every
// line of the folder's copy that its own lacks. Into the folder goes the
// page's own device file merged with the folder's; for another device's
// file that lacks answers the page holds, the page's copy goes beside it
// (ID.page-conflict-DATE-TIME.his, which every reader merges with it),
// since only a device writes its own file; the old single zelvora.his
// is written by none. Copies beside a device's file are the folder's.
async function settleHistory(step) {
  const round = step.round;
  const name = step.name;
  const mine = step.mine;
  const before = step.before;
  if (step.unchanged && mine && [before.digest, before.beside].includes(digest(mine))) return;
  if (files.isHistoryCopy(name)) {
    await settleCopy(step);
    return;
  }
  let server = step.theirs;
  if (step.unchanged && !server) {
    // The known copy is the head of the page's file when the page only
    // appended to it since; otherwise it is read.
    const head = mine && mine.length >= before.size ? mine.subarray(0, before.size) : null;
    server = head && digest(head) === before.digest ? {bytes: head, version: before.version} :
                                                      await round.folder.read(name);
  }
  const theirs = server ? server.bytes : null;
  if (!theirs) {
    if (mine) await send(round, name, mine, null);
    return;
  }
  // Every answer of either, in the folder's file's order where the page
  // adds none to it (so that both hold the same bytes).
  const joined = copies.mergeHistory(theirs, mine);
  const together = joined.added === 0 ? theirs : joined.bytes;
  if (!mine || !files.same(mine, together)) {
    if (!mayChange(step)) return;
    files.putInPage(name, together);
    round.pageChanged = true;
    round.report[mine ? 'merged' : 'taken'].push(name);
  }
  const file = files.historyFile(name);
  if (joined.added === 0 || !file) {
    if (!before || before.digest !== digest(theirs) || before.version !== server.version) {
      mark(round, name, theirs, server.version);
    }
    return;
  }
  if (file.device === copies.ownDevice()) {
    await send(round, name, together, server.version);
    return;
  }
  // (What the copies beside the folder's file hold counts as the folder's,
  // so that the page's answers go beside it once.)
  let beside = theirs;
  const here = files.pageFiles();
  for (const other of here.keys()) {
    const copy = files.isHistoryCopy(other) && files.historyFile(other);
    if (copy && copy.device === file.device)
      beside = copies.mergeHistory(beside, here.get(other)).bytes;
  }
  mark(round, name, theirs, server.version);
  if (copies.mergeHistory(beside, mine).added > 0) {
    const copy = conflictName(round, name);
    await send(round, copy, mine, null);
  }
  known.files.get(name).beside = digest(together);
}

// A copy beside a device's history: the folder's, taken as it is there,
// and gone from the page once the folder no longer has it; never sent.
async function settleCopy(step) {
  const round = step.round;
  const mine = step.mine;
  const before = step.before;
  let theirs = step.theirs;
  if (step.unchanged && !theirs) {
    if (mine) return;
    theirs = await round.folder.read(step.name);
  }
  if (theirs) {
    if (mine && files.same(mine, theirs.bytes))
      mark(round, step.name, mine, theirs.version);
    else
      take(step, theirs.bytes, theirs.version);
  } else if (before && mine && digest(mine) === before.digest) {
    if (!mayChange(step)) return;
    files.removeFromPage(step.name);
    forget(round, step.name);
    round.pageChanged = true;
  } else {
    forget(round, step.name);
  }
}

// A list or a marks file: the side that changed since the page last
// knew them wins; where both did, the server's stays the file and the
// page's is set beside it, on both sides, as a conflict copy.
async function settleList(step) {
  const round = step.round;
  const name = step.name;
  const mine = step.mine;
  const before = step.before;
  const theirs = step.theirs;
  const mineUnchanged = mine !== null && !!before && digest(mine) === before.digest;
  if (step.unchanged) {
    if (mineUnchanged) return;
    if (mine) {
      await send(round, name, mine, before.version);
    } else {
      await round.folder.remove(name, before.version);
      forget(round, name);
      round.report.removed.push(name);
    }
    return;
  }
  if (!theirs) {
    if (!mine) {
      forget(round, name);
    } else if (mineUnchanged) {
      // Removed on the server since the page last knew it.
      if (!mayChange(step)) return;
      files.removeFromPage(name);
      forget(round, name);
      round.pageChanged = true;
      round.report.removed.push(name);
    } else {
      await send(round, name, mine, null);
    }
    return;
  }
  if (mine && files.same(mine, theirs.bytes)) {
    mark(round, name, mine, theirs.version);
    return;
  }
  if (!mine || mineUnchanged || (!before && files.isUntouchedSample(name, mine))) {
    take(step, theirs.bytes, theirs.version);
    return;
  }
  if (!mayChange(step)) return;
  const copy = conflictName(round, name);
  files.putInPage(copy, mine);
  take(step, theirs.bytes, theirs.version);
  round.report.conflicts.push({name, copy});
  await send(round, copy, mine, null);
}

// A round over every file either side has or the page knew of; a file
// that changed on the server between its listing and the write is read
// and joined again (a few times, then left to the next round).
async function round(folder, address) {
  const listing = await listServer(folder);
  // A folder that holds none of the lists the page had from it is more
  // likely another folder (a disk not mounted under the server) than one
  // emptied on purpose: the page takes nothing as removed, and joins it
  // as a new folder, which sends the page's files again.
  const knownLists = [...known.files.keys()].filter((name) => !files.isHistory(name));
  const emptied = knownLists.length > 0 && knownLists.every((name) => !listing.found.has(name));
  if (emptied) known.files.clear();
  const state = {
    folder,
    report: newReport(),
    history: listing.history,
    listed: listing.found,
    pageChanged: false,
    knownChanged: false,
    again: false,
  };
  state.report.emptied = emptied;
  const names =
      new Set([...listing.found.keys(), ...files.pageFiles().keys(), ...known.files.keys()]);
  let failure = null;
  for (const name of [...names].sort()) {
    let entry = listing.found.get(name);
    for (let attempt = 1;; ++attempt) {
      try {
        await settle(state, name, entry);
        break;
      } catch (error) {
        if (error.kind !== 'changed' || attempt === TRIES) {
          failure = error;
          break;
        }
        await sleep(SETTLE_MS);
        entry = (await folder.look(name)) || undefined;
        // (Refused for a version that is still the known one: Apache's
        // second of weak tags, no change of anyone's.)
        const before = known.files.get(name);
        if ((!entry || !before || entry.version !== before.version) &&
            !state.report.changedMeanwhile.includes(name)) {
          state.report.changedMeanwhile.push(name);
        }
      }
    }
    if (failure) break;
  }
  if (state.pageChanged || state.knownChanged || emptied) {
    known.write(address);
    await ownStore();
  }
  if (failure) {
    failure.report = state.report;
    throw failure;
  }
  state.report.again = state.again;
  return state.report;
}

// The page's store of what a round changed, which is not itself a change
// to send.
let storing = false;
async function ownStore() {
  storing = true;
  try {
    await parts.store.sync();
  } finally {
    storing = false;
  }
}

parts.webdavRound = {
  round,
  isOwnStore: () => storing
};
})(zelvoraParts);
