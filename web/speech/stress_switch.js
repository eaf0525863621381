// The page's Stress switch (a pre-JS of the page's program, as the Speak
// switch is): off by default and remembered in the browser. With it on,
// the trainer draws each list's stress marks above the Russian vowels, as
// zelvora2 --show-stress does, from the next screen it draws; the program
// asks Module.zelvoraShowingStress() whether it is on. The page's markup
// has the switch beside the Speak switch (so that nothing moves as the
// page loads).
'use strict';

(function () {
  const REMEMBERED = 'zelvora-stress';
  const box = document.getElementById('show-stress');
  if (!box) return;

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
