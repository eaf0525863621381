// Speech: from a screen's Say to the samples queued on the audio output
// (what the trainer adds before SDL's device plays them), with the real
// engine, for a word the engine says from its dictionary and one whose
// stress the list moves through phonemes.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

#include "host/speech/espeak_engine.h"
#include "speech/speaker.h"

namespace {

using namespace zel;

struct SignalledAudio : speech::AudioOutput {
  std::mutex mutex;
  std::condition_variable played;
  int count = 0;
  void Play(const speech::Samples& samples) override {
    if (samples.empty()) return;
    std::lock_guard lock(mutex);
    ++count;
    played.notify_all();
  }
};

void SayToQueued(benchmark::State& state, const char* marked) {
  std::string error;
  static std::unique_ptr<speech::SpeechEngine> engine = OpenEspeak(error);
  if (!engine) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::string codes;
  stress::StressPositions marks;
  stress::ReadMarkedRussian(marked, codes, marks);
  SignalledAudio audio;
  speech::Speaker speaker(*engine, audio, [&](const std::string&) {
    stress::StressTable table;
    table.Set("x", codes, marks);
    return table;
  });
  for (auto _ : state) {
    std::unique_lock lock(audio.mutex);
    const int before = audio.count;
    speaker.Say({"list", "x", codes});
    audio.played.wait(lock, [&] { return audio.count > before; });
  }
}

BENCHMARK_CAPTURE(SayToQueued, dictionary, "молоко")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SayToQueued, phonemes, "уже́")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SayToQueued, two_words, "до́брое у́тро")->Unit(benchmark::kMillisecond);

}  // namespace
