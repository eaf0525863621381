// The page around the trainer: the canvas and its scaling, the keyboard,
// the lists' folder in IndexedDB, uploading and downloading lists, and the
// instructions. Runs before the program (it is the program's pre-JS), so it
// can prepare the file system before main starts.
'use strict';

(function () {
  // Marks of the start's stages, for measuring it (web/first_screen.mjs).
  performance.mark('zelvora-script');
  const LISTS = '/lists';
  const SHIPPED = '/zelvora';
  const SAMPLES = SHIPPED + '/samples';
  const SCRATCH = '/tmp/zelvora-upload';
  // Marks a folder that has had the sample lists; hidden from the trainer's
  // listing (which shows *.rus only), so a deleted sample stays deleted.
  const SAMPLES_MARK = '.zelvora-samples';
  const FRAME_WIDTH = 640;
  const FRAME_HEIGHT = 480;

  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const stage = $('stage');
  const keys = $('keys');
  const context = canvas.getContext('2d', { alpha: false });
  const frame = context.createImageData(FRAME_WIDTH, FRAME_HEIGHT);

  function say(text, problem) {
    const status = $('status');
    status.textContent = text;
    status.classList.toggle('problem', !!problem);
  }

  if (window.zelvoraProgram) {
    // The program that index.html has been compiling since the page began.
    Module.instantiateWasm = (imports, receiveInstance) => {
      let compiled = null;
      zelvoraProgram.then((module) => {
        compiled = module;
        return WebAssembly.instantiate(module, imports);
      }).then((instance) => receiveInstance(instance, compiled), (error) => {
        page.ended(1, 'the program could not be loaded (' + describe(error) + ')');
      });
      return {};
    };
  }

  // ---- The picture ----------------------------------------------------

  // The frame at the largest whole number of device pixels per frame pixel
  // that fits, so every pixel is sharp; only a screen too small for the
  // frame gets a smaller, uneven one (still without smoothing). With the key
  // pad (a phone's screen, where a whole number would leave half of it
  // empty) the frame fills the room the page's layout leaves for it.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const full = document.fullscreenElement === stage;
    const withPad = document.body.classList.contains('with-pad');
    let width;
    let height;
    if (full) {
      [width, height] = [window.innerWidth, window.innerHeight];
    } else if (withPad) {
      const area = $('screen-area');
      [width, height] = [area.clientWidth, area.clientHeight];
    } else {
      [width, height] = [Math.max(320, window.innerWidth - 16), Math.max(240, window.innerHeight - 120)];
    }
    const most = Math.min(width * ratio / FRAME_WIDTH, height * ratio / FRAME_HEIGHT);
    const scale = most >= 1 && !withPad ? Math.floor(most) : most;
    canvas.style.width = (FRAME_WIDTH * scale / ratio) + 'px';
    canvas.style.height = (FRAME_HEIGHT * scale / ratio) + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  // Turning the key pad on or off changes the room.
  if (window.ResizeObserver) new ResizeObserver(fit).observe($('screen-area'));

  // The key pad (key_pad.js) queues its taps as keydowns are queued.
  if (window.zelvoraKeyPad) zelvoraKeyPad.start((press) => page.push(press), keys, fit);

  // ---- Keys -------------------------------------------------------------

  const page = {
    queue: [],
    wake: null,
    firstDrawAt: null,
    endedWith: null,

    // Rows `top` to `bottom` of the 640 x 480 RGBA frame changed.
    draw(pixels, top, bottom) {
      const from = top * FRAME_WIDTH * 4;
      const to = (bottom + 1) * FRAME_WIDTH * 4;
      frame.data.set(pixels.subarray(from, to), from);
      context.putImageData(frame, 0, 0, 0, top, FRAME_WIDTH, bottom - top + 1);
      if (page.firstDrawAt === null) {
        page.firstDrawAt = performance.now();
        performance.mark('zelvora-first-draw');
        setTimeout(afterFirstScreen, 0);
      }
    },

    waitForKey(timeoutMs) {
      if (page.queue.length > 0) return Promise.resolve();
      return new Promise((resolve) => {
        let timer = null;
        page.wake = () => {
          if (timer !== null) clearTimeout(timer);
          page.wake = null;
          resolve();
        };
        if (timeoutMs >= 0) timer = setTimeout(page.wake, timeoutMs);
      });
    },

    push(press) {
      page.queue.push(press);
      page.count();
      if (page.wake) page.wake();
    },

    takeKey() {
      const press = page.queue.shift() || null;
      page.count();
      return press;
    },

    // The program reads the queue's length from its own memory.
    countAt: 0,
    shareCount(pointer) {
      page.countAt = pointer;
      page.count();
    },
    count() {
      if (page.countAt) HEAP32[page.countAt >> 2] = page.queue.length;
    },

    typingRussian(on) {
      if (window.zelvoraKeyPad) zelvoraKeyPad.typingRussian(on);
    },

    toggleFullScreen() {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
      } else if (stage.requestFullscreen) {
        stage.requestFullscreen().catch(() => {});
      }
    },

    ended(status, reason) {
      page.endedWith = { status, reason };
      setTimeout(afterFirstScreen, 0);
      let text = 'Zelvora has ended.';
      if (reason) text = 'Zelvora stopped: ' + reason;
      $('ended-text').textContent = text + ' Your lists are kept in this browser.';
      $('ended').hidden = false;
      $('hint').hidden = true;
      $('restart').focus();
    },
  };
  Module.zelvoraPage = page;
  Module.onAbort = (what) => page.ended(1, 'the program failed (' + what + ')');

  // Keys that belong to the browser: its shortcuts with Ctrl or the system
  // key (close or open a tab, reload, zoom, ...), but not Ctrl+C, which
  // ends the program as in a terminal, nor Ctrl+Backspace; and the
  // developer tools.
  function browserKeeps(event) {
    if (event.key === 'F12') return true;
    if ((event.ctrlKey && !event.altKey) || event.metaKey) {
      return !(event.key === 'c' || event.key === 'C' || event.key === 'Backspace');
    }
    return false;
  }

  const kModifierNames = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock',
                                  'NumLock', 'ScrollLock', 'OS', 'Dead', 'Compose']);

  keys.addEventListener('keydown', (event) => {
    // A composing input method, or a tablet's keyboard that says no more
    // than this, sends the text it makes as input instead.
    if (event.isComposing || event.keyCode === 229 || event.key === 'Process' ||
        event.key === 'Unidentified') {
      return;
    }
    if (kModifierNames.has(event.key) || browserKeeps(event)) return;
    event.preventDefault();
    page.push({ key: event.key, ctrl: event.ctrlKey, alt: event.altKey, meta: event.metaKey });
  });
  // What a device's own keyboard types reaches the field as input (its
  // keydown says no more than key code 229): each character as a key, a
  // line break as Enter. The field always holds one blank, so that the
  // device's Backspace has something to delete, and is told as Backspace.
  // Text still being composed is taken once it is complete.
  const KEPT = ' ';
  function emptyField() {
    keys.value = KEPT;
    keys.setSelectionRange(KEPT.length, KEPT.length);
  }
  function takeTyped() {
    const plain = (key) => page.push({ key, ctrl: false, alt: false, meta: false });
    const value = keys.value;
    if (value.startsWith(KEPT)) {
      for (const character of value.slice(KEPT.length)) plain(character === '\n' ? 'Enter' : character);
    } else {
      plain('Backspace');
    }
    emptyField();
  }
  keys.addEventListener('input', (event) => {
    if (!event.isComposing) takeTyped();
  });
  keys.addEventListener('compositionend', takeTyped);
  keys.addEventListener('focus', emptyField);
  keys.addEventListener('blur', () => { $('hint').hidden = page.endedWith !== null; });
  keys.addEventListener('focus', () => { $('hint').hidden = true; });
  stage.addEventListener('pointerdown', (event) => {
    if (event.target === $('restart')) return;
    keys.focus();
  });
  $('restart').addEventListener('click', () => location.reload());
  window.addEventListener('load', () => keys.focus());

  // ---- The lists' folder --------------------------------------------------

  // Every store of the folder into IndexedDB goes through here, one after
  // the other, since each one mirrors the whole folder.
  const store = {
    chain: Promise.resolve(),
    free: 0,
    lastFailure: null,

    sync() {
      const run = () => new Promise((resolve, reject) => {
        FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
      });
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

    freeBytes() { return store.free; },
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
    } else if (persistence === 'granted') {
      text = 'Your lists are kept in this browser, which will not clear them by itself.';
    } else {
      text = 'Your lists are kept in this browser, which may clear them when it runs short ' +
             'of space: download them now and then to keep a copy.';
    }
    line.textContent = text;
    line.classList.toggle('problem', !!(unavailable || store.lastFailure));
  }

  function describe(error) {
    if (!error) return 'unknown reason';
    if (typeof error === 'string') return error;
    return error.name ? error.name + (error.message ? ': ' + error.message : '') : String(error);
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

  // The page's address as the program's command line: index.html?review
  // (or ?progress) with &list=NAME for each list and &new=N, as the
  // command-line options; ?seed=N fixes the draw of the test's questions.
  const asked = new URLSearchParams(location.search);
  const commandLine = [];
  const seed = asked.get('seed');
  if (seed !== null && /^[0-9]{1,9}$/.test(seed)) commandLine.push('--seed', seed);
  for (const option of ['review', 'progress']) {
    if (asked.has(option)) commandLine.push('--' + option);
  }
  if (asked.has('new')) commandLine.push('--new=' + asked.get('new'));
  if (asked.has('list')) commandLine.push('--', ...asked.getAll('list'));
  Module.arguments = commandLine;

  // Each page keeps a copy of the folder in memory and stores the whole of
  // it, so a second page of Zelvora in this browser would store its copy
  // over the first one's lists. It waits until the first page is closed.
  function holdTheLists(start) {
    if (!navigator.locks) {
      start();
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

  // The lists' folder is read from IndexedDB while the program is still
  // being fetched and compiled (preInit runs as soon as this script has
  // been read); the sample lists, which are part of the program's data,
  // are copied once the program is there (preRun), and then it starts.
  let listsRead = null;
  Module.preInit = [() => {
    FS.mkdir(LISTS);
    FS.mount(IDBFS, {}, LISTS);
    FS.mkdirTree(SCRATCH);
    // Opening the database is a round trip to the browser, as is the lock:
    // the two go at once (reading the folder waits for both).
    IDBFS.getDB(LISTS, () => {});
    listsRead = new Promise((resolve) => holdTheLists(() => FS.syncfs(true, (error) => {
      performance.mark('zelvora-lists-loaded');
      if (error) unavailable = error;
      resolve();
    })));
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
    addRunDependency('zelvora-lists');
    listsRead.then(() => {
      FS.chdir(LISTS);
      // The samples of a new folder are stored while the trainer starts:
      // the stores go one after the other, so any change the trainer makes
      // is stored after them.
      if (copySamplesOnFirstUse()) store.sync().then(showStorage, showStorage);
      showStorage();
      removeRunDependency('zelvora-lists');
    });
  });

  // ---- Working offline ----------------------------------------------------

  // The service worker keeps the page's files for opening without the
  // network; it is registered once the page has loaded, so that it takes
  // nothing from the first screen. When a new build's worker takes over
  // from an old one, this page still runs the old build until it reloads.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', () => {
      const hadWorker = !!navigator.serviceWorker.controller;
      navigator.serviceWorker.addEventListener('controllerchange', () => {
        if (hadWorker) say('A new version of Zelvora is in place: it starts when you reload the page.');
      });
      navigator.serviceWorker.register('service_worker.js').catch((error) => {
        say('The page cannot be kept for use offline (' + describe(error) + ').', true);
      });
    });
  }

  // ---- Upload -----------------------------------------------------------

  function fromPage(pointer) {
    const text = UTF8ToString(pointer);
    _free(pointer);
    return text;
  }

  function withString(text, use) {
    const size = lengthBytesUTF8(text) + 1;
    const pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    try {
      return use(pointer);
    } finally {
      _free(pointer);
    }
  }

  // Why the trainer could not open a list of this name, or ''.
  function nameProblem(name) {
    return withString(name, (pointer) => fromPage(_zel_list_name_problem(pointer)));
  }

  // The bytes of the list that a text file makes, through zellist's import,
  // and what zellist said, with the names of the scratch files in it as
  // `{text}` and `{list}`; throws that when the text makes no list.
  function importText(bytes) {
    FS.writeFile(SCRATCH + '/text', bytes);
    const output = SCRATCH + '/list.rus';
    if (FS.analyzePath(output).exists) FS.unlink(output);
    try {
      const answer = withString(SCRATCH + '/text', (textPath) =>
        withString(output, (listPath) => fromPage(_zel_import_text(textPath, listPath))));
      const tab = answer.indexOf('\t');
      const status = Number(answer.slice(0, tab));
      const said = answer.slice(tab + 1).replace(/zellist: /g, '')
        .split(SCRATCH + '/text').join('{text}').split(output).join('{list}').trim();
      if (status !== 0) throw new ImportRefusal(said || 'the text holds no pairs');
      return { bytes: FS.readFile(output), said };
    } finally {
      FS.unlink(SCRATCH + '/text');
      if (FS.analyzePath(output).exists) FS.unlink(output);
    }
  }

  class ImportRefusal extends Error {}

  // What zellist said about an uploaded file, in the names the user knows.
  function withNames(said, fileName, listName) {
    return said.split('{text}').join(fileName).split('{list}').join(listName || 'the list');
  }

  function isOpenInTrainer(name) {
    const path = LISTS + '/' + name;
    return FS.streams.some((stream) => stream && stream.path === path);
  }

  // Puts `bytes` in the folder as `name` whole, or leaves the folder as it
  // was: written beside it, renamed into place, stored; a store that fails
  // puts the old file (or none) back.
  async function putList(name, bytes) {
    const existing = existingName(name);
    const previous = existing ? FS.readFile(LISTS + '/' + existing) : null;
    const temporary = LISTS + '/.zelvora-upload.tmp';
    FS.writeFile(temporary, bytes);
    FS.rename(temporary, LISTS + '/' + name);
    if (existing && existing !== name) FS.unlink(LISTS + '/' + existing);
    try {
      await store.sync();
    } catch (error) {
      FS.unlink(LISTS + '/' + name);
      if (previous) FS.writeFile(LISTS + '/' + existing, previous);
      await store.sync().catch(() => {});
      throw new Error('the browser did not store it (' + describe(error) + ')');
    }
  }

  // A name the trainer could type for a list made from `fileName`: its
  // first eight letters, digits, '_' and '-' before the extension.
  function suggestedName(fileName) {
    const base = fileName.replace(/\.[^.]*$/, '').replace(/[^A-Za-z0-9_-]/g, '').slice(0, 8);
    return (base || 'list') + '.rus';
  }

  // The name for the list from `file`: the file's own name (with .rus for
  // its extension) when the trainer can open it, or else the one the user
  // gives, asked as the trainer asks for a list's name; null when the user
  // cancels.
  function chooseName(file, isList) {
    let name = isList ? file.name : file.name.replace(/\.[^.]*$/, '') + '.rus';
    for (let problem = nameProblem(name); problem; problem = nameProblem(name)) {
      const answer = prompt('"' + name + '" cannot be a list\'s name: ' + problem + '.\n' +
                            'Name for the list from ' + file.name +
                            ' (1 to 8 characters; .rus is added):', suggestedName(name));
      if (answer === null) return null;
      name = answer.trim();
      if (!/\.rus$/i.test(name)) name += '.rus';
    }
    return name;
  }

  async function uploadList(file, data) {
    const isList = /\.rus$/i.test(file.name);
    let note = '';
    let bytes = data;
    if (!isList) {
      try {
        const made = importText(data);
        bytes = made.bytes;
        note = made.said;
      } catch (error) {
        if (error instanceof ImportRefusal) throw new Error(withNames(error.message, file.name));
        throw error;
      }
    }
    const name = chooseName(file, isList);
    if (name === null) return file.name + ': not uploaded.';
    note = withNames(note, file.name, name);
    const existing = existingName(name);
    if (existing) {
      if (isOpenInTrainer(existing)) {
        return file.name + ': not uploaded: the trainer is working on ' + existing +
               '; leave that list first.';
      }
      if (!confirm('Replace the list ' + existing + ' in this browser with ' + file.name + '?')) {
        return file.name + ': not uploaded; ' + existing + ' is as it was.';
      }
    }
    await putList(name, bytes);
    return file.name + ': uploaded as ' + name + '.' + (note ? ' ' + note : '');
  }

  // ---- History files of several devices ----------------------------------

  // Each device appends only to its own history/ID.his; the old single
  // zelvora.his is read beside them. A device's file from elsewhere (a zip
  // of another device's folder) is taken when it is longer than the one
  // here, since the longer holds every line of the shorter, and never
  // replaces a longer one.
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

  // A zip's lists go in as uploaded lists, its history files by device.
  async function uploadZip(file, data) {
    const lines = [];
    const files = fflate.unzipSync(data);
    for (const entry of Object.keys(files)) {
      if (entry.endsWith('/')) continue;
      const bytes = files[entry];
      const shown = file.name + ': ' + entry;
      try {
        const history = historyName(entry);
        if (history) {
          lines.push(await putHistory(history, bytes));
        } else if (/\.rus$/i.test(entry)) {
          lines.push(await uploadList({ name: entry.replace(/^.*\//, '') }, bytes));
        } else {
          lines.push(shown + ': left out (neither a list nor a history file).');
        }
      } catch (error) {
        lines.push(shown + ': not uploaded: ' + (error.message || describe(error)));
      }
    }
    return lines.join('\n');
  }

  async function uploadOne(file) {
    const data = new Uint8Array(await file.arrayBuffer());
    if (/\.zip$/i.test(file.name)) return uploadZip(file, data);
    const history = historyName(file.name);
    if (history) return putHistory(history, data);
    return uploadList(file, data);
  }

  $('upload-button').addEventListener('click', () => $('upload').click());
  $('upload').addEventListener('change', async () => {
    const files = Array.from($('upload').files);
    $('upload').value = '';
    const lines = [];
    let problem = false;
    for (const file of files) {
      try {
        lines.push(await uploadOne(file));
      } catch (error) {
        problem = true;
        lines.push(file.name + ': not uploaded: ' + (error.message || describe(error)));
      }
    }
    say(lines.join('\n'), problem);
    refreshDownloadChoice();
    keys.focus();
  });

  // ---- Download ---------------------------------------------------------

  const ALL = '\u0000all';

  function refreshDownloadChoice() {
    const choice = $('download-choice');
    const kept = choice.value;
    const names = listNames().filter((name) => /\.rus$/i.test(name)).sort();
    choice.replaceChildren();
    const all = new Option('All lists (zip)', ALL);
    choice.add(all);
    for (const name of names) choice.add(new Option(name, name));
    choice.value = names.includes(kept) ? kept : ALL;
  }
  $('download-choice').addEventListener('focus', refreshDownloadChoice);
  $('download-choice').addEventListener('pointerdown', refreshDownloadChoice);

  function offer(blob, fileName) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = fileName;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  $('download').addEventListener('click', () => {
    const chosen = $('download-choice').value;
    try {
      if (chosen && chosen !== ALL) {
        offer(new Blob([FS.readFile(LISTS + '/' + chosen)], { type: 'application/octet-stream' }),
              chosen);
        say(chosen + ': downloaded.');
      } else {
        // The lists, and every device's history of answers that reviews are
        // made from.
        const names = listNames().filter((name) => /\.rus$/i.test(name)).concat(historyNames());
        const entries = {};
        for (const name of names) entries[name] = FS.readFile(LISTS + '/' + name);
        // Stored, not compressed: lists are small, and any unzip opens it.
        offer(new Blob([fflate.zipSync(entries, { level: 0 })], { type: 'application/zip' }),
              'zelvora-lists.zip');
        say(names.length + ' files downloaded as zelvora-lists.zip.');
      }
    } catch (error) {
      say('Nothing downloaded: ' + describe(error), true);
    }
    keys.focus();
  });

  // ---- Instructions -----------------------------------------------------

  // The document's lines as the launcher's viewer shows them: a line ends at
  // CR LF, LF or a lone CR; a tab is blanks up to the next multiple of
  // eight columns; every other byte is its PC character.
  function documentLines(bytes) {
    const lines = [];
    let line = [];
    const endLine = () => {
      const pointer = _malloc(line.length || 1);
      HEAPU8.set(line, pointer);
      lines.push(fromPage(_zel_cp437_to_utf8(pointer, line.length)));
      _free(pointer);
      line = [];
    };
    for (let at = 0; at < bytes.length; ++at) {
      const byte = bytes[at];
      if (byte === 13 || byte === 10) {
        if (byte === 13 && bytes[at + 1] === 10) ++at;
        endLine();
      } else if (byte === 9) {
        do line.push(32); while (line.length % 8 !== 0);
      } else {
        line.push(byte);
      }
    }
    if (line.length > 0) endLine();
    return lines;
  }

  // The instructions and the list of lists to download are filled in once
  // the first screen is there (or the program has ended without one), so
  // that they take nothing from it.
  let pageFilledIn = false;
  function afterFirstScreen() {
    if (pageFilledIn) return;
    pageFilledIn = true;
    try {
      const lines = documentLines(FS.readFile(SHIPPED + '/zelvora2.doc'));
      $('instructions-text').textContent = lines.join('\n');
    } catch (error) {
      $('instructions-text').textContent = 'The instructions are missing: ' + describe(error);
    }
    refreshDownloadChoice();
  }

  Module.onRuntimeInitialized = () => {
    performance.mark('zelvora-runtime');
    if (window.zelvoraKeyPad) zelvoraKeyPad.setLegend(fromPage(_zel_phonetic_legend()));
    performance.mark('zelvora-main');
  };
})();
