// The opening thread and the hand-over to the speaker. The state is shared
// with the thread, which may outlive this object when the devices never
// open; it then owns the state alone and ends with the process.
#include "host/speech/background_speech.h"

#include <signal.h>

#include <mutex>
#include <optional>
#include <thread>

#include "host/speech/sdl_audio.h"
#include "host/speech/speech_host.h"

namespace zel {

struct BackgroundSpeech::State {
  std::mutex mutex;
  bool done = false;       // the devices are open, or failed
  bool abandoned = false;  // nothing is to be said any more
  std::string failure;
  std::optional<std::vector<speech::SpokenPair>> waiting;
  std::unique_ptr<SpeechDevices> devices;
  std::unique_ptr<speech::Speaker> speaker;
  std::thread thread;
};

namespace {

// Opens the devices and starts the speaker, unless the program gave up on
// them meanwhile: then what was opened stays open until the process ends
// (closing it then could race the process's own end).
void Open(const std::shared_ptr<BackgroundSpeech::State>& state, speech::MarksOf marks) {
  std::string error;
  std::unique_ptr<SpeechDevices> devices = OpenSpeechDevices(error);
  EndSdlOnThisThread();
  std::lock_guard lock(state->mutex);
  if (state->abandoned) {
    (void)devices.release();
    return;
  }
  if (!devices) {
    state->failure = error.empty() ? "the speech devices did not open" : error;
  } else {
    state->devices = std::move(devices);
    state->speaker = std::make_unique<speech::Speaker>(*state->devices->engine,
                                                       *state->devices->audio, std::move(marks));
    if (state->waiting) state->speaker->Say(std::move(*state->waiting));
  }
  state->waiting.reset();
  state->done = true;
}

}  // namespace

BackgroundSpeech::BackgroundSpeech(speech::MarksOf marks) : state_(std::make_shared<State>()) {
  // The thread takes no signal: Ctrl-C and the others reach the screens'
  // thread, which ends the program, however long an opening blocks.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  state_->thread = std::thread(Open, state_, std::move(marks));
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

BackgroundSpeech::~BackgroundSpeech() {
  std::unique_lock lock(state_->mutex);
  if (!state_->done) {
    state_->abandoned = true;
    state_->thread.detach();
    lock.unlock();
    GiveBackStandardError();
    return;
  }
  lock.unlock();
  state_->thread.join();
  // The speaker stops before the devices it uses close.
  state_->speaker.reset();
  state_->devices.reset();
}

void BackgroundSpeech::Say(std::vector<speech::SpokenPair> pairs) {
  if (pairs.empty()) return;
  std::lock_guard lock(state_->mutex);
  if (state_->speaker) {
    state_->speaker->Say(std::move(pairs));
  } else if (!state_->done) {
    state_->waiting = std::move(pairs);
  }
}

std::string BackgroundSpeech::Failure() const {
  std::lock_guard lock(state_->mutex);
  return state_->failure;
}

}  // namespace zel
