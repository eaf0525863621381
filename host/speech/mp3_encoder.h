// MP3 files of speech through libmp3lame (libmp3lame.so.0), opened with
// dlopen when sound files are written: nothing else maps it.
#pragma once

#include <memory>
#include <string>

#include "speech/sound_encoder.h"

namespace zel {

// Mono MPEG Layer III at the samples' own rate, 40 kbit/s on average, with a
// LAME Info frame first (the encoder's delay and padding, so that players
// cut them and give back exactly the samples encoded). Nullptr and "the MP3
// encoder needs libmp3lame.so.0: reason" in `error` when it is not there.
std::unique_ptr<speech::SoundEncoder> OpenMp3Encoder(std::string& error);

}  // namespace zel
