// Two copies of one file, as the page meets them (an upload, a zip, the
// folder on the disk): the rules every way of bringing files in follows.
// - A device's history is merged by content: every line of either copy is
//   kept once (as often as the copy that holds it most often), the records
//   in time order, each copy's lines in their own order; so no copy, however
//   long, can remove a recorded answer. (The program's own merge, which its
//   readers follow too: zel_merge_history.)
// - Only a device writes its own history file: where another device's file
//   is to go somewhere that holds another version of it, the page's goes
//   beside it as ID.page-conflict-DATE-TIME.his, which every reader merges
//   with the file by content.
// - A list is never replaced in silence: the other version goes beside it
//   as NAME.page-conflict-DATE-TIME.rus, which the trainer's listing shows
//   and zellist merge joins with the list.
// - A sync engine's conflict copies of a history (ID.sync-conflict-....his,
//   "ID (... conflicted copy ...).his") belong to the folder that has them.
'use strict';

(function (parts) {
  const SCRATCH = parts.SCRATCH;
  const fromPage = parts.fromPage;
  const withString = parts.withString;

  const DEVICE = /^([0-9a-f]{16})((?:\.sync-conflict-|\.page-conflict-| \([ -~]*conflicted copy)[ -~]*)?\.his$/;

  // What a name in the history folder is: { device, copy } with copy '' for
  // the device's own file, 'sync' for a sync engine's conflict copy, 'taken'
  // for one the page (or zellist take) put beside it; null for any other name.
  function historyFile(name) {
    const found = DEVICE.exec(name);
    if (!found) return null;
    const mark = found[2] || '';
    if (mark === '.sync-conflict-' || mark === '.page-conflict-') return null;
    if (mark.startsWith(' (') && !mark.endsWith(')')) return null;
    return { device: found[1], copy: !mark ? '' : mark.startsWith('.page-') ? 'taken' : 'sync' };
  }

  const sameBytes = (a, b) => !!a && !!b && a.length === b.length && a.every((byte, i) => byte === b[i]);

  function scratch() {
    if (!FS.analyzePath(SCRATCH).exists) FS.mkdirTree(SCRATCH);
    return SCRATCH;
  }

  // The copies `mine` and `theirs` (bytes; null for none) made one: the
  // merged bytes and how many lines of theirs mine lacked.
  function mergeHistory(mine, theirs) {
    const dir = scratch();
    FS.writeFile(dir + '/mine.his', mine || new Uint8Array(0));
    FS.writeFile(dir + '/theirs.his', theirs || new Uint8Array(0));
    try {
      const added = withString(dir + '/mine.his', (a) => withString(dir + '/theirs.his', (b) =>
        withString(dir + '/merged.his', (out) => _zel_merge_history(a, b, out))));
      if (added < 0) throw new Error('the histories could not be merged');
      return { bytes: FS.readFile(dir + '/merged.his'), added };
    } finally {
      for (const name of ['mine.his', 'theirs.his', 'merged.his']) {
        if (FS.analyzePath(dir + '/' + name).exists) FS.unlink(dir + '/' + name);
      }
    }
  }

  // How the list `theirs` (bytes) differs from this browser's list at
  // `path`: { how, lost }, `how` in a few words, `lost` the number of this
  // list's pairs that theirs lacks (-1 when one cannot be read).
  function listDifference(path, theirs) {
    const dir = scratch();
    FS.writeFile(dir + '/theirs.rus', theirs);
    try {
      const answer = withString(path, (a) => withString(dir + '/theirs.rus', (b) =>
        fromPage(_zel_list_difference(a, b))));
      const tab = answer.indexOf('\t');
      return { lost: Number(answer.slice(0, tab)), how: answer.slice(tab + 1) };
    } finally {
      FS.unlink(dir + '/theirs.rus');
    }
  }

  // "20261224-101010", the time (UTC) a copy beside a file is named by.
  const stamp = () => new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);

  // The name beside `name` (a list, or a device's history) for another
  // version of it, one that `taken` (a test of names) does not know yet.
  function conflictName(name, taken) {
    const base = name.replace(/\.([A-Za-z]+)$/, '');
    const extension = name.slice(base.length);
    const first = base + '.page-conflict-' + stamp();
    let candidate = first + extension;
    for (let n = 2; taken(candidate); ++n) candidate = first + '-' + n + extension;
    return candidate;
  }

  // This page's own device (its identity's 16 hex digits), or null before
  // its first answer.
  function ownDevice() {
    const path = parts.LISTS + '/.zelvora-state/device';
    if (!FS.analyzePath(path).exists) return null;
    const found = /^id ([0-9a-f]{16})$/m.exec(new TextDecoder().decode(FS.readFile(path)));
    return found ? found[1] : null;
  }

  parts.copies = { historyFile, sameBytes, mergeHistory, listDifference, conflictName, ownDevice };
})(zelvoraParts);
