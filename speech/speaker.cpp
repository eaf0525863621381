// The speech thread: one request at a time, only the newest kept.
#include "speech/speaker.h"

#include "speech/utterance.h"

namespace zel::speech {

// The class declares thread_ last, so the mutex, the requests and the flags all exist before Run
// starts to use them.
Speaker::Speaker(SpeechEngine& engine, AudioOutput& audio, MarksOf marks)
    : engine_(engine), audio_(audio), marks_(std::move(marks)), thread_([this] { Run(); }) {}

Speaker::~Speaker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    pending_.reset();
  }
  changed_.notify_all();
  thread_.join();
  // After the join Run can start no other utterance, so these empty samples cut whatever is still
  // sounding.
  audio_.Play({});
}

void Speaker::Say(std::vector<SpokenPair> pairs) {
  if (pairs.empty()) return;
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(pairs);
  }
  changed_.notify_all();
}

void Speaker::Drain() {
  std::unique_lock lock(mutex_);
  // busy_ covers the stretch after Run has emptied pending_ but before the samples are handed
  // over.
  changed_.wait(lock, [this] { return !pending_ && !busy_; });
}

void Speaker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || pending_; });
    if (stopping_) return;
    const std::vector<SpokenPair> pairs = std::move(*pending_);
    pending_.reset();
    busy_ = true;
    lock.unlock();
    const JoinedRussian joined = JoinRussian(pairs, marks_);
    const Utterance utterance = UtteranceFor(engine_, joined.codes, joined.marks);
    const Samples samples = engine_.Render(utterance.input, utterance.kind);
    lock.lock();
    // A newer request cuts this one before it is heard.
    if (!pending_ && !stopping_) {
      lock.unlock();
      audio_.Play(samples);
      lock.lock();
    }
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace zel::speech
