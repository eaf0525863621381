// Anki packages and sound files, spoken with the list's stress and encoded
// as MP3 (or WAV, when asked or when there is no MP3 encoder).
#include "zellist/commands/spoken_exports.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "host/speech/espeak_engine.h"
#include "host/speech/mp3_encoder.h"
#include "speech/utterance.h"
#include "zellist/commands/command_files.h"
#include "zellist/exports/anki_export.h"
#include "zellist/exports/wav_file.h"

namespace zel::zellist {
namespace {

// The engine and the encoder that every pair's sound is made with.
struct SoundMaking {
  std::unique_ptr<speech::SpeechEngine> engine;
  std::unique_ptr<speech::SoundEncoder> encoder;
};

SoundMaking OpenSoundMaking(const SoundMakers& makers, SoundFormat format, std::ostream& err) {
  SoundMaking making;
  std::string error;
  making.engine = makers.engine(error);
  if (!making.engine) StopWith(err, "cannot speak: " + error);
  if (format == SoundFormat::Mp3) {
    making.encoder = makers.mp3(error);
    // WAV plays in Anki and everywhere else too: a missing encoder costs
    // size, not the sounds, so the export goes on and says so.
    if (!making.encoder)
      err << "zellist: " << error << "; the sounds are WAV instead (install libmp3lame0 for MP3)\n";
  }
  if (!making.encoder) making.encoder = WavEncoder();
  return making;
}

// The Russian of a pair as the engine speaks it, with the list's stress, as
// the bytes of a sound file.
std::string PairSound(SoundMaking& making, const WordEntry& entry,
                      const stress::StressTable& stress, std::ostream& err) {
  speech::SpeechEngine& engine = *making.engine;
  const speech::Utterance utterance =
      speech::UtteranceFor(engine, entry.russian, stress.Of(entry.english, entry.russian));
  std::string error;
  std::string bytes = making.encoder->Encode(engine.Render(utterance.input, utterance.kind),
                                             engine.SampleRate(), error);
  if (!error.empty()) StopWith(err, "cannot encode the sound of '" + entry.english + "': " + error);
  return bytes;
}

}  // namespace

SoundMakers HostSoundMakers() { return {OpenEspeak, OpenMp3Encoder}; }

void WriteAnkiPackage(const WordList& list, const stress::StressTable& stress,
                      const std::string& deckName, const std::string& outPath, bool audio,
                      SoundFormat format, std::ostream& err, const SoundMakers& makers) {
  AnkiDeck deck{deckName, list, stress, {}};
  if (audio) {
    SoundMaking making = OpenSoundMaking(makers, format, err);
    const std::string extension = making.encoder->Extension();
    for (int number = 1; number <= list.Count(); ++number) {
      deck.sounds.emplace_back(SoundFileName(deck.name, number, list.Count(), extension),
                               PairSound(making, list.Entry(number), stress, err));
    }
  }
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const std::string problem = WriteAnkiDeck(
      outPath, deck, std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  if (!problem.empty()) StopWith(err, "cannot write " + outPath + ": " + problem);
}

void WriteSoundFiles(const WordList& list, const stress::StressTable& stress,
                     const std::string& folder, SoundFormat format, std::ostream& err,
                     const SoundMakers& makers) {
  SoundMaking making = OpenSoundMaking(makers, format, err);
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) {
    if (errno != ENOENT || mkdir(folder.c_str(), 0777) != 0) {
      StopWith(err, "cannot write into " + folder + ": " + ErrnoText(errno, true));
    }
  } else if (!S_ISDIR(st.st_mode)) {
    StopWith(err, "cannot write into " + folder + ": it is not a directory");
  }
  const size_t width = std::max<size_t>(3, std::to_string(list.Count()).size());
  const std::string extension = "." + making.encoder->Extension();
  for (int number = 1; number <= list.Count(); ++number) {
    std::string name = std::to_string(number);
    name.insert(0, width - name.size(), '0');
    TextReplacement file(folder + "/" + name + extension, err);
    file.Write(PairSound(making, list.Entry(number), stress, err));
    file.Commit();
  }
}

}  // namespace zel::zellist
