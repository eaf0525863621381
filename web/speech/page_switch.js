// The page's Speak switch (part of the page's program, as a pre-JS beside
// the page/ scripts): off by default and remembered in the browser. Only
// when it is on does the page load its speech (speech.js, which loads the engine);
// with it off, nothing of speech is fetched. The program says a Russian
// expression through Module.zelvoraSpeak(text[, stressed]), which does
// nothing while the switch is off, and asks Module.zelvoraSpeaking()
// whether it is on (F2 says the last expression again only then).
'use strict';

(function () {
  const REMEMBERED = 'zelvora-speak';
  const SCRIPT = 'speech.js';
  const box = document.getElementById('speak');
  const note = document.getElementById('speak-note');
  if (!box) return;

  function remembered() {
    try {
      return localStorage.getItem(REMEMBERED) === 'on';
    } catch (error) {
      return false;  // storage refused: the switch starts off
    }
  }
  function remember(on) {
    try {
      localStorage.setItem(REMEMBERED, on ? 'on' : 'off');
    } catch (error) { /* the switch still works for this visit */ }
  }
  function tell(text, problem) {
    if (!note) return;
    note.textContent = text;
    note.classList.toggle('problem', !!problem);
  }

  let loading = null;
  // speech.js, loaded once (again after a failure), started.
  function speech() {
    if (!loading) {
      tell('loading speech...');
      loading = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = SCRIPT;
        script.onload = () => resolve(window.ZelvoraSpeech);
        script.onerror = () => reject(new Error('the page\'s ' + SCRIPT + ' did not load'));
        document.head.appendChild(script);
      }).then((api) => api.start().then(() => api));
      loading.then(() => tell(''), (error) => {
        loading = null;
        if (box.checked) tell('Speech is not available: ' + (error.message || error), true);
      });
    }
    return loading;
  }

  const on = () => box.checked;
  box.checked = remembered();
  box.addEventListener('change', () => {
    remember(on());
    if (on()) {
      speech().then((api) => api.wake(), () => {});
    } else {
      tell('');
      if (window.ZelvoraSpeech) ZelvoraSpeech.stop();
    }
    const keys = document.getElementById('keys');
    if (keys) keys.focus();
  });
  // A key or a click lets a browser start the page's sound.
  for (const type of ['keydown', 'pointerdown']) {
    document.addEventListener(type, () => {
      if (on() && window.ZelvoraSpeech) ZelvoraSpeech.wake();
    }, true);
  }

  // What the engine is given for `text`: the text itself, or where
  // `stressed` (the text with U+0301 after each stressed vowel) puts the
  // stress elsewhere than the engine's dictionary does, the engine's own
  // phonemes with the stress moved, clause by clause, as the program moves
  // it.
  function utteranceFor(api, text, stressed) {
    if (!stressed || typeof _zel_stressed_phonemes !== 'function') return { text };
    const enginePhonemes = api.phonemes(text);
    if (!enginePhonemes) return { text };
    const withString = zelvoraParts.withString;
    const fromPage = zelvoraParts.fromPage;
    const moved = withString(stressed, (stressedAt) => withString(enginePhonemes, (phonemesAt) =>
      fromPage(_zel_stressed_phonemes(stressedAt, phonemesAt))));
    return moved ? { mixed: moved } : { text };
  }

  Module.zelvoraSpeaking = on;
  Module.zelvoraSpeak = (text, stressed) => {
    if (!on()) return;
    speech().then((api) => api.speak(utteranceFor(api, text, stressed))).catch((error) => {
      tell('Not said: ' + (error.message || error), true);
    });
  };

  // Switched on in an earlier visit: speech loads once the program has
  // drawn its first screen and the browser is idle, so the first screen
  // comes as soon as without speech.
  if (on()) {
    Module.postRun = Module.postRun || [];
    Module.postRun.push(() => {
      const later = window.requestIdleCallback || ((run) => setTimeout(run, 200));
      later(() => { if (on()) speech().catch(() => {}); });
    });
  }
})();
