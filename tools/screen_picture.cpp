// screen_picture: runs one of the programs through the headless presenter
// with scripted keys and writes the screen as it stands at the wait where
// the keys have run out, as a 640 x 350 PNG picture.
//
//   screen_picture OUT.png [--program zelvora2|zelstart|zelconv]
//                  [--keys KEYS] [--dir DIR] [--seed N] [--review | --progress]
//                  [--retention R] [--state DIR] [--show-stress]
//
// KEYS: characters stand for themselves (UTF-8; one without a CP437 byte is
// typed as on a keyboard layout that has it, so "д" types that Russian
// letter); the other keys are written {Enter} {Esc} {Tab} {Backspace}
// {CtrlBackspace} {F1} ... {F10} {Home} {Up} {PgUp} {Left} {Right} {End}
// {Down} {PgDn} {Ins} {Del}; "{{" is a brace. The program runs in DIR (the
// current directory when not given) and finds its shipped files as usual.
// N fixes the seed of the trainer's test questions, so that the same keys
// draw the same questions (and make the same picture) every time. The
// trainer records its answers in DIR's history as it does when it runs
// (ZELVORA_NOW sets its clock); --review and --progress run it as
// `zelvora2 --review` and `zelvora2 --progress` do, --retention as
// `zelvora2 --retention R`, --show-stress draws the lists' stress marks as
// `zelvora2 --show-stress` does. With --state, the device's state (its
// identity, the note of the memory's last fit) is kept in DIR; without, in
// a folder of the run's own.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/converter.h"
#include "host/files/files.h"
#include "host/headless/headless_presenter.h"
#include "host/headless/png_writer.h"
#include "host/storage/history_files.h"
#include "host/window/window_keys.h"
#include "launcher/launcher.h"
#include "screen/console.h"
#include "screen/program_end.h"
#include "trainer/review/memory_programs.h"
#include "trainer/shell/trainer.h"
#include "trainer/testing/testing_state.h"
#include "wordfile/shown_marks.h"

