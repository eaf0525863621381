// The speech engine espeak-ng, opened with dlopen (libespeak-ng.so.1) when
// speech is asked for: programs that do not speak never map it.
#pragma once

#include <memory>
#include <string>

#include "speech/speech_devices.h"

namespace zel {

// The engine with its Russian voice, or nullptr and a reason. The engine is
// initialised once in a process and never terminated (a second
// termination hangs it); every engine returned shares it, and only one
// thread may use them at a time.
std::unique_ptr<speech::SpeechEngine> OpenEspeak(std::string& error);

// The phonemes the engine speaks for `input` (its own trace of rendering
// it), as it writes its mnemonics: what the stress became.
std::string SpokenPhonemes(speech::SpeechEngine& engine, std::string_view input,
                           speech::EngineInput kind);

}  // namespace zel
