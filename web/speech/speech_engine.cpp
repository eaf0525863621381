// The speech engine's calls for the page's speech script (speech.js):
// espeak-ng with its Russian voice, rendering a whole utterance at once
// into 16-bit mono samples that the script hands to Web Audio. The
// engine's data is built into the module under /espeak-ng-data.
//
// The engine is started once and kept: it cannot be started twice in one
// program. Its wave generator carries its phase from one utterance to the
// next, so the same input gives slightly different samples each time.
#include <emscripten.h>
#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "speech/engine_clauses.h"

namespace {

std::vector<short> rendered;
bool started = false;

int Collect(short* samples, int count, espeak_EVENT*) {
  if (samples && count > 0) rendered.insert(rendered.end(), samples, samples + count);
  return 0;
}

}  // namespace

extern "C" {

// Starts the engine with the Russian voice; gives its sample rate, or 0
// when it cannot start.
EMSCRIPTEN_KEEPALIVE int zel_speech_start() {
  static int rate = 0;
  if (started) return rate;
  rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, "/", espeakINITIALIZE_DONT_EXIT);
  if (rate <= 0) return 0;
  espeak_SetSynthCallback(Collect);
  if (espeak_SetVoiceByName("ru") != EE_OK) return 0;
  started = true;
  return rate;
}

// Renders `utf8`, as `mode` says: 0 plain text read by the engine's rules
// and dictionary; 1 the engine's phoneme mnemonics (where ' is the stress);
// 2 text in which [[ ]] hold such phonemes, clause by clause, with the
// signs between them read as text (the page's own program makes these).
// Gives the number of samples made (see zel_speech_samples), or -1 when
// the engine refused. Neither markup nor phoneme brackets in plain text
// are read as such.
EMSCRIPTEN_KEEPALIVE int zel_speech_render(const char* utf8, int mode) {
  rendered.clear();
  if (!started) return -1;
  std::string text = mode == 1 ? "[[" + std::string(utf8) + "]]" : std::string(utf8);
  const unsigned flags = espeakCHARS_UTF8 | (mode != 0 ? espeakPHONEMES : 0);
  if (espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr, nullptr) !=
      EE_OK) {
    return -1;
  }
  return static_cast<int>(rendered.size());
}

// The samples of the last rendering.
EMSCRIPTEN_KEEPALIVE const short* zel_speech_samples() { return rendered.data(); }

// The engine's phonemes for `utf8`, a line for each clause: how many bytes
// of the text the clause took, a tab, its phonemes (as the engine's
// mnemonics), which the page may change, such as to move a stress, and
// render. A string that the caller frees; null when not started.
EMSCRIPTEN_KEEPALIVE char* zel_speech_phonemes(const char* utf8) {
  if (!started) return nullptr;
  std::string phonemes;
  for (const zel::speech::PhonemeClause& clause : zel::speech::EngineClauses(
           utf8, [](const void** at) { return espeak_TextToPhonemes(at, espeakCHARS_UTF8, 0); })) {
    phonemes += std::to_string(clause.textBytes) + "\t" + clause.phonemes + "\n";
  }
  char* copy = static_cast<char*>(std::malloc(phonemes.size() + 1));
  if (copy) std::memcpy(copy, phonemes.c_str(), phonemes.size() + 1);
  return copy;
}

}  // extern "C"
