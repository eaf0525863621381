// zelvora2 in a web page. Before main runs, the page has mounted the lists'
// folder (kept in the browser's IndexedDB) and made it the current
// directory; the files that ship with the trainer are built into the page
// under kShippedFolder. When the trainer ends, the page is told how.
//
// The page also calls the functions below while the trainer waits for a
// key: none of them waits, so the trainer's suspended wait is not disturbed.
#include <emscripten.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/browser/browser_presenter.h"
#include "host/files/files.h"
#include "host/program/command_line.h"
#include "host/program/program_ending.h"
#include "host/storage/history_files.h"
#include "letters/letter_codes.h"
#include "screen/console.h"
#include "screen/cp437.h"
#include "screen/keys.h"
#include "screen/program_end.h"
#include "speech/speaker.h"
#include "speech/stressed_phonemes.h"
#include "speech/utterance.h"
#include "stress/stress_marks.h"
#include "trainer/memory/history/history_copies.h"
#include "trainer/review/memory_programs.h"
#include "trainer/shell/spoken_trainer.h"
#include "trainer/shell/trainer.h"
#include "trainer/testing/testing_state.h"
#include "wordfile/marks_file.h"
#include "wordfile/shown_marks.h"
#include "zellist/commands/command_files.h"
#include "zellist/commands/commands.h"
#include "zellist/commands/zellist.h"
#include "zellist/pairs/expression_text.h"
#include "zellist/pairs/list_merge.h"

EM_JS(void, zel_page_ended, (int status, const char* reason),
      { Module.zelvoraPage.ended(status, UTF8ToString(reason)); });
// The page says the UTF-8 text when its Speak switch is on, beside the
// program: this returns at once. `stressed` is the same text with U+0301
// after each vowel the list's marks (or a ё) stress, or empty: the page
// then moves the stress in the engine's phonemes where the engine's
// dictionary puts it elsewhere (see zel_stressed_phonemes).
EM_JS(void, zel_page_speak, (const char* utf8, const char* stressed), {
  if (Module.zelvoraSpeak) Module.zelvoraSpeak(UTF8ToString(utf8), UTF8ToString(stressed));
});
// Whether the page's Speak switch is on, so that F2 says the last Russian
// again; with it off, F2 reaches the trainer as it always has.
EM_JS(int, zel_page_speaking, (),
      { return Module.zelvoraSpeaking && Module.zelvoraSpeaking() ? 1 : 0; });

// Whether the page's Stress switch is on: the screens then draw the lists'
// stress marks, as zelvora2 --show-stress does.
EM_JS(int, zel_page_showing_stress, (),
      { return Module.zelvoraShowingStress && Module.zelvoraShowingStress() ? 1 : 0; });

namespace {

constexpr const char* kShippedFolder = "/zelvora";
constexpr const char* kNoteFolder = "/lists/.zelvora-state";
constexpr unsigned char kScanF2 = zel::kScanF1 + 1;

// The Russian of pairs to the page, one after another, with the stress
// their lists' marks give.
void SayPairs(const std::string& directory, const std::vector<zel::speech::SpokenPair>& pairs) {
  const zel::speech::JoinedRussian joined = zel::speech::JoinRussian(
      pairs, [&](const std::string& list) { return zel::stress::ReadListMarks(directory, list); });
  const zel::stress::StressPositions spoken = zel::stress::SpokenStress(joined.codes, joined.marks);
  const std::string text = zel::stress::MarkedRussian(joined.codes, {});
  const std::string stressed =
      spoken.empty() ? "" : zel::stress::MarkedRussian(joined.codes, spoken);
  zel_page_speak(text.c_str(), stressed.c_str());
}

// The page's engine lives in a module of its own: its clauses of the text
// come as lines, and this stands in for it while the utterance is made.
class ClausesGiven : public zel::speech::SpeechEngine {
 public:
  explicit ClausesGiven(std::string_view lines) {
    while (!lines.empty()) {
      const size_t end = std::min(lines.find('\n'), lines.size());
      const std::string_view line = lines.substr(0, end);
      lines.remove_prefix(std::min(end + 1, lines.size()));
      const size_t tab = line.find('\t');
      if (tab == std::string_view::npos) continue;
      clauses_.push_back({std::string(line.substr(tab + 1)),
                          static_cast<size_t>(std::strtoul(std::string(line.substr(0, tab)).c_str(),
                                                           nullptr, 10))});
    }
  }
  std::vector<zel::speech::PhonemeClause> Phonemes(std::string_view) override { return clauses_; }
  zel::speech::Samples Render(std::string_view, zel::speech::EngineInput) override { return {}; }
  int SampleRate() const override { return 0; }

