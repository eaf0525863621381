// What speech needs of the host: an engine that turns Russian into phonemes
// and samples, and an audio output that plays them. The host adapters
// (espeak-ng, SDL's audio) implement these; tests give fakes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel::speech {

using Samples = std::vector<int16_t>;  // mono, at the engine's rate

// How the engine is to read its input: as UTF-8 text, or as text in which
// [[ ]] hold phonemes (espeak-ng's mnemonics).
enum class EngineInput { Text, Phonemes };

// One clause of a text as the engine reads it (the engine pauses between
// clauses, at a comma, a semicolon, a full stop): its phonemes, words apart
// by blanks, and how many bytes of the text it took (its words with the
// signs and blanks after them).
struct PhonemeClause {
  std::string phonemes;
  size_t textBytes = 0;
  bool operator==(const PhonemeClause&) const = default;
};

class SpeechEngine {
 public:
  virtual ~SpeechEngine() = default;
  // The engine's phonemes for UTF-8 text, clause by clause, first to last.
  virtual std::vector<PhonemeClause> Phonemes(std::string_view text) = 0;
  // The samples of one utterance; empty when the engine made none.
  virtual Samples Render(std::string_view input, EngineInput kind) = 0;
  virtual int SampleRate() const = 0;
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Plays the samples at once, cutting whatever was playing.
  virtual void Play(const Samples& samples) = 0;
};

}  // namespace zel::speech
