// Anki packages and sound files, spoken with the list's stress.
#include "zellist/spoken_exports.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>

#include "host/espeak_engine.h"
#include "speech/utterance.h"
#include "zellist/anki_export.h"
#include "zellist/command_files.h"
#include "zellist/wav_file.h"

namespace zel::zellist {
namespace {

// The Russian of a pair as the engine speaks it, with the list's stress.
std::string PairSound(speech::SpeechEngine& engine, const WordEntry& entry,
                      const stress::StressTable& stress) {
  // Stress is looked up by both expressions, so the same Russian can be spoken differently beside
  // another English.
  const speech::Utterance utterance =
      speech::UtteranceFor(engine, entry.russian, stress.Of(entry.english, entry.russian));
  return WavBytes(engine.Render(utterance.input, utterance.kind), engine.SampleRate());
}

std::unique_ptr<speech::SpeechEngine> Engine(std::ostream& err) {
  std::string error;
  std::unique_ptr<speech::SpeechEngine> engine = OpenEspeak(error);
  // The callers use the engine without testing it, so they rely on StopWith not returning.
  if (!engine) StopWith(err, "cannot speak: " + error);
  return engine;
}

}  // namespace

void WriteAnkiPackage(const WordList& list, const stress::StressTable& stress,
                      const std::string& deckName, const std::string& outPath, bool audio,
                      std::ostream& err) {
  AnkiDeck deck{deckName, list, stress, {}};
  if (audio) {
    // Only a package with sounds needs the engine. Every sound is held in `deck.sounds` until the
    // deck is written, so memory grows with the list.
    std::unique_ptr<speech::SpeechEngine> engine = Engine(err);
    for (int number = 1; number <= list.Count(); ++number) {
      deck.sounds.emplace_back(SoundFileName(deck.name, number, list.Count()),
                               PairSound(*engine, list.Entry(number), stress));
    }
  }
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const std::string problem =
      WriteAnkiDeck(outPath, deck, std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  if (!problem.empty()) StopWith(err, "cannot write " + outPath + ": " + problem);
}

void WriteSoundFiles(const WordList& list, const stress::StressTable& stress,
                     const std::string& folder, std::ostream& err) {
  // Opened before the folder is looked at, so that no folder is made when there is no engine.
  std::unique_ptr<speech::SpeechEngine> engine = Engine(err);
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) {
    // Only a missing folder is made, and only its last level. After any other failure mkdir is not
    // tried, and errno still holds the reason stat gave.
    if (errno != ENOENT || mkdir(folder.c_str(), 0777) != 0) {
      StopWith(err, "cannot write into " + folder + ": " + ErrnoText(errno, true));
    }
  } else if (!S_ISDIR(st.st_mode)) {
    StopWith(err, "cannot write into " + folder + ": it is not a directory");
  }
  // At least three digits, and more for a long list, so that the names sort in list order: pair 7
  // is 007 among 50 pairs but 0007 among 1500. No number is wider than this, so the padding below
  // cannot go negative.
  const size_t width = std::max<size_t>(3, std::to_string(list.Count()).size());
  for (int number = 1; number <= list.Count(); ++number) {
    std::string name = std::to_string(number);
    name.insert(0, width - name.size(), '0');
    // Each file is committed before the next pair is spoken, so only one sound is held here at a
    // time.
    TextReplacement file(folder + "/" + name + ".wav", err);
    file.Write(PairSound(*engine, list.Entry(number), stress));
    file.Commit();
  }
}

}  // namespace zel::zellist
