// Speech beside the screens: a thread that renders and plays the latest
// expression asked for, so that no key waits for the engine, and a new
// utterance cuts the old one. The screens only call Say.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "speech/speech_devices.h"
#include "stress/stress_table.h"

namespace zel::speech {

// A pair whose Russian is to be heard, and the list it is from (whose marks
// give the stress).
struct SpokenPair {
  std::string listName;
  std::string english;
  std::string russian;  // letter codes
};

// The marks of a list, read when it is spoken from (on the speech thread).
using MarksOf = std::function<stress::StressTable(const std::string& listName)>;

// Several pairs' Russian as one expression, a comma between them (the
// engine pauses there), with each pair's marks from its list.
struct JoinedRussian {
  std::string codes;
  stress::StressPositions marks;
};
JoinedRussian JoinRussian(const std::vector<SpokenPair>& pairs, const MarksOf& marksOf);

// What the screens hand the Russian they show to.
class Voice {
 public:
  virtual ~Voice() = default;
  // Says the pairs one after another, with a pause between them, as one
  // utterance (the Russian a screen shows, for F2); nothing for none. A
  // new utterance cuts the one before.
  virtual void Say(std::vector<SpokenPair> pairs) = 0;
  void Say(SpokenPair pair) { Say(std::vector<SpokenPair>{std::move(pair)}); }
};

class Speaker : public Voice {
 public:
  using MarksOf = speech::MarksOf;
  Speaker(SpeechEngine& engine, AudioOutput& audio, MarksOf marks);
  ~Speaker() override;  // stops the thread; what plays is cut
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  using Voice::Say;
  void Say(std::vector<SpokenPair> pairs) override;
  // Waits until everything asked for so far is handed to the audio output
  // (for tests and for writing files).
  void Drain();

 private:
  void Run();

  SpeechEngine& engine_;
  AudioOutput& audio_;
  MarksOf marks_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::vector<SpokenPair>> pending_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace zel::speech
