// The lists' folder: /lists in the program's file system, kept in the
// browser's IndexedDB. It is read while the program starts (once this page
// holds the lock on it) and before the program may touch it, gets the
// sample lists on first use, and every store of it goes through `store`,
// which the program's fsync waits on (library.js) and the line below the
// buttons reports on.
'use strict';

(function (parts) {
  const $ = parts.$;
  const LISTS = parts.LISTS;
  const SAMPLES = parts.SAMPLES;
  const SCRATCH = parts.SCRATCH;
  const describe = parts.describe;
  // Marks a folder that has had the sample lists; hidden from the trainer's
  // listing (which shows *.rus only), so a deleted sample stays deleted.
  const SAMPLES_MARK = '.zelvora-samples';

  // ---- The lists' folder --------------------------------------------------

  // Resolves once the folder has been read from IndexedDB (see preInit).
  let letListsRead = null;
  const listsRead = new Promise((resolve) => { letListsRead = resolve; });

  // Every store of the folder into IndexedDB goes through here, one after
  // the other, since each one mirrors the whole folder. When the page works
  // on a folder of the disk too (disk_folder.js), `mirror` is that folder:
  // a store is done once it is written there as well.
  const store = {
    chain: Promise.resolve(),
    free: 0,
    lastFailure: null,
    mirror: null,  // {name, write(), and optionally describe() and problem()}

    // Resolves when this page may store the folder (see holdTheLists).
    confirm: () => Promise.resolve(),

    // Each store mirrors the whole folder, so none may go before the
    // folder has been read: it would store over the lists not yet read.
    sync() {
      const mirrored = () => new Promise((resolve, reject) => {
        FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
      });
      const run = () => listsRead.then(() => store.confirm()).then(mirrored)
          .then(() => store.mirror && store.mirror.write());
      const result = store.chain.then(run, run);
      store.chain = result.then(() => store.stored(), (error) => store.failed(error));
      return result;
    },

    stored() {
      if (store.lastFailure) {
        store.lastFailure = null;
        showStorage();
      }
      return store.estimate();
    },

    failed(error) {
      store.lastFailure = error;
      showStorage();
      return store.estimate();
    },

    estimate() {
      if (!navigator.storage || !navigator.storage.estimate) return Promise.resolve();
      return navigator.storage.estimate().then((estimate) => {
        store.free = Math.max(0, (estimate.quota || 0) - (estimate.usage || 0));
      }, () => {});
    },

    freeBytes() {
      return store.free;
    },
  };
  Module.zelvoraStore = store;

  let persistence = 'unknown';
  let unavailable = null;
  function showStorage() {
    const line = $('storage');
    let text;
    if (unavailable) {
      text = 'This browser does not let the page keep lists (' + describe(unavailable) +
             '): lists cannot be saved here.';
    } else if (store.lastFailure) {
      text = 'The browser did not store the last change (' + describe(store.lastFailure) +
             '). Download your lists to keep a copy.';
    } else if (store.mirror && store.mirror.describe) {
      text = store.mirror.describe();
    } else if (store.mirror) {
      text = 'Your lists are kept in the folder ' + store.mirror.name + ' on this device, ' +
             'and in this browser.';
    } else if (persistence === 'granted') {
      text = 'Your lists are kept in this browser, which will not clear them by itself.';
    } else {
      text = 'Your lists are kept in this browser, which may clear them when it runs short ' +
             'of space: download them now and then to keep a copy.';
    }
    line.textContent = text;
    line.classList.toggle(
        'problem',
        !!(unavailable || store.lastFailure ||
           (store.mirror && store.mirror.problem && store.mirror.problem())));
  }

  function listNames() {
    return FS.readdir(LISTS).filter((name) => name !== '.' && name !== '..' &&
                                               FS.isFile(FS.stat(LISTS + '/' + name).mode));
  }

  // The name in the folder that matches `name` without regard to ASCII
  // case, as the trainer matches typed names, or null.
  function existingName(name) {
    const lower = (text) => text.replace(/[A-Z]/g, (c) => c.toLowerCase());
    return listNames().find((entry) => lower(entry) === lower(name)) || null;
  }

  // The name of the stress marks file beside the list `name`.
  const marksName = (name) => name.replace(/\.rus$/i, '') + '.str';

  function isOpenInTrainer(name) {
    const path = LISTS + '/' + name;
    return FS.streams.some((stream) => stream && stream.path === path);
  }

  // Whether it copied them (or made the mark).
  function copySamplesOnFirstUse() {
    if (FS.analyzePath(LISTS + '/' + SAMPLES_MARK).exists) return false;
    for (const name of FS.readdir(SAMPLES)) {
      if (name === '.' || name === '..' || existingName(name)) continue;
      FS.writeFile(LISTS + '/' + name, FS.readFile(SAMPLES + '/' + name));
    }
    FS.writeFile(LISTS + '/' + SAMPLES_MARK, 'The sample lists were copied here.\n');
    return true;
  }

  // Each page keeps a copy of the folder in memory and stores the whole of
  // it, so a second page of Zelvora in this browser would store its copy
  // over the first one's lists. It waits until the first page is closed:
  // through the browser's lock, or where the browser has none (plain HTTP)
  // through the lease of lease.js, which a page frozen for long may lose.
  function holdTheLists(start) {
    if (!navigator.locks) {
      parts.lease.hold({
        held() {
          $('elsewhere').hidden = true;
          performance.mark('zelvora-lock');
          start();
        },
        waiting() { $('elsewhere').hidden = false; },
        lost: lostTheLists,
        // Without IndexedDB nothing can be stored, by this page or another.
        failed: start,
      });
      store.confirm = () => parts.lease.confirm();
      return;
    }
    const forever = () => new Promise(() => {});
    // index.html asks for the lock as the page begins (a round trip to the
    // browser that then overlaps the page's loading); true when it is held.
    const asked = window.zelvoraListsLock || new Promise((resolve) => {
      navigator.locks.request('zelvora-lists', { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        return lock ? forever() : undefined;
      });
    });
    asked.then((held) => {
      if (held) {
        performance.mark('zelvora-lock');
        start();
        return;
      }
      $('elsewhere').hidden = false;
      navigator.locks.request('zelvora-lists', () => {
        $('elsewhere').hidden = true;
        start();
        return forever();
      });
    });
  }

  // Another page took the folder while this one was frozen: this one stops
  // (no more keys, no more stores) and says why.
  function lostTheLists() {
    parts.page.halt();
    $('taken').hidden = false;
  }

  // The folder's files as index.html read them from IndexedDB, put in the
  // program's file system as IDBFS puts them (folders first, each with its
  // mode and time, so that the next store finds them unchanged). False
  // when it read none.
  async function takeWhatWasRead() {
    const read = window.zelvoraListsRead ? await zelvoraListsRead : null;
    if (!read) return false;
    IDBFS.dbs[LISTS] = read.db;
    const depth = (pair) => pair[0].split('/').length;
    const isFolder = (pair) => FS.isDir(pair[1].mode);
    const folders = read.entries.filter(isFolder).sort((a, b) => depth(a) - depth(b));
    for (const pair of folders.concat(read.entries.filter((pair) => !isFolder(pair)))) {
      const path = pair[0];
      const entry = pair[1];
      if (FS.isDir(entry.mode)) FS.mkdirTree(path, entry.mode);
      else FS.writeFile(path, entry.contents, { canOwn: true });
      FS.chmod(path, entry.mode);
      FS.utime(path, entry.timestamp, entry.timestamp);
    }
    return true;
  }

  // The lists' folder is read from IndexedDB while the program is still
  // being fetched and compiled (index.html starts it; preInit runs as soon
  // as this script has been read); the sample lists, which are part of the
  // program's data, are copied once the program is there (preRun). The
  // trainer's title needs nothing of the folder, so the program starts at
  // once, and the keys typed meanwhile wait in their queue until the folder
  // is in (page/screen.js); a review and the progress screen read the lists
  // before their first screen, so they start only then. The page's own
  // controls that work on the folder wait for `parts.listsIn` too.
  let letListsIn = null;

  parts.listsIn = new Promise((resolve) => { letListsIn = resolve; });
  Module.preInit = [() => {
    FS.mkdir(LISTS);
    FS.mount(IDBFS, {}, LISTS);
    FS.mkdirTree(SCRATCH);
    const readHere = () => new Promise((resolve) => FS.syncfs(true, (error) => {
      if (error) unavailable = error;
      resolve();
    }));
    holdTheLists(() => {
      takeWhatWasRead().catch(() => false).then((taken) => (taken ? null : readHere())).then(() => {
        performance.mark('zelvora-lists-loaded');
        letListsRead();
      });
    });
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then((granted) => {
        persistence = granted ? 'granted' : 'not granted';
        showStorage();
      }, () => {});
    }
  }];
  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    performance.mark('zelvora-pre-run');
    FS.chdir(LISTS);
    const readsListsFirst =
        (Module.arguments || []).some((word) => word === '--review' || word === '--progress');
    if (readsListsFirst) addRunDependency('zelvora-lists');
    listsRead.then(() => {
      // The samples of a new folder are stored while the trainer starts:
      // the stores go one after the other, so any change the trainer makes
      // is stored after them.
      if (copySamplesOnFirstUse()) store.sync().then(showStorage, showStorage);
      showStorage();
      // The folder of the disk the page worked on last time, if the browser
      // still lets it, or the WebDAV folder, is joined before the trainer
      // reads the folder.
      const rejoin = parts.rejoinFolder || (() => Promise.resolve());
      const rejoinWebdav = parts.rejoinWebdav || (() => Promise.resolve());
      return rejoin()
          .catch(() => {})
          .then(() => rejoinWebdav())
          .catch(() => {});
    }).then(() => {
      performance.mark('zelvora-lists-in');
      letListsIn();
      parts.page.letKeysIn();
      if (readsListsFirst) removeRunDependency('zelvora-lists');
    });
  });

  parts.store = store;
  parts.showStorage = showStorage;
  parts.listNames = listNames;
  parts.existingName = existingName;
  parts.marksName = marksName;
  parts.isOpenInTrainer = isOpenInTrainer;
})(zelvoraParts);
