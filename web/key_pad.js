// The key pad of the page for a phone or a tablet without a keyboard: every
// key the trainer takes, below or beside its screen. A tap queues exactly
// what a keydown of the same key on a physical keyboard queues, once (a key
// held down does not repeat). Where the trainer takes Russian on the
// phonetic keys, each key also shows the Russian letter or sign it types
// there, as the trainer's own legend does; Shift gives the capitals and the
// signs above the digits for one key. The "abc" key brings up the device's
// own keyboard instead, through the page's hidden text field.
//
// The page (page.js) builds the pad as it starts, zelvoraKeyPad.start(push,
// softKeyboard), gives it the Russian legend once the program is loaded,
// setLegend(text), and tells it typingRussian(true or false).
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

  return {
    // `push` queues a key press as page.js does for a keydown;
    // `softKeyboard` brings up the device's keyboard.
    start(pushKey, softKeyboard) {
      push = pushKey;
      build(softKeyboard);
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
