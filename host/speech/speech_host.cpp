// Opening the speech devices quietly.
#include "host/speech/speech_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/speech/espeak_engine.h"
#include "host/speech/sdl_audio.h"

namespace zel {
namespace {

// Standard error sent to /dev/null for as long as it lives.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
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

}  // namespace zel
