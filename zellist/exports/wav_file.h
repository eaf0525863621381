// Sound files of speech: 16-bit mono PCM in a RIFF WAVE file, which every
// player and Anki's mpv read, and which needs no library to write.
#pragma once

#include <memory>
#include <string>

#include "speech/sound_encoder.h"

namespace zel::zellist {

std::string WavBytes(const speech::Samples& samples, int sampleRate);

// WavBytes as a sound encoder: it never fails.
std::unique_ptr<speech::SoundEncoder> WavEncoder();

}  // namespace zel::zellist
