// Opening the speech devices quietly.
#include "host/speech/speech_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "host/speech/espeak_engine.h"
#include "host/speech/sdl_audio.h"

namespace zel {
namespace {

// Standard error sent to /dev/null, and its own descriptor kept to give it
// back. Process-wide: the program's end may give it back from another
// thread while an opening still runs.
std::mutex quietMutex;
int savedStandardError = -1;
bool givenBackForGood = false;

void SendStandardErrorAway() {
  std::lock_guard lock(quietMutex);
  if (givenBackForGood || savedStandardError >= 0) return;
  std::fflush(stderr);
  savedStandardError = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (savedStandardError >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  if (null >= 0) close(null);
}

void BringStandardErrorBack(bool forGood) {
  std::lock_guard lock(quietMutex);
  givenBackForGood = givenBackForGood || forGood;
  if (savedStandardError < 0) return;
  std::fflush(stderr);
  dup2(savedStandardError, STDERR_FILENO);
  close(savedStandardError);
  savedStandardError = -1;
}

struct QuietStandardError {
  QuietStandardError() { SendStandardErrorAway(); }
  ~QuietStandardError() { BringStandardErrorBack(false); }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;
};

}  // namespace

std::unique_ptr<SpeechDevices> OpenSpeechDevices(std::string& error) {
  auto devices = std::make_unique<SpeechDevices>();
  QuietStandardError quiet;
  devices->engine = OpenEspeak(error);
  if (!devices->engine) return nullptr;
  devices->audio = OpenSdlAudio(devices->engine->SampleRate(), error);
  if (!devices->audio) return nullptr;
  return devices;
}

void GiveBackStandardError() { BringStandardErrorBack(true); }

}  // namespace zel
