// Opening the speech devices quietly, and reading a list's marks.
#include "host/speech_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/espeak_engine.h"
#include "host/sdl_audio.h"
#include "screen/cp437.h"
#include "stress/stress_file.h"

namespace zel {
namespace {

// Standard error sent to /dev/null for as long as it lives.
class QuietStandardError {
 public:
  QuietStandardError() {
    // Text buffered so far must reach the real standard error before the descriptor is switched.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Without a saved copy there is no way back, so standard error is then left alone.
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
  // Destroyed before devices, so on a failed return standard error is back when the engine closes.
  QuietStandardError quiet;
  devices->engine = OpenEspeak(error);
  if (!devices->engine) return nullptr;
  // The engine must be open by now: its sample rate sets the audio device's.
  devices->audio = OpenSdlAudio(devices->engine->SampleRate(), error);
  if (!devices->audio) return nullptr;
  return devices;
}

stress::StressTable ReadListMarks(const std::string& directory, const std::string& listName) {
  const std::string path = directory + "/" + Cp437ToUtf8(stress::StressFileName(listName));
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return {};
  }
  std::string text;
  char buffer[1 << 14];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > (64u << 20)) break;  // no marks file of a list is near this
  }
  close(fd);
  return stress::ReadStressText(text);
}

}  // namespace zel