namespace zel {
namespace {

using Body = std::function<void(Console&, Files&, std::optional<uint32_t> seed)>;

struct StateFolderOfThisRun {
  StateFolderOfThisRun() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelpicture-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~StateFolderOfThisRun() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

// --review or --progress for the trainer, as the command line gives them.
ProgramArguments& TrainerArguments() {
  static ProgramArguments arguments;
  return arguments;
}

// Where the trainer keeps the device's state (--state); empty: a folder of the run's own.
std::string& StateDirectory() {
  static std::string directory;
  return directory;
}

const std::map<std::string_view, Body>& Programs() {
  static const std::map<std::string_view, Body> programs = {
      {"zelvora2",
       [](Console& console, Files& files, std::optional<uint32_t> seed) {
         Trainer trainer(console, files);
         trainer.testing->fixedSeed = seed;
         stress::ShownMarks marks(files.Directory());
         if (TrainerArguments().Has("show-stress")) {
           trainer.stressShown = [&marks](std::string_view list, const WordEntry& pair) {
             return marks.Of(list, pair.english, pair.russian);
           };
         }
         std::string error;
         std::optional<SystemClock> clock = ClockFromEnvironment(error);
         if (!clock) throw ProgramEnd{2, error};
         // The device's identity in the state folder --state names, else
         // in one of this run alone, so that a picture never touches the
         // user's own.
         const StateFolderOfThisRun ownState;
         PosixHistoryStorage storage(files.Directory(),
                                     StateDirectory().empty() ? ownState.path : StateDirectory());
         HistoryRecorder recorder(storage, *clock);
         MemoryContext memory{storage, *clock, &recorder};
         RunTrainerWithMemory(trainer, memory, TrainerArguments());
       }},
      {"zelstart",
       [](Console& console, Files& files, std::optional<uint32_t>) {
         Launcher launcher(console, files);
         RunLauncher(launcher);
       }},
      {"zelconv", [](Console& console, Files& files,
                     std::optional<uint32_t>) { RunConverter(console, files); }},
  };
  return programs;
}

std::optional<Key> NamedKey(std::string_view name) {
  static const std::map<std::string_view, Key> named = {
      {"Enter", CharKey(kEnter)},
      {"Esc", CharKey(kEsc)},
      {"Tab", CharKey(kTab)},
      {"Backspace", CharKey(kBackspace)},
      {"CtrlBackspace", CharKey(kCtrlBackspace)},
      {"Home", ExtendedKey(kScanHome)},
      {"Up", ExtendedKey(kScanUp)},
      {"PgUp", ExtendedKey(kScanPageUp)},
      {"Left", ExtendedKey(kScanLeft)},
      {"Right", ExtendedKey(kScanRight)},
      {"End", ExtendedKey(kScanEnd)},
      {"Down", ExtendedKey(kScanDown)},
      {"PgDn", ExtendedKey(kScanPageDown)},
      {"Ins", ExtendedKey(kScanInsert)},
      {"Del", ExtendedKey(kScanDelete)},
  };
  if (const auto found = named.find(name); found != named.end()) return found->second;
  for (int n = 1; n <= 10; ++n) {
    if (name == "F" + std::to_string(n))
      return ExtendedKey(static_cast<unsigned char>(kScanF1 + n - 1));
  }
  return std::nullopt;
}

// The keys of a script, or nullopt (with `error` set) for a bad one.
std::optional<std::vector<Key>> ParseKeys(std::string_view script, std::string& error) {
  std::vector<Key> keys;
  size_t at = 0;
  while (at < script.size()) {
    if (script.compare(at, 2, "{{") == 0) {
      keys.push_back(CharKey('{'));
      at += 2;
    } else if (script[at] == '{') {
      const size_t end = script.find('}', at);
      if (end == std::string_view::npos) {
        error = "a \"{\" without its \"}\" (write \"{{\" for a brace)";
        return std::nullopt;
      }
      const std::string_view name = script.substr(at + 1, end - at - 1);
      const std::optional<Key> key = NamedKey(name);
      if (!key) {
        error = "no key is called {" + std::string(name) + "}";
        return std::nullopt;
      }
      keys.push_back(*key);
      at = end + 1;
    } else {
      const size_t end = std::min(script.find('{', at), script.size());
      for (Key& key : KeysForText(script.substr(at, end - at))) keys.push_back(std::move(key));
      at = end;
    }
  }
  return keys;
}

int Usage() {
  std::fprintf(stderr,
               "usage: screen_picture OUT.png [--program zelvora2|zelstart|zelconv] "
               "[--keys KEYS] [--dir DIR] [--seed N] [--review | --progress] "
               "[--show-stress]\n");
  return 2;
}

int Run(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return Usage();
  const std::string out = argv[1];
  std::string program = "zelvora2";
  std::string script;
  std::string directory = ".";
  std::optional<uint32_t> seed;
  for (int i = 2; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--review" || option == "--progress" || option == "--show-stress") {
      TrainerArguments().Add(std::string(option.substr(2)), {});
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    if (option == "--program") {
      program = value;
    } else if (option == "--keys") {
      script = value;
    } else if (option == "--dir") {
      directory = value;
    } else if (option == "--retention") {
      TrainerArguments().Add("retention", value);
    } else if (option == "--state") {
      StateDirectory() = value;
    } else if (option == "--seed") {
      char* end = nullptr;
      const unsigned long n = std::strtoul(value, &end, 10);
      if (*value < '0' || *value > '9' || *end != '\0' || n > UINT32_MAX) return Usage();
      seed = static_cast<uint32_t>(n);
    } else {
      return Usage();
    }
  }
  const auto body = Programs().find(program);
  if (body == Programs().end()) return Usage();
  std::string error;
  const std::optional<std::vector<Key>> keys = ParseKeys(script, error);
  if (!keys) {
    std::fprintf(stderr, "screen_picture: %s\n", error.c_str());
    return 2;
  }

  HeadlessPresenter presenter;
  for (const Key& key : *keys) presenter.Press(key);
  Console console(presenter);
  try {
    Files files(directory);
    body->second(console, files, seed);
    std::fprintf(stderr, "screen_picture: %s returned before the keys ran out\n", program.c_str());
    return 1;
  } catch (const ScriptEnded&) {
    if (!WritePng(out, console.screen)) {
      std::fprintf(stderr, "screen_picture: cannot write %s\n", out.c_str());
      return 1;
    }
    return 0;
  } catch (const ProgramEnd& end) {
    std::fprintf(stderr, "screen_picture: %s ended (status %d%s%s) before the keys ran out\n",
                 program.c_str(), end.status, end.reason.empty() ? "" : ": ", end.reason.c_str());
  } catch (const FileFailure& failure) {
    std::fprintf(stderr, "screen_picture: %s stopped on file failure %d\n", program.c_str(),
                 failure.code);
  }
  return 1;
}

}  // namespace
}  // namespace zel

int main(int argc, char** argv) { return zel::Run(argc, argv); }
