// Speech for a program asked to speak: the engine and the audio device.
// While they open, standard error goes nowhere: libasound and SDL write
// lines there (a missing device, the disk driver's warning) that would
// otherwise land on the terminal's screen.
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
// Opening may take long (the engine's libraries) or never end (an audio
// output that blocks on opening, such as SDL's disk driver on a FIFO).
std::unique_ptr<SpeechDevices> OpenSpeechDevices(std::string& error);

// Gives standard error back at once if OpenSpeechDevices still holds it
// away (a program that ends while the devices open); it is never taken
// away again.
void GiveBackStandardError();

}  // namespace zel
