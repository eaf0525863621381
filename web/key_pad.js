// The key pad of the page for a phone or a tablet without a keyboard: every
// key the trainer takes, below or beside its screen. A tap queues exactly
// what a keydown of the same key on a physical keyboard queues, once (a key
// held down does not repeat). Where the trainer takes Russian on the
// phonetic keys, each key also shows the Russian letter or sign it types
// there, as the trainer's own legend does; Shift gives the capitals and the
// signs above the digits for one key. The "abc" key brings up the device's
// own keyboard instead, through the page's hidden text field.
//
// The pad shows on a device whose pointer is a finger, unless the user chose
// otherwise with the page's "Key pad" switch (kept for the next visit).
// With it, the page's hidden field asks for no keyboard of the device's own
// but for the "abc" key, and still takes a physical keyboard's keys.
//
// The page starts the pad as it starts (page/screen.js), zelvoraKeyPad.
// start(push, field, fit), gives it the Russian legend once the program is
// loaded, setLegend(text) (page/program.js), and tells it
// typingRussian(true or false).
'use strict';

window.zelvoraKeyPad = (function () {
  // A US keyboard's character keys, unshifted and shifted, in the rows of
  // the trainer's legend.
  const ROWS = [
    ['`~', '1!', '2@', '3#', '4$', '5%', '6^', '7&', '8*', '9(', '0)', '-_', '=+'],
    ['qQ', 'wW', 'eE', 'rR', 'tT', 'yY', 'uU', 'iI', 'oO', 'pP', '[{', ']}', '\\|'],
    ['aA', 'sS', 'dD', 'fF', 'gG', 'hH', 'jJ', 'kK', 'lL', ';:', '\'"'],
    ['zZ', 'xX', 'cC', 'vV', 'bB', 'nN', 'mM', ',<', '.>', '/?'],
  ];
  // Keys with names, as keydown names them, and what they show.
  const NAMED = { Escape: 'Esc', F1: 'F1', Backspace: '\u232b', Enter: 'Enter' };

  const pad = document.getElementById('pad');
  let push = null;
  let legend = new Map();
  let shifted = false;
  let russian = false;
  const characterKeys = [];

  function button(label, className, onTap) {
    const key = document.createElement('button');
    key.type = 'button';
    key.tabIndex = -1;
    key.className = 'pad-key ' + className;
    key.textContent = label;
    // Delivered as the finger comes down, once; the press must not take
    // the focus from the hidden field (a tablet's own keyboard would close).
    key.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      onTap();
    });
    key.addEventListener('click', (event) => {
      // A click with no pointer before it (from the keyboard or assistive
      // technology) is a tap too.
      if (event.detail === 0) onTap();
    });
    return key;
  }

  function deliver(key) {
    if (push) push({ key, ctrl: false, alt: false, meta: false });
  }

  function label() {
    pad.classList.toggle('shifted', shifted);
    pad.classList.toggle('russian', russian);
    for (const { element, pair } of characterKeys) {
      const latin = pair[shifted ? 1 : 0];
      const typed = russian ? legend.get(latin) : undefined;
      element.querySelector('.latin').textContent = latin;
      element.querySelector('.russian').textContent = typed || '';
      element.dataset.key = latin;
    }
  }

  function setShift(on) {
    shifted = on;
    label();
  }

  function build(softKeyboard) {
    pad.replaceChildren();
    const row = (keys, className) => {
      const line = document.createElement('div');
      line.className = 'pad-row ' + (className || '');
      line.append(...keys);
      pad.append(line);
    };
    const named = (name, className) => {
      const key = button(NAMED[name], 'named ' + (className || ''), () => deliver(name));
      key.dataset.key = name;
      return key;
    };
    const soft = button('abc', 'named soft', softKeyboard);
    soft.setAttribute('aria-label', 'The device\'s own keyboard');
    soft.dataset.key = 'soft-keyboard';
    row([named('Escape'), named('F1'), soft, named('Backspace', 'wide')], 'controls');
    characterKeys.length = 0;
    ROWS.forEach((keys, index) => {
      const elements = keys.map((pair) => {
        const key = button('', 'character', () => {
          deliver(pair[shifted ? 1 : 0]);
          if (shifted) setShift(false);
        });
        const latin = document.createElement('span');
        latin.className = 'latin';
        const typed = document.createElement('span');
        typed.className = 'russian';
        key.append(typed, latin);
        characterKeys.push({ element: key, pair });
        return key;
      });
      if (index === 3) {
        const shift = button('\u21e7', 'named shift', () => setShift(!shifted));
        shift.dataset.key = 'Shift';
        shift.setAttribute('aria-label', 'Shift');
        elements.unshift(shift);
      }
      row(elements);
    });
    const space = button('space', 'named space', () => {
      deliver(' ');
      if (shifted) setShift(false);
    });
    space.dataset.key = ' ';
    row([space, named('Enter', 'wide')], 'bottom');
    label();
  }

  const CHOICE = 'zelvora-key-pad';
  function wanted() {
    let chosen = null;
    try { chosen = localStorage.getItem(CHOICE); } catch (error) { /* no storage */ }
    if (chosen === 'on' || chosen === 'off') return chosen === 'on';
    return window.matchMedia('(pointer: coarse)').matches;
  }

  function show(on, field, fit) {
    document.body.classList.toggle('with-pad', on);
    document.getElementById('pad-switch').setAttribute('aria-pressed', String(on));
    field.inputMode = on ? 'none' : 'text';
    fit();
  }

  return {
    // `push` queues a key press as page/screen.js does for a keydown; `field` is
    // the page's hidden text field; `fit` fits the screen to its room.
    start(pushKey, field, fit) {
      push = pushKey;
      // The device's own keyboard, from the "abc" key; a second tap puts it
      // away again.
      build(() => {
        field.inputMode = field.inputMode === 'none' ? 'text' : 'none';
        field.blur();
        field.focus();
      });
      show(wanted(), field, fit);
      document.getElementById('pad-switch').addEventListener('click', () => {
        const on = !document.body.classList.contains('with-pad');
        try { localStorage.setItem(CHOICE, on ? 'on' : 'off'); } catch (error) { /* no storage */ }
        show(on, field, fit);
        field.focus();
      });
    },
    // A line "KEY<TAB>CHARACTER" for each key that types something in a
    // Russian field.
    setLegend(legendText) {
      legend = new Map(legendText.split('\n').filter((line) => line.includes('\t'))
                         .map((line) => line.split('\t')));
      label();
    },
    typingRussian(on) {
      russian = on;
      label();
    },
  };
})();
