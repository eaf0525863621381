// The page's speech: Russian said through espeak-ng (speech-engine.js, the
// engine and its Russian voice in one file, loaded beside this script) and
// Web Audio. The page loads this script only once its Speak switch is on,
// and nothing of the engine before that.
//
//   ZelvoraSpeech.start()            the engine, loaded and started (a promise)
//   ZelvoraSpeech.speak({text})      says the text; {phonemes} says the
//                                    engine's phoneme mnemonics instead, so
//                                    a stress the engine would miss can be
//                                    given (z'amak, zam'ok); {mixed} says
//                                    text whose [[ ]] hold phonemes, clause
//                                    by clause ("[[dam'a]], [[z'amk;I]]").
//                                    A new utterance cuts the one that plays.
//   ZelvoraSpeech.stop()             silence.
//   ZelvoraSpeech.wake()             makes or resumes the sound output
//                                    (called within a click or a key).
//   ZelvoraSpeech.render(utterance)  the samples alone: {samples, rate}.
//   ZelvoraSpeech.phonemes(text)     the engine's phonemes for the text,
//                                    a line for each clause (its bytes of
//                                    the text, a tab, its phonemes), once
//                                    started (null before).
'use strict';

(function () {
  const ENGINE = 'speech-engine.js';
  // An utterance of the trainer is at most the Russian of one screen (F2
  // says a page of a list); anything longer is no utterance of the page's
  // and is refused.
  const MAX_CHARACTERS = 4000;
  const here = document.currentScript ? document.currentScript.src : location.href;

  let engine = null;   // the promise of the started engine
  let started = null;  // the engine, once started
  let audio = null;
  let playing = null;
  let latest = 0;

  function loadScript(url) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = url;
      script.onload = resolve;
      script.onerror = () => reject(new Error('the speech engine (' + ENGINE + ') did not load'));
      document.head.appendChild(script);
    });
  }

  function start() {
    if (!engine) {
      engine = loadScript(new URL(ENGINE, here).href)
        .then(() => ZelvoraSpeechEngine())
        .then((module) => {
          module.rate = module._zel_speech_start();
          if (!module.rate) throw new Error('the speech engine did not start');
          started = module;
          return module;
        });
      // A failed load may be tried again (the files may come back).
      engine.catch(() => { engine = null; });
    }
    return engine;
  }

  function withString(module, text, use) {
    const size = module.lengthBytesUTF8(text) + 1;
    const pointer = module._malloc(size);
    if (!pointer) throw new Error('the speech engine is out of memory');
    module.stringToUTF8(text, pointer, size);
    try {
      return use(pointer);
    } finally {
      module._free(pointer);
    }
  }

  // What an utterance asks the engine to say, checked: a string of text,
  // of phonemes or of both mixed, one of them, not too long; phonemes
  // cannot close their own brackets early.
  function checked(utterance) {
    const given = utterance || {};
    const kinds = ['text', 'phonemes', 'mixed'].filter((kind) => given[kind] !== undefined);
    const kind = kinds.length === 1 ? kinds[0] : null;
    const said = kind ? given[kind] : undefined;
    const asPhonemes = kind === 'phonemes';
    if (typeof said !== 'string') {
      throw new TypeError('an utterance is {text}, {phonemes} or {mixed}, a string');
    }
    if ([...said].length > MAX_CHARACTERS) {
      throw new RangeError('an utterance holds at most ' + MAX_CHARACTERS + ' characters');
    }
    if (asPhonemes && (said.includes(']]') || said.includes('\0'))) {
      throw new SyntaxError('phonemes cannot hold "]]" or NUL');
    }
    return { said: said.replace(/\0/g, ''), mode: kind === 'mixed' ? 2 : asPhonemes ? 1 : 0 };
  }

  function renderWith(module, utterance) {
    const { said, mode } = checked(utterance);
    const count = withString(module, said, (pointer) => module._zel_speech_render(pointer, mode));
    if (count < 0) throw new Error('the speech engine refused the utterance');
    const at = module._zel_speech_samples() >> 1;
    const samples = new Float32Array(count);
    for (let i = 0; i < count; ++i) samples[i] = module.HEAP16[at + i] / 32768;
    return { samples, rate: module.rate };
  }

  function stop() {
    ++latest;
    if (playing) {
      try { playing.stop(); } catch (error) { /* it had ended */ }
      playing = null;
    }
  }

  // The sound output, made or woken. Some browsers let a page start its
  // sound only within a click or a key press, so the page also calls this
  // from those.
  function wake() {
    if (!audio) audio = new AudioContext();
    if (audio.state === 'suspended') audio.resume().catch(() => {});
    return audio;
  }

  async function speak(utterance) {
    checked(utterance);
    stop();
    const mine = latest;
    wake();
    const module = await start();
    if (mine !== latest) return false;  // cut before it began
    const { samples, rate } = renderWith(module, utterance);
    const buffer = audio.createBuffer(1, Math.max(1, samples.length), rate);
    buffer.copyToChannel(samples, 0);
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    source.onended = () => { if (playing === source) playing = null; };
    playing = source;
    api.lastPlayed = buffer;
    source.start();
    return true;
  }

  const api = {
    start: () => start().then(() => undefined),
    speak,
    stop,
    wake,
    render: (utterance) => {
      checked(utterance);
      return start().then((module) => renderWith(module, utterance));
    },
    phonemes(text) {
      if (!started) return null;
      const { said } = checked({ text });
      return withString(started, said, (pointer) => {
        const answer = started._zel_speech_phonemes(pointer);
        if (!answer) return null;
        const phonemes = started.UTF8ToString(answer);
        started._free(answer);
        return phonemes;
      });
    },
    // The buffer of the last utterance that began to play.
    lastPlayed: null,
  };
  window.ZelvoraSpeech = api;
})();