 private:
  std::vector<zel::speech::PhonemeClause> clauses_;
};

// The whole file at `path`; false when it cannot be read (a missing file
// is an empty one).
bool WholeFile(const char* path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return errno == ENOENT;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// A string handed to the page, which frees it.
char* ForPage(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

extern "C" {

// CP437 bytes (such as the instructions document) as UTF-8 text.
EMSCRIPTEN_KEEPALIVE char* zel_cp437_to_utf8(const char* bytes, int length) {
  return ForPage(zel::Cp437ToUtf8(std::string_view(bytes, static_cast<size_t>(length))));
}

// Why the trainer could not open a list named `utf8` in its folder, or an
// empty text: it types names of at most 8 characters of the PC character
// set and adds ".rus" to them.
EMSCRIPTEN_KEEPALIVE char* zel_list_name_problem(const char* utf8) {
  std::string name;
  if (!zel::Cp437FromUtf8(utf8, name)) return ForPage("it holds letters the trainer cannot type");
  const bool hidden = !name.empty() && name[0] == '.';
  const bool unsafe = std::any_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 32 || c == '/' || c == '\\';
  });
  if (hidden || unsafe) return ForPage("it holds signs that a list's name cannot");
  std::string end = name.size() >= 4 ? name.substr(name.size() - 4) : name;
  for (char& c : end) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  if (end != ".rus") return ForPage("a list's name ends in .rus");
  if (name.size() < 5 || name.size() > 12) {
    return ForPage("the trainer opens names of 1 to 8 characters before .rus");
  }
  return ForPage("");
}

// What each key of the phonetic keyboard types in a Russian field, for the
// page's key pad: a line for each printable ASCII key that types a letter or
// a sign, the key and after a tab the character (UTF-8) it gives.
EMSCRIPTEN_KEEPALIVE char* zel_phonetic_legend() {
  std::string legend;
  for (char key = '!'; key <= '~'; ++key) {
    const std::optional<zel::LetterCode> code = zel::CodeForPhoneticKey(key);
    if (!code) continue;
    const char32_t shown = zel::CyrillicForLookAlike(*code);
    legend += key;
    legend += '\t';
    zel::AppendUtf8(legend, shown ? shown : zel::UnicodeForGlyphCode(*code));
    legend += '\n';
  }
  return ForPage(legend);
}

// Says a Russian expression, given in the trainer's letter code, when the
// page's Speak switch is on; nothing otherwise. Returns at once.
EMSCRIPTEN_KEEPALIVE void zel_speak_russian(const char* stored) {
  zel_page_speak(zel::zellist::RussianAsText(stored).c_str(), "");
}

// What the page says for an expression in place of its text: the engine's
// phonemes (`engineClauses`, as the page's speech gives them for its text:
// a line for each clause, its bytes of the text, a tab, its phonemes) with
// the stress moved to the vowels marked in `stressed` (UTF-8 with U+0301),
// each clause in [[ ]] with the signs between them, as natively. Empty
// when the engine stresses it so already, or when its phonemes cannot be
// matched with the expression's vowels (a digit read as a number): the
// text is said then.
EMSCRIPTEN_KEEPALIVE char* zel_stressed_phonemes(const char* stressed, const char* engineClauses) {
  std::string codes;
  zel::stress::StressPositions positions;
  if (!zel::stress::ReadMarkedRussian(stressed, codes, positions)) return ForPage("");
  ClausesGiven engine(engineClauses);
  const zel::speech::Utterance utterance = zel::speech::UtteranceFor(engine, codes, positions);
  return ForPage(utterance.kind == zel::speech::EngineInput::Phonemes ? utterance.input : "");
}

// zellist's import of the UTF-8 text file `textPath` into a new list at
// `listPath` (in a scratch folder: the page moves it into the lists' folder).
// Gives zellist's exit status and, after a tab, what it said.
EMSCRIPTEN_KEEPALIVE char* zel_import_text(const char* textPath, const char* listPath) {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  const int status = zel::zellist::RunZellistCommand({"import", textPath, listPath}, out, err,
                                                     [&](const zel::zellist::CommandLine& command) {
                                                       zel::zellist::Import(command, in, out, err);
                                                     });
  return ForPage(std::to_string(status) + "\t" + err.str());
}

// Two copies of one device's history (the files at `minePath` and
// `theirsPath`) merged by content into `outPath` (see history_copies.h);
// gives how many lines of theirs mine lacked, or -1 when a file cannot be
// read or written.
EMSCRIPTEN_KEEPALIVE int zel_merge_history(const char* minePath, const char* theirsPath,
                                           const char* outPath) {
  std::string mine, theirs;
  if (!WholeFile(minePath, mine) || !WholeFile(theirsPath, theirs)) return -1;
  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  out << zel::MergeHistoryCopies(mine, theirs);
  out.close();
  if (!out) return -1;
  return static_cast<int>(zel::LinesLacking(mine, theirs));
}

// How the list at `otherPath` (a zip's) differs from the list at `listPath`
// (this browser's): the number of this list's pairs the other lacks, a
// tab, and the difference in a few words; -1 and a reason when one cannot
// be read.
EMSCRIPTEN_KEEPALIVE char* zel_list_difference(const char* listPath, const char* otherPath) {
  std::ostringstream err;
  try {
    const zel::WordList list = zel::zellist::ReadWholeList(listPath, err);
    const zel::WordList other = zel::zellist::ReadWholeList(otherPath, err);
    const size_t lacking = zel::zellist::MergeLists(other, list).added.size();
    return ForPage(std::to_string(lacking) + "\t" +
                   zel::zellist::ListDifference(list, other, "this browser's list", "the zip's"));
  } catch (const zel::zellist::Stop&) {
    return ForPage("-1\tthe one or the other cannot be read");
  }
}

}  // extern "C"

// The page passes on what its address asks for (index.html?review,
// ?progress, ?new=N, ?list=NAME, and ?seed=N, which fixes the draw of the
// test's questions as screen_picture --seed does) as a command line. The
// answers go into the history in the lists' folder, as natively; the note
// of answers that could not be recorded goes beside it in a hidden folder,
// since the page has no other place that lasts.
int main(int argc, char** argv) {
  std::vector<std::string> given(argv + 1, argv + argc);
  std::optional<uint32_t> seed;
  if (given.size() >= 2 && given[0] == "--seed") {
    seed = static_cast<uint32_t>(std::strtoul(given[1].c_str(), nullptr, 10));
    given.erase(given.begin(), given.begin() + 2);
  }
  zel::ProgramInfo info{"zelvora2", "Zelvora 2.0 in a web page"};
  info.options = zel::MemoryOptionSpecs();
  info.operands = "[NAME]...";
  const zel::ParsedProgramCommand command = zel::ParseProgramCommand(given, info);
  const std::string reason = command.action == zel::CommandAction::UsageError
                                 ? command.reason
                                 : zel::CheckMemoryOptions(command.arguments);
  if (!reason.empty()) {
    zel_page_ended(2, reason.c_str());
    return 2;
  }
  const zel::ProgramEnd end = zel::RunToEnd([&] {
    const std::unique_ptr<zel::Presenter> presenter = zel::MakeBrowserPresenter();
    zel::Console console(*presenter);
    zel::Files files;
    files.SetDataDirectories({kShippedFolder});
    zel::Trainer trainer(console, files);
    trainer.testing->fixedSeed = seed;
    // The Russian the screens show to be heard goes to the Speak switch,
    // which says nothing while it is off. With it on, F2 says the Russian
    // on the screen, and is taken without a word where there is none, as
    // with the native --speak.
    trainer.russianShown = [&](std::string_view listName, const zel::WordEntry& pair) {
      SayPairs(files.Directory(), {{std::string(listName), pair.english, pair.russian}});
    };
    console.SetKeyFilter([&](const zel::Key& key) {
      if (!zel::IsExtended(key, kScanF2) || !zel_page_speaking()) return false;
      const std::vector<zel::speech::SpokenPair> shown = zel::SpokenOnScreen(trainer);
      if (!shown.empty()) SayPairs(files.Directory(), shown);
      return true;
    });
    zel::stress::ShownMarks shownMarks(files.Directory());
    trainer.stressShown = [&](std::string_view listName, const zel::WordEntry& pair) {
      if (!zel_page_showing_stress()) return zel::stress::StressPositions{};
      return shownMarks.Of(listName, pair.english, pair.russian);
    };
    zel::PosixHistoryStorage storage(files.Directory(), kNoteFolder,
                                     command.arguments.Argument("device-name"));
    zel::SystemClock clock;
    zel::HistoryRecorder recorder(storage, clock);
    zel::MemoryContext memory{storage, clock,
                              command.arguments.Has("no-history") ? nullptr : &recorder};
    zel::RunTrainerWithMemory(trainer, memory, command.arguments);
  });
  zel_page_ended(end.status, end.reason.c_str());
  return end.status;
}
