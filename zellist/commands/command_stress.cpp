// zellist stress: stress marks suggested for the words of a list that have
// none, from the stress dictionary first and the speech engine where the
// dictionary lacks a word, each labelled with its source. Words the
// dictionary marks two ways are never guessed: they are asked for at the
// terminal, or listed in a file of choices. Nothing is written without
// --write; the report counts where the marks came from.
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <unordered_set>

#include "screen/cp437.h"
#include "speech/stressed_phonemes.h"
#include "stress/stress_suggestion.h"
#include "wordfile/marks_file.h"
#include "zellist/commands/command_files.h"
#include "zellist/commands/commands.h"
#include "zellist/commands/stress_choices.h"
#include "zellist/commands/stress_sources.h"
#include "zellist/formats/pair_text.h"

namespace zel::zellist {
namespace {

using stress::StressPositions;
using stress::StressSource;
using stress::WordStress;

// The forms the dictionary is read for: every word of two syllables or
// more that has no mark, and each part of a hyphenated one.
std::unordered_set<std::string> WantedForms(const WordList& list,
                                            const stress::StressTable& marks) {
  std::unordered_set<std::string> wanted;
  for (const WordEntry& pair : list.entries) {
    const StressPositions own = marks.Of(pair.english, pair.russian);
    for (const stress::RussianWord& word : stress::RussianWords(pair.russian)) {
      if (std::any_of(own.begin(), own.end(), [&](int p) {
            return p >= static_cast<int>(word.first) && p < static_cast<int>(word.last);
          })) {
        continue;
      }
      wanted.insert(stress::FoldedYo(stress::SmallForm(pair.russian, word.first, word.last)));
      for (size_t first = word.first; word.hyphenated && first < word.last;) {
        size_t last = first;
        while (last < word.last && pair.russian[last] != '-') ++last;
        wanted.insert(stress::FoldedYo(stress::SmallForm(pair.russian, first, last)));
        first = last + 1;
      }
    }
  }
  return wanted;
}

// The engine's stress of single words, each asked once.
class EngineStress {
 public:
  explicit EngineStress(speech::SpeechEngine* engine) : engine_(engine) {}
  std::optional<std::vector<int>> operator()(const std::string& small, int vowels) {
    if (!engine_) return std::nullopt;
    auto known = known_.find(small);
    if (known == known_.end()) {
      std::string phonemes;
      for (const speech::PhonemeClause& clause : engine_->Phonemes(small)) {
        phonemes += clause.phonemes;
      }
      known = known_.emplace(small, phonemes).first;
    }
    const auto stressed = speech::EngineStressedVowels(known->second, vowels);
    // Two stresses in one word are the engine's rules at a loss.
    if (!stressed || stressed->size() != 1) return std::nullopt;
    return stressed;
  }

