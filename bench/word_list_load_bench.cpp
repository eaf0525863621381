// Loading word lists through LoadWordList, with the "loading..." panel and
// its running count, for a list of the usual size (200 entries) and a very
// long one (100,000 entries; goal: well under 0.2 s). The terminal variant
// shows the screen through the terminal presenter and needs a terminal
// (run it under `script -qc ... /dev/null` where there is none); the window
// variant needs a display (bench/window_large_list.sh runs both on a
// private X server; goal: the window within 1.5x of the terminal).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "host/files/files.h"
#include "host/headless/headless_presenter.h"
#include "host/program/presenter_factory.h"
#include "screen/console.h"
#include "trainer/shell/trainer.h"
#include "trainer/wordlists/load_word_list.h"

namespace zel {
namespace {

// A folder holding list<count>.rus for the sizes benchmarked, removed at the
// end of the run.
class ListFolder {
 public:
  ListFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelbench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    path_ = pattern;
  }
  ~ListFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

  // Entries like the ones people type: an English word or two and a Russian
  // word with glyph codes, in the trainer's arrangement.
  std::string Ensure(int count) {
    const std::string name = "list" + std::to_string(count);
    const std::string file = path_ + "/" + name + ".rus";
    if (!std::filesystem::exists(file)) {
      std::string bytes;
      for (int i = 0; i < count; ++i) {
        bytes += "the kitchen table " + std::to_string(i) + ",";
        bytes +=
            "\x8F\x96"
            "c\x98o\x93 " +
            std::to_string(i) + ",";
      }
      FILE* f = std::fopen(file.c_str(), "wb");
      if (!f) abort();
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    return name;
  }

 private:
  std::string path_;
};

ListFolder& Folder() {
  static ListFolder folder;
  return folder;
}

void Load(benchmark::State& state, Presenter& presenter) {
  const std::string name = Folder().Ensure(static_cast<int>(state.range(0)));
  Console console(presenter);
  Files files(Folder().path());
  Trainer trainer(console, files);
  for (auto _ : state) {
    WordList list = LoadWordList(trainer, name);
    benchmark::DoNotOptimize(list.entries.data());
    if (list.Count() != state.range(0)) state.SkipWithError("wrong count");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LoadHeadless(benchmark::State& state) {
  HeadlessPresenter presenter;
  Load(state, presenter);
}

void LoadInTerminal(benchmark::State& state) {
  std::string error;
  std::unique_ptr<Presenter> presenter = MakeTerminalPresenter(error);
  if (!presenter) {
    state.SkipWithError(("needs a terminal: " + error).c_str());
    return;
  }
  Load(state, *presenter);
}

void LoadInWindow(benchmark::State& state) {
  std::string error;
  std::unique_ptr<Presenter> presenter = MakeWindowPresenter("word_list_load_bench", error);
  if (!presenter) {
    state.SkipWithError(("needs a display: " + error).c_str());
    return;
  }
  Load(state, *presenter);
}

BENCHMARK(LoadHeadless)->Arg(200)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadInTerminal)->Arg(200)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadInWindow)->Arg(200)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zel
