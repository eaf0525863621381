// The write paths of the list flows on real file systems: a disk that fills
// up and a read-only disk give their messages, go to the file-management
// menu, and leave each list as promised (whole entries only; an edited list
// whole as it was).
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/mounts.h"
#include "tests/wordlists/list_flows.h"

namespace zel {
namespace {

using test::ListBytes;
using test::MountedTrainer;
using test::NumberedEntries;
using test::RunFlow;
using test::TypeName;
using test::TypePair;

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: here that
// ends the whole test, even from inside a loop.
#define SKIP_UNLESS_MOUNTED(m) \
  if (!(m).mount.Mounted()) GTEST_SKIP() << (m).mount.SkipReason()

// Pairs of 66 bytes each in the file, so that a 4096-byte page ends inside
// an entry.
std::vector<WordEntry> LongPairs(int count) {
  std::vector<WordEntry> pairs;
  for (int i = 0; i < count; ++i) {
    // Three digits plus 29 letters make 32 characters on each side, the longest an entry line
    // takes; with two commas that is 66 bytes. The number keeps three digits, and the sum holds,
    // up to 900 pairs.
    const std::string n = std::to_string(100 + i);
    pairs.push_back({n + std::string(29, 'e'), n + std::string(29, 'a')});
  }
  return pairs;
}

// What the file holds is a run of whole entries from `pairs`: their count.
int WholeEntriesOf(const std::string& bytes, const std::vector<WordEntry>& pairs) {
  // Compares the bytes with each run of leading entries, from none to all, so an empty file gives
  // 0 and a torn last entry gives -1.
  for (size_t k = 0; k <= pairs.size(); ++k) {
    if (ListBytes({pairs.begin(), pairs.begin() + static_cast<long>(k)}) == bytes) {
      return static_cast<int>(k);
    }
  }
  return -1;
}

std::vector<std::string> Names(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator promises no order, so the names are sorted before tests compare them with
  // a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

void ExpectDiskFull(const Screen& screen) {
  EXPECT_EQ(screen.TextAt(9, 31, 18), "Your disk is full.");
  EXPECT_EQ(screen.TextAt(11, 17, 45), "Either delete some files or use another disk.");
}

void ExpectWriteProtected(const Screen& screen) {
  EXPECT_EQ(screen.TextAt(10, 27, 29), "Your disk is write protected.");
}

TEST(DiskFull, WhileANewListIsSavedTheListKeepsItsWholeEntries) {
  MountedTrainer m("size=64k");
  SKIP_UNLESS_MOUNTED(m);
  m.mount.Fill(1);
  const std::vector<WordEntry> pairs = LongPairs(80);
  TypeName(m.presenter, "big");
  m.presenter.Press(CharKey(kEnter));
  for (const WordEntry& e : pairs) TypePair(m.presenter, e.english, e.russian);
  m.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(RunFlow([&] { MakeNewList(m.trainer); }), EntryPoint::FileManagementMenu);
  ExpectDiskFull(m.screen());
  const int kept = WholeEntriesOf(m.mount.dir().Read("big.rus"), pairs);
  // One page holds 62 whole pairs, 62 * 66 = 4092 bytes; the 63rd would end at byte 4158 and must
  // leave no part of itself behind.
  EXPECT_EQ(kept, 4096 / 66);
}

TEST(DiskFull, WhilePairsAreAppendedTheOldEntriesStay) {
  MountedTrainer m("size=64k");
  SKIP_UNLESS_MOUNTED(m);
  const std::string before = ListBytes(NumberedEntries(3));
  m.mount.dir().Write("list.rus", before);
  // Filled only after the list is written, or there would be no room for it. Its 18 bytes leave
  // 4078 of a 4096-byte page, enough for 61 whole pairs.
  m.mount.Fill();
  const std::vector<WordEntry> pairs = LongPairs(80);
  TypeName(m.presenter, "list");
  for (const WordEntry& e : pairs) TypePair(m.presenter, e.english, e.russian);
  m.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(RunFlow([&] { AddToList(m.trainer); }), EntryPoint::FileManagementMenu);
  ExpectDiskFull(m.screen());
  const std::string after = m.mount.dir().Read("list.rus");
  // Stopping here keeps the substr below from throwing on a file shorter than the old entries.
  ASSERT_EQ(after.substr(0, before.size()), before);
  EXPECT_EQ(WholeEntriesOf(after.substr(before.size()), pairs),
            static_cast<int>((4096 - before.size()) / 66));
}

TEST(DiskFull, WhileAnEditedListIsWrittenTheOldListStaysWhole) {
  MountedTrainer m("size=64k");
  SKIP_UNLESS_MOUNTED(m);
  const std::string before = ListBytes(NumberedEntries(5));
  m.mount.dir().Write("list.rus", before);
  m.mount.Fill();
  TypeName(m.presenter, "list");
  m.presenter.Type("DF");
  m.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(RunFlow([&] { EditList(m.trainer); }), EntryPoint::FileManagementMenu);
  ExpectDiskFull(m.screen());
  m.files.CloseAll();  // as the file-management menu does
  EXPECT_EQ(m.mount.dir().Read("list.rus"), before);
  // Only the filler and the old list may remain: a half-written copy under another name would show
  // up here.
  EXPECT_EQ(Names(m.mount.path()), (std::vector<std::string>{"filler", "list.rus"}));
}

TEST(WriteProtected, EveryWritePathShowsItsMessageAndChangesNothing) {
  const std::string before = ListBytes(NumberedEntries(3));
  struct Case {
    const char* name;
    void (*flow)(Trainer&);
    std::string keys;
  } cases[] = {
      {"new list", MakeNewList, "fresh\r\r"},
      {"add", AddToList, "list\rdog\ra1\r\r"},
      {"edit", EditList, "list\rKDF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MountedTrainer m("size=64k");
    SKIP_UNLESS_MOUNTED(m);
    m.mount.dir().Write("list.rus", before);
    // The list has to be written before the remount, and each case makes its own mount because
    // this one takes no more writes.
    ASSERT_TRUE(m.mount.RemountReadOnly());
    m.presenter.Type(c.keys);
    m.presenter.Press(CharKey(kEsc));
    EXPECT_EQ(RunFlow([&] { c.flow(m.trainer); }), EntryPoint::FileManagementMenu);
    ExpectWriteProtected(m.screen());
    m.files.CloseAll();
    EXPECT_EQ(m.mount.dir().Read("list.rus"), before);
    // For the new-list case this also shows that no fresh.rus was made.
    EXPECT_EQ(Names(m.mount.path()), std::vector<std::string>{"list.rus"});
  }
}

}  // namespace
}  // namespace zel
