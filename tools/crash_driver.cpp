// crash_driver: kills scripted sessions of the list flows at random moments
// and checks every list afterwards.
//
//   crash_driver [--kills N] [--seed S]
//
// Each round forks a child that runs one flow (new list, add, edit) on a
// fresh folder with scripted keys through the headless presenter; at every
// wait for a key the child tells the parent how many keys it has taken, so
// the parent knows which pairs the user had seen confirmed. The parent
// kills the child with SIGKILL after a random delay within the flow's
// length, then reads the lists back with the word-list reader: each must be
// readable, hold every pair confirmed before the kill (and at most the one
// being written), and an edited list must be either the old or the new one,
// the new one once its closing screen was up; a temporary file that a kill
// left must be gone once the next program starts on the folder. Exit
// status 0 when every round holds, 1 on the first that does not.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/files/files.h"
#include "host/files/temporary_files.h"
#include "host/headless/headless_presenter.h"
#include "screen/console.h"
#include "tools/killed_child.h"
#include "trainer/shell/trainer.h"
#include "trainer/wordlists/flows.h"
#include "wordfile/field_reader.h"

namespace zel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::vector<WordEntry> Pairs(const char* english, const char* russian, int first, int count) {
  std::vector<WordEntry> pairs;
  for (int n = first; n < first + count; ++n) {
    pairs.push_back({english + std::to_string(n), russian + std::to_string(n)});
  }
  return pairs;
}

std::string Bytes(const std::vector<WordEntry>& entries) {
  std::string bytes;
  for (const WordEntry& e : entries) bytes += e.english + "," + e.russian + ",";
  return bytes;
}

// Keys that type and confirm one pair (the Russian side as phonetic keys
// that give the same bytes: Latin look-alikes and digits).
std::string PairKeys(const WordEntry& e) { return e.english + "\r" + e.russian + "\r\r"; }

enum class Kind { NewList, Add, Edit };

struct Journey {
  Kind kind;
  const char* name;
  void (*flow)(Trainer&);
  std::string list;              // the list the flow works on
  std::vector<WordEntry> old = {};     // what it holds before (add, edit)
  std::vector<WordEntry> typed = {};   // pairs typed (new list, add)
  std::vector<WordEntry> edited = {};  // the list after the edit
  std::string keys = {};
  // keysBefore[p]: keys taken once pair p has been confirmed (new list,
  // add); for the edit, keysBefore[0] is the keys up to its closing screen.
  std::vector<size_t> keysBefore = {};
};

std::vector<Journey> Journeys() {
  std::vector<Journey> journeys;
  Journey make{Kind::NewList, "new list", MakeNewList, "fresh.rus", {}, Pairs("e", "a", 1, 12)};
  make.keys = "fresh\r\r";
  Journey add{Kind::Add, "add", AddToList, "list.rus", Pairs("o", "a", 1, 40),
              Pairs("n", "e", 1, 12)};
  add.keys = "list\r";
  for (Journey* j : {&make, &add}) {
    j->keysBefore.push_back(j->keys.size());
    for (const WordEntry& e : j->typed) {
      j->keys += PairKeys(e);
      j->keysBefore.push_back(j->keys.size());
    }
    j->keys += "\x1b";
  }
  // Delete the first entry, keep the second, finished at the third: the
  // edited list is the old one without its first entry.
  Journey edit{Kind::Edit, "edit", EditList, "list.rus", Pairs("o", "a", 1, 200)};
  edit.edited.assign(edit.old.begin() + 1, edit.old.end());
  edit.keys = "list\rDKF";
  edit.keysBefore.push_back(edit.keys.size());
  edit.keys += "\r";
  journeys.push_back(std::move(make));
  journeys.push_back(std::move(add));
  journeys.push_back(std::move(edit));
  return journeys;
}

[[noreturn]] void RunChild(const Journey& j, const std::string& folder, int reportFd) {
  HeadlessPresenter presenter;
  Console console(presenter);
  Files files(folder);
  Trainer trainer(console, files);
  presenter.Type(j.keys);
  presenter.OnWait([&](const Screen&) {
    const uint32_t taken = static_cast<uint32_t>(j.keys.size() - presenter.KeysLeft());
    [[maybe_unused]] ssize_t n = write(reportFd, &taken, sizeof taken);
  });
  try {
    j.flow(trainer);
  } catch (...) {
  }
  _exit(0);
}

// The list as the word-list reader finds it; nothing when it is missing,
// and a note when it is damaged.
struct ReadBack {
  bool exists = false;
  bool damaged = false;
  std::vector<WordEntry> entries;
};

ReadBack ReadList(const std::string& folder, const std::string& name) {
  ReadBack result;
  if (!fs::exists(folder + "/" + name)) return result;
  result.exists = true;
  Files files(folder);
  files.SetFailureHandler([](int code) { throw FileFailure{code}; });
  try {
    const FileId file = files.OpenForReading(name);
    while (HasMoreFields(files, file)) {
      WordEntry entry;
      if (ReadEntry(files, file, entry) == EntryRead::EndsInsideEntry) {
        result.damaged = true;
        break;
      }
      result.entries.push_back(entry);
    }
  } catch (const FileFailure&) {
    result.damaged = true;
  }
  return result;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Round {
  uint32_t keysTaken = 0;  // at the child's last wait before the kill
  bool finished = false;   // the child had ended before the kill
  int temporaryFiles = 0;
};

// The hidden temporary files in the folder.
int TemporaryFilesIn(const std::string& folder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (IsTemporaryName(entry.path().filename().string())) ++count;
  }
  return count;
}

