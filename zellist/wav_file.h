// Sound files of speech: 16-bit mono PCM in a RIFF WAVE file, which every
// player and Anki's mpv read.
#pragma once

#include <string>

#include "speech/speech_devices.h"

namespace zel::zellist {

std::string WavBytes(const speech::Samples& samples, int sampleRate);

}  // namespace zel::zellist
