// The trainer's screen and keyboard on the page: the canvas, the queue of
// keys the program waits on, the hidden text field that takes the keyboard
// (and a device's own keyboard, with what it is still composing shown),
// taps on the choices the screen shows, and the notice when the program
// ends.
'use strict';

(function (parts) {
  const $ = parts.$;
  const FRAME_WIDTH = 640;
  const FRAME_HEIGHT = 480;
  const canvas = $('screen');
  const stage = $('stage');
  const keys = $('keys');
  const composing = $('composing');
  const context = canvas.getContext('2d', { alpha: false });
  const frame = context.createImageData(FRAME_WIDTH, FRAME_HEIGHT);

  // The frame's size is the page's layout's (zelvoraLayout in index.html).
  // The key pad (key_pad.js) queues its taps as keydowns are queued.
  if (window.zelvoraKeyPad) zelvoraKeyPad.start((press) => page.push(press), keys);

  // ---- Keys -------------------------------------------------------------

  const page = {
    queue: [],
    wake: null,
    firstDrawAt: null,
    endedWith: null,

    // The screen's text changed (see page/screen_text.js).
    showText(cells, cursorRow, cursorColumn) {
      parts.screenText.show(cells, cursorRow, cursorColumn);
    },

    // Rows `top` to `bottom` of the 640 x 480 RGBA frame changed.
    draw(pixels, top, bottom) {
      const from = top * FRAME_WIDTH * 4;
      const to = (bottom + 1) * FRAME_WIDTH * 4;
      frame.data.set(pixels.subarray(from, to), from);
      context.putImageData(frame, 0, 0, 0, top, FRAME_WIDTH, bottom - top + 1);
      if (page.firstDrawAt === null) {
        page.firstDrawAt = performance.now();
        $('starting').hidden = true;
        performance.mark('zelvora-first-draw');
        setTimeout(() => parts.afterFirstScreen(), 0);
      }
    },

    // Until the lists' folder is in (page/folder.js), the program sees no
    // key: the trainer's title can be shown before it, but nothing that
    // reads the folder can be asked for.
    keysHeld: true,
    letKeysIn() {
      page.keysHeld = false;
      page.count();
      if (page.queue.length > 0 && page.wake) page.wake();
    },

    waitForKey(timeoutMs) {
      if (page.queue.length > 0 && !page.keysHeld) return Promise.resolve();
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

    // Another page has the lists now (page/folder.js): keys are no longer
    // taken.
    halted: false,
    halt() {
      page.halted = true;
      page.queue.length = 0;
      page.count();
      $('hint').hidden = true;
    },

    push(press) {
      if (page.halted) return;
      page.queue.push(press);
      page.count();
      if (page.wake && !page.keysHeld) page.wake();
    },

    takeKey() {
      if (page.keysHeld) return null;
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
      if (page.countAt) HEAP32[page.countAt >> 2] = page.keysHeld ? 0 : page.queue.length;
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
      setTimeout(() => parts.afterFirstScreen(), 0);
      let text = 'Zelvora has ended.';
      if (reason) text = 'Zelvora stopped: ' + reason;
      $('ended-text').textContent = text + ' Your lists are kept in this browser.';
      $('ended').hidden = false;
      $('hint').hidden = true;
      $('starting').hidden = true;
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
  // A device's keyboard may send nothing until a word is done (it composes
  // it in the field, which is hidden): what it is composing shows over the
  // screen meanwhile.
  const showComposing = (event) => {
    composing.textContent = event.data || '';
    composing.hidden = !event.data;
  };
  keys.addEventListener('compositionstart', showComposing);
  keys.addEventListener('compositionupdate', showComposing);
  keys.addEventListener('compositionend', () => {
    composing.hidden = true;
    takeTyped();
  });
  keys.addEventListener('focus', emptyField);
  keys.addEventListener('blur', () => { $('hint').hidden = page.endedWith !== null; });
  keys.addEventListener('focus', () => { $('hint').hidden = true; });
  stage.addEventListener('pointerdown', (event) => {
    if (event.target === $('restart')) return;
    // A tap on a choice must not take the focus from the field either (a
    // device's own keyboard would close).
    if (event.target.closest('.choice')) event.preventDefault();
    keys.focus();
  });

  // A tap or a click on a choice the screen shows ("<2> do file
  // management?", "Press <Esc> to continue.") gives its key: on the text,
  // the choice's button; on the picture, the cell under the pointer.
  stage.addEventListener('click', (event) => {
    if (page.endedWith !== null) return;
    const button = event.target.closest('.choice');
    let key = button ? button.dataset.key : null;
    if (!button && !document.documentElement.classList.contains('text-view')) {
      const box = canvas.getBoundingClientRect();
      const column = Math.floor((event.clientX - box.left) / box.width * 80) + 1;
      const row = Math.floor((event.clientY - box.top) / box.height * 25) + 1;
      key = parts.screenText.choiceAt(row, column);
    }
    if (key) page.push({ key, ctrl: false, alt: false, meta: false });
  });
  $('restart').addEventListener('click', () => location.reload());
  window.addEventListener('load', () => keys.focus());
  parts.page = page;
  parts.keys = keys;
})(zelvoraParts);
