// Speech that opens beside the first screen: the engine's libraries take
// several times as long to map as the program itself, and an audio output
// may block on opening for good (SDL's disk driver on a FIFO), so the
// devices open on a thread of their own while the screens go on. What the
// screens ask to be said before then waits, the newest request only, and
// is said once the devices are open; if they cannot open, nothing is said.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "speech/speaker.h"

namespace zel {

class BackgroundSpeech : public speech::Voice {
 public:
  // Starts opening the devices; `marks` as for the Speaker.
  explicit BackgroundSpeech(speech::MarksOf marks);
  // Stops the speech. Devices still opening are left to open or not until
  // the process ends: nothing waits for them, and standard error is given
  // back at once.
  ~BackgroundSpeech() override;
  BackgroundSpeech(const BackgroundSpeech&) = delete;
  BackgroundSpeech& operator=(const BackgroundSpeech&) = delete;

  using Voice::Say;
  void Say(std::vector<speech::SpokenPair> pairs) override;

  // Why there is no speech, once the devices failed to open; empty while
  // they open and once they are open.
  std::string Failure() const;

  // Shared with the opening thread, which may outlive this object.
  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace zel
