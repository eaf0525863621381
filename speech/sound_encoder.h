// What writing speech into sound files needs of the host: an encoder that
// makes a whole file of one utterance's samples. The MP3 encoder is a host
// adapter (libmp3lame, loaded with dlopen); WAV needs no library.
#pragma once

#include <string>

#include "speech/speech_devices.h"

namespace zel::speech {

class SoundEncoder {
 public:
  virtual ~SoundEncoder() = default;
  // The file name's extension, without the dot ("mp3").
  virtual std::string Extension() const = 0;
  // The bytes of a file of `samples` (mono, 16-bit) at `sampleRate`; empty,
  // with the reason in `error`, when the encoder cannot make one.
  virtual std::string Encode(const Samples& samples, int sampleRate, std::string& error) = 0;
};

}  // namespace zel::speech
