// What the engine is given for one Russian expression: its text, or, where
// the list's marks (or ё) put the stress elsewhere than the engine's
// dictionary does, its phonemes with the stress moved.
#pragma once

#include <string>

#include "speech/speech_devices.h"
#include "stress/stress_marks.h"

namespace zel::speech {

struct Utterance {
  std::string input;
  EngineInput kind = EngineInput::Text;
};

// `codes` is the expression in letter codes, `marks` its stress marks.
Utterance UtteranceFor(SpeechEngine& engine, std::string_view codes,
                       const stress::StressPositions& marks);

}  // namespace zel::speech
