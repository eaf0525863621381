// The page's Stress switch (a pre-JS of the page's program, as the Speak
// switch is): off by default and remembered in the browser. With it on,
// the trainer draws each list's stress marks above the Russian vowels, as
// zelvora2 --show-stress does, from the next screen it draws; the program
// asks Module.zelvoraShowingStress() whether it is on. The page's markup
// has the switch beside the Speak switch (so that nothing moves as the
// page loads); a page without it gets it put there.
'use strict';

(function () {
  const REMEMBERED = 'zelvora-stress';
  const speak = document.getElementById('speak');
  const after = speak && speak.closest('label');
  if (!after) return;

  let box = document.getElementById('show-stress');
  if (!box) {
    box = document.createElement('input');
    box.type = 'checkbox';
    box.id = 'show-stress';
    const label = document.createElement('label');
    label.title = 'Show the stress marks of the lists above the Russian vowels';
    label.append(box, ' Stress');
    after.after(label);
  }

  try {
    box.checked = localStorage.getItem(REMEMBERED) === 'on';
  } catch (error) {
    box.checked = false;  // storage refused: the switch starts off
  }
  box.addEventListener('change', () => {
    try {
      localStorage.setItem(REMEMBERED, box.checked ? 'on' : 'off');
    } catch (error) { /* the switch still works for this visit */ }
    const keys = document.getElementById('keys');
    if (keys) keys.focus();
  });
  Module.zelvoraShowingStress = () => box.checked;
})();
