// Loading the answer history for a review: a million records (about 70 MB,
// 2,000 pairs answered 250 times each in both directions over two years)
// read from the files and replayed into FSRS card states, then the review
// planned for 400 cards of a list. Goal: under 0.3 s. The same answers in
// one file and spread over five devices' files (taking turns, as devices
// used on the same days would), to weigh the merge. Goal: within 1.2x.
//
// Many devices' files of one record each (a folder that has seen many
// machines, or a folder someone filled on purpose): what the reading costs
// in time and in heap, the peak of every allocation made during one load.
// Goal: 2,000 files under 0.5 s and 50 MB.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "host/storage/history_files.h"
#include "trainer/memory/memory_book.h"
#include "trainer/memory/review_plan.h"

namespace zel {
namespace {

// Every allocation of the program is counted, so that a load's peak heap
// can be told apart from what was there before it.
std::atomic<long long> heapBytes{0};
std::atomic<long long> heapPeak{0};

void* CountedAllocation(size_t size) {
  void* p = malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  const long long now = heapBytes += static_cast<long long>(malloc_usable_size(p));
  long long peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void CountedRelease(void* p) {
  if (!p) return;
  heapBytes -= static_cast<long long>(malloc_usable_size(p));
  free(p);
}

}  // namespace
}  // namespace zel

void* operator new(size_t size) { return zel::CountedAllocation(size); }
void* operator new[](size_t size) { return zel::CountedAllocation(size); }
void operator delete(void* p) noexcept { zel::CountedRelease(p); }
void operator delete[](void* p) noexcept { zel::CountedRelease(p); }
void operator delete(void* p, size_t) noexcept { zel::CountedRelease(p); }
void operator delete[](void* p, size_t) noexcept { zel::CountedRelease(p); }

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

// `devices` files of one record each, as a device writes its first answer.
class ManyDevicesFolder {
 public:
  explicit ManyDevicesFolder(int devices) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelbench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    path_ = pattern;
    std::filesystem::create_directory(path_ + "/history");
    const UtcSeconds start = *ParseRecordTime("2026-01-01T08:00:00Z");
    for (int d = 0; d < devices; ++d) {
      char name[32];
      std::snprintf(name, sizeof name, "/history/%016x.his", d);
      std::ofstream file(path_ + name, std::ios::binary);
      const WordEntry pair = Pair(d % kPairs);
      file << kHistoryHeader << "# device: machine " << d << "\n"
           << FormatRecordLine({start + d * 60, "kitchen", pair.english, pair.russian,
                                Direction::RussianToEnglish, QuestionKind::TypedAnswer,
                                AnswerStyle::Lenient, true});
    }
  }
  ~ManyDevicesFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void BM_LoadManyOneRecordDeviceFiles(benchmark::State& state) {
  const int devices = static_cast<int>(state.range(0));
  const ManyDevicesFolder folder(devices);
  long long peak = 0;
  for (auto _ : state) {
    const long long before = heapBytes.load();
    heapPeak = before;
    PosixHistoryStorage storage(folder.path(), "");
    const MemoryBook book = LoadMemoryBook(storage);
    benchmark::DoNotOptimize(book.cards.size());
    if (book.records != devices) state.SkipWithError("records lost");
    peak = std::max(peak, heapPeak.load() - before);
  }
  state.counters["heap_peak_MiB"] = static_cast<double>(peak) / (1 << 20);
}
BENCHMARK(BM_LoadManyOneRecordDeviceFiles)
    ->ArgName("files")
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zel
