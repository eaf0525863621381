// Audio through SDL's audio device (SDL opened with dlopen, as for the
// window): samples are queued to the device, which plays them on SDL's own
// thread; a new utterance clears the queue first.
#pragma once

#include <memory>
#include <string>

#include "speech/speech_devices.h"

namespace zel {

// An output of 16-bit mono samples at `sampleRate`, or nullptr and a reason
// ("no audio device: ...").
std::unique_ptr<speech::AudioOutput> OpenSdlAudio(int sampleRate, std::string& error);

// Frees what SDL keeps for the calling thread (its last error message),
// for a thread of ours about to end after calling SDL; nothing when SDL
// was never loaded.
void EndSdlOnThisThread();

}  // namespace zel
