// The page around the trainer is made of several scripts, one job each, all
// built into the program's script ahead of it (its pre-JS, so they can
// prepare the file system before main starts). They share the names below
// through zelvoraParts: this one's, and what each later script adds to it
// (page, store, showStorage, listNames, existingName, refreshDownloadChoice,
// afterFirstScreen, ...), looked up when used, not when loaded. Each takes
// the names it uses one by one: the build's optimizer (emscripten's) drops
// destructuring declarations in these scripts (and cannot read `for
// await`), so none of them declares names by a pattern.
'use strict';

// Marks of the start's stages, for measuring it (web/first_screen.mjs).
performance.mark('zelvora-script');

const zelvoraParts = (function () {
  const $ = (id) => document.getElementById(id);

  function describe(error) {
    if (!error) return 'unknown reason';
    if (typeof error === 'string') return error;
    return error.name ? error.name + (error.message ? ': ' + error.message : '') : String(error);
  }

  return {
    LISTS: '/lists',
    SHIPPED: '/zelvora',
    SAMPLES: '/zelvora/samples',
    SCRATCH: '/tmp/zelvora-upload',
    $,
    describe,

    say(text, problem) {
      const status = $('status');
      status.textContent = text;
      status.classList.toggle('problem', !!problem);
    },

    // A string the program made for the page, which frees it.
    fromPage(pointer) {
      const text = UTF8ToString(pointer);
      _free(pointer);
      return text;
    },

    // One value kept on this device in a database of its own (IndexedDB,
    // apart from the lists): read() resolves to it (undefined when none),
    // keep(value) replaces it, keep(null) removes it.
    keptValue(database, table, key) {
      const open = (change) => new Promise((resolve, reject) => {
        const opening = indexedDB.open(database, 1);
        opening.onupgradeneeded = () => opening.result.createObjectStore(table);
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const db = opening.result;
          const transaction = db.transaction(table, change ? 'readwrite' : 'readonly');
          const values = transaction.objectStore(table);
          const request = change ? change(values) : values.get(key);
          transaction.oncomplete = () => {
            db.close();
            resolve(request.result);
          };
          transaction.onerror = () => reject(transaction.error);
        };
      });
      return {
        read: () => open(null),
        keep: (value) => open((values) => (value ? values.put(value, key) : values.delete(key))),
      };
    },

    // `use` given the text in the program's memory for the call's length.
    withString(text, use) {
      const size = lengthBytesUTF8(text) + 1;
      const pointer = _malloc(size);
      stringToUTF8(text, pointer, size);
      try {
        return use(pointer);
      } finally {
        _free(pointer);
      }
    },
  };
})();
