// zellist on 100,000 pairs: import (read the text, check every line, write
// the list) and export (read the list, write the text), each as the program
// runs them, files and fsync included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "zellist/commands/zellist.h"

namespace {

constexpr int kPairs = 100000;

struct Folder {
  std::string path;
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zellist-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// Pairs of realistic length: an English phrase and a Russian one of 10 to
// 25 letters with blanks.
std::string PairText() {
  static const char* const kRussian[] = {"стол", "сахар", "дом", "читать", "большой", "щука",
                                         "ёлка", "язык", "объяснять", "«Правда»", "хорошо!"};
  std::string text;
  for (int i = 0; i < kPairs; ++i) {
    text += "word number " + std::to_string(i) + "\t";
    text += kRussian[i % 11];
    text += " ";
    text += kRussian[(i / 11) % 11];
    text += "\n";
  }
  return text;
}

int Run(const std::vector<std::string>& args) {
  std::istringstream in;
  std::ostringstream out, err;
  return zel::zellist::RunZellist(args, in, out, err);
}

void BM_Import100000Pairs(benchmark::State& state) {
  Folder folder;
  std::ofstream(folder.path + "/in.txt") << PairText();
  const std::vector<std::string> args = {"import", "--no-limit", "--force", folder.path + "/in.txt",
                                         folder.path + "/list.rus"};
  for (auto _ : state) {
    if (Run(args) != 0) state.SkipWithError("import failed");
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_Import100000Pairs)->Unit(benchmark::kMillisecond);

void BM_Export100000Pairs(benchmark::State& state) {
  Folder folder;
  std::ofstream(folder.path + "/in.txt") << PairText();
  if (Run({"import", "--no-limit", folder.path + "/in.txt", folder.path + "/list.rus"}) != 0) {
    state.SkipWithError("import failed");
    return;
  }
  const std::vector<std::string> args = {"export", folder.path + "/list.rus", folder.path + "/out.txt"};
  for (auto _ : state) {
    if (Run(args) != 0) state.SkipWithError("export failed");
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_Export100000Pairs)->Unit(benchmark::kMillisecond);

}  // namespace
