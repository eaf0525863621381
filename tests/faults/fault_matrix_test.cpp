// Every path that writes, under every kind of disk fault, struck at a
// chosen host operation: the whole trainer (or the converter) runs from its
// first screen on a small tmpfs, meets the fault, and must show the fault's
// message, lead to its menu (or prompt), keep working (a second attempt at
// writing succeeds after a passing fault and fails again, with the same
// message, after a lasting one), end normally, and leave the files as
// promised: every pair confirmed before the fault, no half entry, an edited
// list and an earlier conversion whole.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "converter/converter.h"
#include "host/headless/headless_presenter.h"
#include "screen/console.h"
#include "screen/program_end.h"
#include "tests/faults/fault_disk.h"
#include "trainer/shell/trainer.h"

namespace zel {
namespace {

using test::Fault;
using test::FaultDisk;
using test::FaultMoment;
using Op = HostOperation;

enum class Path { NewList, Add, Edit, Convert };

const char* PathName(Path path) {
  switch (path) {
    case Path::NewList:
      return "new list";
    case Path::Add:
      return "add";
    case Path::Edit:
      return "edit";
    case Path::Convert:
      return "convert";
  }
  return "?";
}

const char* OperationName(Op op) {
  switch (op) {
    case Op::Create:
      return "create";
    case Op::Write:
      return "write";
    case Op::Sync:
      return "fsync";
    case Op::Rename:
      return "rename";
  }
  return "?";
}

struct Row {
  Path path;
  Fault fault;
  Op op;
  int nth;
  // Pairs typed on the entry screen before the fault shows: the last of
  // them is the one whose write fails.
  int typed = 0;
};

const Row kRows[] = {
    {Path::NewList, Fault::None, Op::Write, 1, 3},
    {Path::NewList, Fault::Full, Op::Create, 1},  // the placeholder
    {Path::NewList, Fault::ReadOnly, Op::Create, 1},
    {Path::NewList, Fault::IoOnce, Op::Create, 1},
    {Path::NewList, Fault::Removed, Op::Create, 1},
    {Path::NewList, Fault::ReadOnly, Op::Rename, 1},
    {Path::NewList, Fault::IoForGood, Op::Rename, 1},
    {Path::NewList, Fault::Unmounted, Op::Rename, 1},
    {Path::NewList, Fault::ReadOnly, Op::Create, 2},  // the list itself
    {Path::NewList, Fault::IoOnce, Op::Create, 2},
    {Path::NewList, Fault::Full, Op::Write, 1, 1},
    {Path::NewList, Fault::IoOnce, Op::Write, 2, 2},
    {Path::NewList, Fault::IoForGood, Op::Write, 2, 2},
    {Path::NewList, Fault::IoOnce, Op::Sync, 2, 2},
    {Path::NewList, Fault::IoForGood, Op::Sync, 1, 1},
    {Path::NewList, Fault::ReadOnlyOpen, Op::Write, 2, 2},
    {Path::NewList, Fault::Removed, Op::Write, 2, 2},
    {Path::NewList, Fault::Unmounted, Op::Write, 3, 3},

    {Path::Add, Fault::None, Op::Write, 1, 3},
    {Path::Add, Fault::Full, Op::Create, 1, 2},  // appending needs no inode
    {Path::Add, Fault::ReadOnly, Op::Create, 1},
    {Path::Add, Fault::Removed, Op::Create, 1},
    {Path::Add, Fault::Full, Op::Write, 2, 2},
    {Path::Add, Fault::IoOnce, Op::Write, 3, 3},
    {Path::Add, Fault::IoForGood, Op::Sync, 1, 1},
    {Path::Add, Fault::ReadOnlyOpen, Op::Sync, 2, 2},
    {Path::Add, Fault::Unmounted, Op::Write, 2, 2},

    {Path::Edit, Fault::None, Op::Write, 1},
    {Path::Edit, Fault::Full, Op::Create, 1},
    {Path::Edit, Fault::ReadOnly, Op::Create, 1},
    {Path::Edit, Fault::Full, Op::Write, 1},
    {Path::Edit, Fault::IoOnce, Op::Write, 1},
    {Path::Edit, Fault::IoForGood, Op::Sync, 1},
    {Path::Edit, Fault::IoOnce, Op::Sync, 1},  // the one before the rename
    {Path::Edit, Fault::IoOnce, Op::Rename, 1},
    {Path::Edit, Fault::Removed, Op::Write, 1},
    {Path::Edit, Fault::Removed, Op::Rename, 1},
    {Path::Edit, Fault::Unmounted, Op::Rename, 1},

    {Path::Convert, Fault::None, Op::Write, 1},
    {Path::Convert, Fault::Full, Op::Create, 1},
    {Path::Convert, Fault::ReadOnly, Op::Create, 1},
    {Path::Convert, Fault::Full, Op::Write, 1},
    {Path::Convert, Fault::IoOnce, Op::Write, 1},
    {Path::Convert, Fault::IoForGood, Op::Sync, 1},
    {Path::Convert, Fault::IoOnce, Op::Rename, 1},
    {Path::Convert, Fault::Removed, Op::Write, 1},
    {Path::Convert, Fault::Unmounted, Op::Create, 1},
};

// The trainer's message for each fault: its code's first line.
struct Message {
  int row;
  int column;
  std::string text;
};

std::optional<Message> TrainerMessage(Fault fault) {
  switch (fault) {
    case Fault::None:
      return std::nullopt;
    case Fault::Full:
      return Message{9, 31, "Your disk is full."};
    case Fault::ReadOnly:
    case Fault::ReadOnlyOpen:
      return Message{10, 27, "Your disk is write protected."};
    case Fault::IoOnce:
    case Fault::IoForGood:
      return Message{10, 20, "Whatever is wrong is a hardware problem."};
    case Fault::Removed:
    case Fault::Unmounted:
      return Message{11, 23, "there is no disk in the disk drive."};
  }
  return std::nullopt;
}

const Message kConverterMessage = {6, 8, "Something went wrong. "};
const Message kFileMenu = {9, 30, "<1> make a new word list?"};
const Message kConverterPrompt = {11, 8, "Type file number and press Enter: "};

// How the second attempt at writing goes after the fault.
enum class Retry { Succeeds, FailsAtOpen, FailsAtWrite };

Retry RetryAfter(Fault fault) {
  switch (fault) {
    case Fault::None:
    case Fault::IoOnce:
    case Fault::ReadOnlyOpen:
      return Retry::Succeeds;
    case Fault::Full:
      return Retry::FailsAtWrite;
    default:
      return Retry::FailsAtOpen;
  }
}

bool DiskGone(Fault fault) { return fault == Fault::Removed || fault == Fault::Unmounted; }

bool Shows(const Screen& screen, const Message& m) {
  return screen.TextAt(m.row, m.column, static_cast<int>(m.text.size())) == m.text;
}

std::string PairKeys(int n) {
  return "e" + std::to_string(n) + "\ra" + std::to_string(n) + "\r\r";
}

std::string PairBytes(int first, int count) {
  std::string bytes;
  for (int n = first; n < first + count; ++n) {
    bytes += "e" + std::to_string(n) + ",a" + std::to_string(n) + ",";
  }
  return bytes;
}

// A full tmpfs fails only a write that needs a new page, so the lists end
// where a page does: "list.rus" one 8-byte pair short of a page (its first
// added pair still fits, the second does not), "spare.rus" on the page end.
std::string PaddedTo(const std::string& entries, size_t size) {
  return entries + std::string(size - entries.size() - 3, 'p') + ",q,";
}
constexpr size_t kPage = 4096;
const std::string kList = PaddedTo(PairBytes(1, 5), kPage - 8);
const std::string kSpare = PaddedTo("s1,b1,", kPage);
const std::string kEarlierConversion = "old,list\r\n";
constexpr int kFirstNewPair = 11;
constexpr int kRetryPair = 21;

// The keys of the row's journey, from the first screen to the end.
std::string Script(const Row& row) {
  const Retry retry = RetryAfter(row.fault);
  if (row.path == Path::Convert) {
    return std::string("1\r ") + "2\r " + "\r";
  }
  std::string keys = "\r2";  // title screen, main menu
  switch (row.path) {
    case Path::NewList:
      keys += "1fresh\r\r";
      break;
    case Path::Add:
      keys += "3list\r";
      break;
    default:
      keys += "2list\rKDC" + PairKeys(kFirstNewPair) + "F";
      break;
  }
  for (int n = 0; n < row.typed; ++n) keys += PairKeys(kFirstNewPair + n);
  // Esc leaves the message (or the entry screen); the closing screen of the
  // edit flow takes Enter, which the menu ignores.
  keys += row.path == Path::Edit ? "\x1b\r" : "\x1b";
  keys += "3spare\r";
  if (retry != Retry::FailsAtOpen) keys += PairKeys(kRetryPair);
  keys += "\x1b";
  return keys + "\x1b\x1b";  // the file-management menu, then the main menu
}

// The folder's names and files as the row promises them.
void ExpectFiles(const Row& row, const FaultDisk& disk) {
  if (row.fault == Fault::Removed) {
    EXPECT_FALSE(disk.FolderExists());
    return;
  }
  if (DiskGone(row.fault)) return;  // nothing of it can be reached
  const bool faulted = row.fault != Fault::None;
  const bool retried = RetryAfter(row.fault) == Retry::Succeeds;
  std::vector<std::string> names = {"1.rus", "Russ1.dat", "Russ2.dat", "list.rus", "spare.rus"};
  if (row.path == Path::Convert) {
    EXPECT_EQ(disk.Read("1.rus"), faulted ? kEarlierConversion : "cat,koshka,dog,sobaka\r\n");
    if (retried) {
      names.insert(names.begin() + 1, "2.rus");
      EXPECT_EQ(disk.Read("2.rus"), "sun,solnce\r\n");
    }
    EXPECT_EQ(disk.Names(), names);
    return;
  }
  const int kept = faulted ? std::max(0, row.typed - 1) : row.typed;
  switch (row.path) {
    case Path::NewList:
      if (row.op == Op::Create && row.nth == 1) break;
      if (row.op == Op::Rename) {
        // The placeholder goes with the failed rename, unless the disk
        // went read-only and keeps it (the next start removes it).
        std::vector<std::string> hidden;
        for (const std::string& name : disk.Names()) {
          if (name.starts_with(".zelvora-")) hidden.push_back(name);
        }
        EXPECT_EQ(hidden.size(), row.fault == Fault::ReadOnly ? 1u : 0u);
        names.insert(names.end(), hidden.begin(), hidden.end());
        break;
      }
      names.push_back("fresh.rus");
      EXPECT_EQ(disk.Read("fresh.rus"), PairBytes(kFirstNewPair, kept));
      break;
    case Path::Add:
      EXPECT_EQ(disk.Read("list.rus"), kList + PairBytes(kFirstNewPair, kept));
      break;
    default:
      EXPECT_EQ(disk.Read("list.rus"),
                faulted ? kList
                        : PairBytes(1, 1) + PairBytes(kFirstNewPair, 1) +
                              kList.substr(PairBytes(1, 3).size()));
      break;
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(disk.Names(), names);
  EXPECT_EQ(disk.Read("spare.rus"), kSpare + (retried ? PairBytes(kRetryPair, 1) : ""));
}

TEST(FaultMatrix, EveryWritePathUnderEveryFault) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(PathName(row.path)) + ", " + test::FaultName(row.fault) + " at " +
                 OperationName(row.op) + " " + std::to_string(row.nth));
    FaultDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << disk.SkipReason();
    disk.Write("list.rus", kList);
    disk.Write("spare.rus", kSpare);
    disk.Write("Russ1.dat", "cat,koshka,dog,sobaka\r\n");
    disk.Write("Russ2.dat", "sun,solnce\r\n");
    disk.Write("1.rus", kEarlierConversion);

