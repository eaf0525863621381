// Loading the answer history for a review: a million records (about 70 MB,
// 2,000 pairs answered 250 times each in both directions over two years)
// read from the files and replayed into FSRS card states, then the review
// planned for 400 cards of a list. Goal: under 0.3 s. The same answers in
// one file and spread over five devices' files (taking turns, as devices
// used on the same days would), to weigh the merge. Goal: within 1.2x.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/storage/history_files.h"
#include "trainer/memory/memory_book.h"
#include "trainer/memory/review_plan.h"

namespace zel {
namespace {

constexpr int kPairs = 2000;
constexpr int kRecords = 1000000;

WordEntry Pair(int n) {
  return {"the kitchen table " + std::to_string(n),
          "\x8F\x96"
          "c\x98o\x93 " +
              std::to_string(n)};
}

class HistoryFolder {
 public:
  explicit HistoryFolder(int devices) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelbench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    path_ = pattern;
    std::filesystem::create_directory(path_ + "/history");
    std::vector<std::ofstream> files;
    for (int d = 0; d < devices; ++d) {
      files.emplace_back(path_ + "/history/000000000000000" + std::to_string(d) + ".his",
                         std::ios::binary);
      files.back() << kHistoryHeader;
    }
    const UtcSeconds start = *ParseRecordTime("2025-01-01T08:00:00Z");
    for (int i = 0; i < kRecords; ++i) {
      const WordEntry pair = Pair(i % kPairs);
      const AnswerRecord r{
          start + static_cast<UtcSeconds>(i) * 60,
          "kitchen",
          pair.english,
          pair.russian,
          (i / kPairs) % 2 ? Direction::EnglishToRussian : Direction::RussianToEnglish,
          QuestionKind::TypedAnswer,
          AnswerStyle::Lenient,
          i % 7 != 0};
      files[static_cast<size_t>((i / 37) % devices)] << FormatRecordLine(r);
    }
  }
  ~HistoryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void BM_LoadMillionRecordsForAReview(benchmark::State& state) {
  const HistoryFolder folder(static_cast<int>(state.range(0)));
  std::vector<NamedList> lists(1);
  lists[0].name = "kitchen";
  for (int n = 0; n < 200; ++n) lists[0].list.entries.push_back(Pair(n));
  const std::vector<CardRef> cards = CardsOf(lists);
  const UtcDay today = DayOf(*ParseRecordTime("2026-12-23T08:00:00Z"));
  for (auto _ : state) {
    PosixHistoryStorage storage(folder.path(), "");
    const MemoryBook book = LoadMemoryBook(storage);
    const std::vector<CardRef> plan = PlanReview(cards, book, today, kNewCardsPerDay);
    benchmark::DoNotOptimize(plan.data());
    if (book.records != kRecords) state.SkipWithError("records lost");
  }
}
BENCHMARK(BM_LoadMillionRecordsForAReview)
    ->ArgName("files")
    ->Arg(1)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
}  // namespace zel
