// The key pad of the page for a phone or a tablet without a keyboard: every
// key the trainer takes (F2 too, which says the Russian again while Speak is
// on), below or beside its screen. A tap queues exactly
// what a keydown of the same key on a physical keyboard queues, once (a key
// held down does not repeat). Where the trainer takes Russian on the
// phonetic keys, each key also shows the Russian letter or sign it types
// there, as the trainer's own legend does; Shift gives the capitals and the
// signs above the digits for one key. The "abc" key brings up the device's
// own keyboard instead, through the page's hidden text field.
//
// The pad shows on a device whose pointer is a finger, unless the user chose
// otherwise with the page's "Key pad" switch (kept for the next visit; the
// page's layout, zelvoraLayout in index.html, holds the choice). With it,
// the page's hidden field asks for no keyboard of the device's own but for
// the "abc" key, and still takes a physical keyboard's keys. From the
// keyboard the pad is one stop of Tab, its keys reached with the arrows.
//
// The page starts the pad as it starts (page/screen.js), zelvoraKeyPad.
// start(push, field), gives it the Russian legend once the program is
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
  const NAMED = { Escape: 'Esc', F1: 'F1', F2: 'F2', Backspace: '\u232b', Enter: 'Enter' };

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
    const backspace = named('Backspace', 'wide');
    backspace.setAttribute('aria-label', 'Backspace');
    const again = named('F2');
    again.title = 'F2: with Speak on, says the Russian again';
    row([named('Escape'), named('F1'), again, soft, backspace], 'controls');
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
    pad.querySelector('.pad-key').tabIndex = 0;
  }

  // The arrows move among the keys (one of them takes Tab's stop).
  function moveFocus(event) {
    const rows = Array.from(pad.querySelectorAll('.pad-row'))
      .filter((line) => line.offsetParent !== null)
      .map((line) => Array.from(line.querySelectorAll('.pad-key')));
    const r = rows.findIndex((line) => line.includes(event.target));
    if (r < 0) return;
    const c = rows[r].indexOf(event.target);
    const across = (row, fraction) => rows[row][Math.min(rows[row].length - 1, Math.floor(fraction * rows[row].length))];
    const fraction = (c + 0.5) / rows[r].length;
    const next = {
      ArrowLeft: rows[r][Math.max(0, c - 1)], ArrowRight: rows[r][Math.min(rows[r].length - 1, c + 1)],
      ArrowUp: r > 0 ? across(r - 1, fraction) : null, ArrowDown: r + 1 < rows.length ? across(r + 1, fraction) : null,
      Home: rows[r][0], End: rows[r][rows[r].length - 1],
    }[event.key];
    if (!next) return;
    event.preventDefault();
    for (const key of pad.querySelectorAll('.pad-key')) key.tabIndex = -1;
    next.tabIndex = 0;
    next.focus();
  }

  function show(field) {
    const on = zelvoraLayout.pad;
    document.getElementById('pad-switch').setAttribute('aria-pressed', String(on));
    field.inputMode = on ? 'none' : 'text';
    document.documentElement.classList.remove('soft-keyboard');
  }

  return {
    // `push` queues a key press as page/screen.js does for a keydown; `field` is
    // the page's hidden text field.
    start(pushKey, field) {
      push = pushKey;
      // The device's own keyboard, from the "abc" key; a second tap puts it
      // away again. While it is up, the pad keeps only its named keys.
      build(() => {
        field.inputMode = field.inputMode === 'none' ? 'text' : 'none';
        document.documentElement.classList.toggle('soft-keyboard', field.inputMode === 'text');
        field.blur();
        field.focus();
      });
      pad.addEventListener('keydown', moveFocus);
      show(field);
      document.getElementById('pad-switch').addEventListener('click', () => {
        zelvoraLayout.choosePad(!zelvoraLayout.pad);
        show(field);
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
