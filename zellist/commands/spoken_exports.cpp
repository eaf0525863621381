// Anki packages and sound files, spoken with the list's stress and encoded
// as MP3 (or WAV, when asked or when there is no MP3 encoder).
#include "zellist/commands/spoken_exports.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <vector>

#include "host/speech/espeak_engine.h"
#include "host/speech/mp3_encoder.h"
#include "speech/utterance.h"
#include "wordfile/marks_file.h"
#include "zellist/commands/command_files.h"
#include "zellist/exports/anki_export.h"
#include "zellist/exports/wav_file.h"
#include "zellist/pairs/list_file.h"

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
                      const stress::StressPositions& marks, std::ostream& err) {
  speech::SpeechEngine& engine = *making.engine;
  const speech::Utterance utterance = speech::UtteranceFor(engine, entry.russian, marks);
  std::string error;
  std::string bytes = making.encoder->Encode(engine.Render(utterance.input, utterance.kind),
                                             engine.SampleRate(), error);
  if (!error.empty()) StopWith(err, "cannot encode the sound of '" + entry.english + "': " + error);
  return bytes;
}

}  // namespace

SoundMakers HostSoundMakers() { return {OpenEspeak, OpenMp3Encoder}; }

namespace {

// Whether another pair of the list has the same English, for each pair in
// order: a note's guid then takes its Russian too. Only a hash a pair is
// held; two that merely share a hash take the Russian as well, which is
// harmless.
std::vector<bool> EnglishShared(const std::vector<size_t>& hashes) {
  std::vector<size_t> sorted = hashes;
  std::sort(sorted.begin(), sorted.end());
  std::vector<bool> shared(hashes.size());
  for (size_t i = 0; i < hashes.size(); ++i) {
    const auto [first, last] = std::equal_range(sorted.begin(), sorted.end(), hashes[i]);
    shared[i] = last - first > 1;
  }
  return shared;
}

}  // namespace

void WriteAnkiPackage(const std::string& listPath, const std::string& deckName,
                      const std::string& outPath, bool audio, SoundFormat format, std::ostream& err,
                      const SoundMakers& makers) {
  ListFile file(listPath, "read", err);
  // A first reading counts the pairs, finds the English that recurs and
  // whether the marks file follows the list's order; a damaged list (or one
  // with conflict marks) stops before anything is written.
  std::vector<size_t> hashes;
  bool marksInOrder = false;
  {
    ListEntries entries(file.files(), file.name());
    stress::MarksInOrder marks(file.files(), file.name());
    WordEntry entry;
    while (entries.Next(entry)) {
      hashes.push_back(std::hash<std::string>{}(entry.english));
      marks.Next(entry.english, entry.russian);
    }
    if (entries.conflictMarks()) StopConflictMarks(listPath, err);
    if (entries.damagedEntry() != 0) StopDamaged(listPath, entries.damagedEntry(), err);
    marksInOrder = marks.AllFound();
  }
  const std::vector<bool> shared = EnglishShared(hashes);
  // Marks in the list's order are read as the pairs come; only a marks file
  // in another order, or a list whose English recurs (a pair held twice
  // has one line), is read whole.
  const bool whole = !marksInOrder || std::find(shared.begin(), shared.end(), true) != shared.end();
  const stress::StressTable table =
      whole ? ReadMarksOf(file, listPath, err) : stress::StressTable{};
  stress::MarksInOrder inOrder(file.files(), file.name());
  if (!whole && !inOrder.problem().empty()) ReadMarksOf(file, listPath, err);  // its note
  std::optional<SoundMaking> making;
  if (audio) making = OpenSoundMaking(makers, format, err);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  AnkiPackageWriter package(outPath, deckName, static_cast<int>(hashes.size()),
                            std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  ListEntries entries(file.files(), file.name());
  WordEntry entry;
  for (size_t i = 0; package.problem().empty() && entries.Next(entry); ++i) {
    const stress::StressPositions marks =
        whole ? table.Of(entry.english, entry.russian) : inOrder.Next(entry.english, entry.russian);
    if (making) {
      package.Add(entry, marks, shared[i], PairSound(*making, entry, marks, err),
                  making->encoder->Extension());
    } else {
      package.Add(entry, marks, shared[i]);
    }
  }
  package.Finish();
  if (!package.problem().empty())
    StopWith(err, "cannot write " + outPath + ": " + package.problem());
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
  const auto numbered = [width, &extension](int number) {
    std::string name = std::to_string(number);
    name.insert(0, width - name.size(), '0');
    return name + extension;
  };
  for (int number = 1; number <= list.Count(); ++number) {
    const WordEntry& entry = list.Entry(number);
    try {
      TextReplacement file(folder + "/" + numbered(number), err);
      file.Write(PairSound(making, entry, stress.Of(entry.english, entry.russian), err));
      file.Commit();
    } catch (const Stop&) {
      // The files before this one are whole: say so, so that a full disk
      // does not leave them to be taken for all of the list.
      if (number > 1) {
        err << "zellist: "
            << (number == 2 ? numbered(1) + " was"
                            : numbered(1) + " to " + numbered(number - 1) + " were")
            << " written into " << folder << " before it\n";
      }
      throw;
    }
  }
}

}  // namespace zel::zellist