 private:
  speech::SpeechEngine* engine_;
  std::map<std::string, std::string> known_;
};

const char* SourceName(StressSource source) {
  switch (source) {
    case StressSource::Dictionary:
      return "dictionary";
    case StressSource::Engine:
      return "engine";
    case StressSource::Rule:
      return "rule";
    case StressSource::Chosen:
      return "chosen";
    case StressSource::Choose:
      return "to choose";
    default:
      return "unknown";
  }
}

// "castle<TAB>замок<TAB>to choose: за́мок (castle), замо́к": the pair with
// the marks it would get, and where each word's comes from; empty for a
// pair that gets nothing new.
std::string SuggestionLine(const PairStress& pair) {
  std::vector<std::string> notes;
  const std::string& codes = pair.pair->russian;
  for (const WordStress& word : pair.words) {
    if (word.source == StressSource::Marked || word.source == StressSource::Yo) continue;
    const std::string_view text(codes.data() + word.word.first, word.word.last - word.word.first);
    std::string note = SourceName(word.source);
    if (word.source == StressSource::Choose) {
      note += ":";
      for (size_t k = 0; k < word.choices.size(); ++k) {
        note += (k == 0 ? " " : (k + 1 == word.choices.size() ? " or " : ", ")) +
                WordWithMarks(codes, word.word, word.choices[k]);
        if (!word.underEnglish[k].empty()) note += " (" + word.underEnglish[k] + ")";
      }
    }
    notes.push_back(pair.words.size() == 1 ? note : stress::MarkedRussian(text, {}) + ": " + note);
  }
  if (notes.empty() && !pair.chosen) return {};
  std::string line =
      Cp437ToUtf8(pair.pair->english) + "\t" + stress::MarkedRussian(codes, MarksOf(pair)) + "\t";
  if (pair.chosen) notes.assign(1, "chosen in the file of choices");
  for (size_t k = 0; k < notes.size(); ++k) line += (k ? "; " : "") + notes[k];
  return line + "\n";
}

struct Tally {
  int marked = 0, dictionary = 0, engine = 0, rule = 0, choose = 0, chosen = 0, unknown = 0;
};

Tally Count(const std::vector<PairStress>& pairs) {
  Tally tally;
  for (const PairStress& pair : pairs) {
    for (const WordStress& word : pair.words) {
      switch (pair.chosen && word.source != StressSource::Marked ? StressSource::Chosen
                                                                 : word.source) {
        case StressSource::Marked:
        case StressSource::Yo:
          ++tally.marked;
          break;
        case StressSource::Dictionary:
          ++tally.dictionary;
          break;
        case StressSource::Engine:
          ++tally.engine;
          break;
        case StressSource::Rule:
          ++tally.rule;
          break;
        case StressSource::Choose:
          ++tally.choose;
          break;
        case StressSource::Chosen:
          ++tally.chosen;
          break;
        default:
          ++tally.unknown;
          break;
      }
    }
  }
  return tally;
}

std::string Report(const std::string& path, const Tally& t) {
  const int open = t.dictionary + t.engine + t.rule + t.choose + t.chosen + t.unknown;
  std::string report = path + ": " + std::to_string(open) + (open == 1 ? " word" : " words") +
                       " of two syllables or more without a mark: " + std::to_string(t.dictionary) +
                       " marked from the dictionary, " + std::to_string(t.engine) +
                       " guessed from the engine, ";
  if (t.rule) report += std::to_string(t.rule) + " by the rule of hyphenated words, ";
  if (t.chosen) report += std::to_string(t.chosen) + " chosen, ";
  report += std::to_string(t.choose) + " left to choose, " + std::to_string(t.unknown) +
            " left unmarked (" + std::to_string(t.marked) + " marked already or by their ё)";
  return report;
}

}  // namespace

void Stress(const CommandLine& command, std::istream& in, std::ostream& out, std::ostream& err) {
  const std::string& path = command.operands[0];
  // Written under the list's lock, so that no trainer edits the list while
  // its marks are made.
  std::optional<ListFile> file;
  FileLock lock;
  if (command.write) {
    file.emplace(path, "write", err);
    lock = file->files().LockForWriting(file->name());
    if (!lock.Held()) StopWith(err, path + " is in use by another program; nothing written");
  }
  stress::StressTable marks;
  const WordList list = ReadWholeList(path, err, &marks);

  const StressMakers makers = HostStressMakers();
  const std::string dictionaryPath =
      command.dictionary.empty() ? kStressDictionary : command.dictionary;
  std::unordered_set<std::string> headwords;
  for (const WordEntry& pair : list.entries) {
    for (const std::string& headword : stress::EnglishHeadwords(pair.english))
      headwords.insert(headword);
  }
  stress::StressDictionary dictionary(WantedForms(list, marks), std::move(headwords));
  {
    std::string text, error;
    if (!makers.dictionary || !makers.dictionary(dictionaryPath, text, error)) {
      StopWith(err, "cannot read the stress dictionary " + dictionaryPath + ": " + error +
                        (command.dictionary.empty()
                             ? " (install mueller7accent-dict, or name one with --dictionary)"
                             : ""));
    }
    dictionary.Read(text);
  }
  std::string engineError = "no speech engine";
  std::unique_ptr<speech::SpeechEngine> engine =
      makers.engine ? makers.engine(engineError) : nullptr;
  if (!engine) {
    err << "zellist: " << engineError << "; words the dictionary does not hold are left unmarked\n";
  }
  EngineStress engineStress(engine.get());
  const stress::StressSources sources{
      [&](const std::string& small) { return dictionary.WaysOf(small); },
      [&](const std::string& small, int vowels) { return engineStress(small, vowels); }};

  std::vector<PairStress> pairs;
  for (const WordEntry& pair : list.entries) {
    const StressPositions own = marks.Of(pair.english, pair.russian);
    pairs.push_back({&pair, own, stress::SuggestStress(pair.russian, own, pair.english, sources),
                     std::nullopt});
  }
  if (!command.choices.empty()) TakeChoices(command.choices, pairs, in, err);
  if (command.write && command.choices.empty() && isatty(STDIN_FILENO) && &in == &std::cin) {
    AskChoices(pairs, in, out);
  }

  std::string lines;
  for (const PairStress& pair : pairs) lines += SuggestionLine(pair);
  out << lines;
  out.flush();
  if (!out) StopWithOutputFailure(err);
  std::string report = Report(path, Count(pairs));
  if (command.write) {
    stress::StressFileText text;
    for (const PairStress& pair : pairs)
      text.Add(pair.pair->english, pair.pair->russian, MarksOf(pair));
    stress::WriteStressFile(file->files(), file->name(), text);
    report += "; written to " + stress::StressFileName(path);
    if (!command.choices.empty()) report += "; " + WriteChoices(command.choices, pairs, err);
  } else {
    report += "; nothing written (--write writes them)";
  }
  err << "zellist: " << report << "\n";
}

}  // namespace zel::zellist
