// Text or phonemes for the engine.
#include "speech/utterance.h"

#include "speech/stressed_phonemes.h"

namespace zel::speech {

Utterance UtteranceFor(SpeechEngine& engine, std::string_view codes,
                       const stress::StressPositions& marks) {
  Utterance utterance{stress::MarkedRussian(codes, {})};
  const stress::StressPositions spoken = stress::SpokenStress(codes, marks);
  if (spoken.empty()) return utterance;
  // Phonemes are given only where they change the stress: the engine reads
  // its own text best, and phoneme input leaves some state behind in it.
  const auto moved = MoveStress(engine.Phonemes(utterance.input), codes, spoken);
  if (!moved || !moved->changed) return utterance;
  return {"[[" + moved->phonemes + "]]", EngineInput::Phonemes};
}

}  // namespace zel::speech