    HeadlessPresenter presenter;
    Console console(presenter);
    Files files(disk.path());
    presenter.Type(Script(row));
    std::vector<Screen> waits;
    presenter.OnWait([&](const Screen& s) { waits.push_back(s); });
    disk.Arm(files, row.fault, FaultMoment{row.op, row.nth});

    std::optional<int> status;
    try {
      if (row.path == Path::Convert) {
        RunConverter(console, files);
        status = 0;
      } else {
        Trainer trainer(console, files);
        RunTrainer(trainer);
      }
    } catch (const ProgramEnd& end) {
      status = end.status;
    } catch (const ScriptEnded&) {
    }
    EXPECT_EQ(status, 0) << "the program did not end normally";
    EXPECT_EQ(presenter.KeysLeft(), 0u);
    EXPECT_EQ(disk.Struck(), true);

    // Each message, and where its Esc (or Space) leads.
    const std::optional<Message> message =
        row.path == Path::Convert ? (row.fault == Fault::None ? std::nullopt
                                                              : std::optional(kConverterMessage))
                                  : TrainerMessage(row.fault);
    const Message& after = row.path == Path::Convert ? kConverterPrompt : kFileMenu;
    int shown = 0;
    for (size_t i = 0; i < waits.size(); ++i) {
      if (!message || !Shows(waits[i], *message)) continue;
      ++shown;
      ASSERT_LT(i + 1, waits.size());
      EXPECT_TRUE(Shows(waits[i + 1], after)) << "after message " << shown;
    }
    const bool retryFails = RetryAfter(row.fault) != Retry::Succeeds;
    EXPECT_EQ(shown, message ? (retryFails ? 2 : 1) : 0);
    ExpectFiles(row, disk);
  }
}

}  // namespace
}  // namespace zel