// Runs the journey in a child, killed after `delay`, or left to its end
// when there is none.
Round RunRound(const Journey& j, const std::string& folder,
               std::optional<std::chrono::microseconds> delay) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  if (!j.old.empty()) WriteFile(folder + "/" + j.list, Bytes(j.old));
  const KilledChild child =
      RunChildAndKill([&](int reportFd) { RunChild(j, folder, reportFd); }, delay);
  Round round;
  round.keysTaken = child.lastReport;
  round.finished = child.finished;
  round.temporaryFiles = TemporaryFilesIn(folder);
  return round;
}

// Why the lists after the round break their promise; empty when they keep it.
std::string Check(const Journey& j, const std::string& folder, const Round& round) {
  if (round.temporaryFiles > 0) {
    Files next(folder);  // the next program to start on the folder
    if (TemporaryFilesIn(folder) > 0)
      return "a temporary file left by the kill outlives the next start";
  }
  const ReadBack list = ReadList(folder, j.list);
  if (list.damaged) return j.list + " does not read back";
  if (j.kind == Kind::Edit) {
    if (!list.exists) return "the edited list is gone";
    const bool closed = round.keysTaken >= j.keysBefore[0];
    if (list.entries == j.edited) return {};
    if (list.entries == j.old && !closed) return {};
    return closed ? "the closing screen was up, but the list is not the edited one"
                  : "the list is neither the old nor the edited one";
  }
  size_t confirmed = 0;
  while (confirmed + 1 < j.keysBefore.size() && j.keysBefore[confirmed + 1] <= round.keysTaken) {
    ++confirmed;
  }
  if (!list.exists) {
    return j.kind == Kind::NewList && confirmed == 0 ? "" : j.list + " is gone";
  }
  std::vector<WordEntry> expected = j.old;
  for (size_t m = confirmed; m <= std::min(confirmed + 1, j.typed.size()); ++m) {
    expected.resize(j.old.size());
    expected.insert(expected.end(), j.typed.begin(), j.typed.begin() + static_cast<long>(m));
    if (list.entries == expected) return {};
  }
  return j.list + " does not hold the " + std::to_string(confirmed) +
         " confirmed pairs and nothing else";
}

// How long one uninterrupted run of the journey takes, the longest of a few.
std::chrono::microseconds Length(const Journey& j, const std::string& folder) {
  return LongestOfThree([&] { RunRound(j, folder, std::nullopt); });
}

int Main(int argc, char** argv) {
  const auto [kills, seed] = ReadDriverFlags(argc, argv, 1000);
  char pattern[] = "/tmp/zelvora-crash-XXXXXX";
  const char* base = mkdtemp(pattern);
  if (!base) return 2;
  const std::string folder = std::string(base) + "/disk";
  std::mt19937 random(seed);
  std::printf("crash_driver: seed %u\n", seed);

  const auto start = Clock::now();
  std::vector<Journey> journeys = Journeys();
  int failures = 0;
  int killed = 0;
  int temporaryFiles = 0;
  for (const Journey& j : journeys) {
    const auto length = Length(j, folder);
    int roundsOfJourney = 0;
    int killedOfJourney = 0;
    int editedNew = 0;
    const int share =
        (kills + static_cast<int>(journeys.size()) - 1) / static_cast<int>(journeys.size());
    std::uniform_int_distribution<long> delayUs(0, length.count());
    for (int r = 0; killedOfJourney < share && failures == 0; ++r) {
      const Round round = RunRound(j, folder, std::chrono::microseconds(delayUs(random)));
      ++roundsOfJourney;
      if (!round.finished) ++killedOfJourney;
      temporaryFiles += round.temporaryFiles;
      const std::string problem = Check(j, folder, round);
      if (!problem.empty()) {
        std::printf("FAILED: %s, round %d (%u keys taken): %s\n", j.name, r, round.keysTaken,
                    problem.c_str());
        ++failures;
      }
      if (j.kind == Kind::Edit && ReadList(folder, j.list).entries == j.edited) ++editedNew;
    }
    killed += killedOfJourney;
    std::printf("%-8s: %d rounds, %d killed mid-flow, flow length %ld us", j.name, roundsOfJourney,
                killedOfJourney, static_cast<long>(length.count()));
    if (j.kind == Kind::Edit) std::printf(", edited list found new %d times", editedNew);
    std::printf("\n");
  }
  fs::remove_all(base);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%d children killed mid-flow in %.1f s; %d temporary files left by kills;\n", killed,
              seconds, temporaryFiles);
  std::printf("%d passed, %d failed\n", failures == 0 ? 1 : 0, failures == 0 ? 0 : 1);
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace zel

int main(int argc, char** argv) { return zel::Main(argc, argv); }
