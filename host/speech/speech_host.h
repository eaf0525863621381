// Speech for a program asked to speak: the engine and the audio device,
// opened before the screens start. While they open, standard error goes
// nowhere: libasound and SDL write lines there (a missing device, the disk
// driver's warning) that would otherwise land on the terminal's screen.
#pragma once

#include <memory>
#include <string>

#include "speech/speech_devices.h"

namespace zel {

struct SpeechDevices {
  std::unique_ptr<speech::SpeechEngine> engine;
  std::unique_ptr<speech::AudioOutput> audio;
};

// Both devices, or nullptr and the reason for the one that is missing.
std::unique_ptr<SpeechDevices> OpenSpeechDevices(std::string& error);

}  // namespace zel
