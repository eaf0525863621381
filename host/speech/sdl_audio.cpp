// SDL's queued audio: no callback of ours runs on SDL's thread.
#include "host/speech/sdl_audio.h"

#include <atomic>

#include "host/program/shared_library.h"
#include "host/window/sdl_library.h"

namespace zel {
namespace {

constexpr const char* kSdlName = "libSDL2-2.0.so.0";

struct SdlAudio {
  decltype(&SDL_InitSubSystem) InitSubSystem;
  decltype(&SDL_QuitSubSystem) QuitSubSystem;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
  decltype(&SDL_QueueAudio) QueueAudio;
  decltype(&SDL_ClearQueuedAudio) ClearQueuedAudio;
};

bool Resolve(const SdlLibrary& sdl, SdlAudio& audio, std::string& error) {
  void* address = nullptr;
#define ZEL_SDL_AUDIO(name)                                                                  \
  if (!(address = FindSharedSymbol(sdl.library, kSdlName, "SDL_" #name, "speech", error))) { \
    return false;                                                                            \
  }                                                                                          \
  audio.name = reinterpret_cast<decltype(audio.name)>(address);
  ZEL_SDL_AUDIO(InitSubSystem)
  ZEL_SDL_AUDIO(QuitSubSystem)
  ZEL_SDL_AUDIO(OpenAudioDevice)
  ZEL_SDL_AUDIO(CloseAudioDevice)
  ZEL_SDL_AUDIO(PauseAudioDevice)
  ZEL_SDL_AUDIO(QueueAudio)
  ZEL_SDL_AUDIO(ClearQueuedAudio)
#undef ZEL_SDL_AUDIO
  return true;
}

class SdlAudioOutput : public speech::AudioOutput {
 public:
  SdlAudioOutput(const SdlAudio& audio, SDL_AudioDeviceID device)
      : audio_(audio), device_(device) {}
  ~SdlAudioOutput() override {
    audio_.CloseAudioDevice(device_);
    audio_.QuitSubSystem(SDL_INIT_AUDIO);
  }
  void Play(const speech::Samples& samples) override {
    audio_.ClearQueuedAudio(device_);
    if (samples.empty()) return;
    audio_.QueueAudio(device_, samples.data(),
                      static_cast<Uint32>(samples.size() * sizeof(int16_t)));
  }

 private:
  const SdlAudio& audio_;
  SDL_AudioDeviceID device_;
};

// Whether OpenSdlAudio loaded SDL.
std::atomic<bool> sdlLoaded = false;

}  // namespace

void EndSdlOnThisThread() {
  if (!sdlLoaded) return;
  std::string error;
  const SdlLibrary* sdl = LoadSdl(error);
  if (!sdl) return;
  using Cleanup = decltype(&SDL_TLSCleanup);
  static const auto cleanup = reinterpret_cast<Cleanup>(
      FindSharedSymbol(sdl->library, kSdlName, "SDL_TLSCleanup", "speech", error));
  if (cleanup) cleanup();
}

std::unique_ptr<speech::AudioOutput> OpenSdlAudio(int sampleRate, std::string& error) {
  std::string sdlError;
  const SdlLibrary* sdl = LoadSdl(sdlError);
  if (!sdl) {
    error = "no audio: " + sdlError;
    return nullptr;
  }
  sdlLoaded = true;
  static SdlAudio audio;
  static std::string failure;
  static const bool resolved = Resolve(*sdl, audio, failure);
  if (!resolved) {
    error = failure;
    return nullptr;
  }
  // SDL would take Ctrl-C and SIGTERM for an event of its own, which no
  // one reads in a terminal: the program's own handlers keep them.
  sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (audio.InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio device: ") + sdl->SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = sampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  const SDL_AudioDeviceID device = audio.OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) {
    error = std::string("no audio device: ") + sdl->SDL_GetError();
    audio.QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  audio.PauseAudioDevice(device, 0);
  return std::make_unique<SdlAudioOutput>(audio, device);
}

}  // namespace zel
