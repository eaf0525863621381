// The add flow: pairs appended after what a list holds, in every
// arrangement, and the lists it refuses.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/wordlists/list_flows.h"
#include "trainer/wordlists/load_word_list.h"

namespace zel {
namespace {

using test::ListBytes;
using test::NumberedEntries;
using test::RunFlow;
using test::TrainerSession;
using test::TypeName;
using test::TypePair;

struct AddSession : test::ExistingListSession {
  explicit AddSession(const std::string& bytes) : ExistingListSession(bytes, AddToList) {}
};

TEST(AddToList, AppendsTheNewPairsAfterEveryArrangement) {
  const std::vector<WordEntry> added = {{"dog", "pes"}, {"cat", "kot"}};
  // The literal is split after \x97 because e and c are hex digits and would otherwise be read as
  // part of the escape. The Russian side is typed in Latin letters and stored as other bytes:
  // "kot" becomes \x91, o, \x98.
  const std::string addedBytes = "dog,\x97" "ec,cat,\x91o\x98,";
  struct Case {
    const char* name;
    std::string bytes;
    int entriesAfter;
    std::string closing = {};  // what the first pair closes the last field with
    // An empty English side means that the case has no old entry to check.
    WordEntry lastOld = {};
  } cases[] = {
      {"three entries", ListBytes(NumberedEntries(3)), 5},
      {"the converter's line", "table,c\x98o\x93,sugar,caxap\r\n", 4},
      {"an empty list", "", 2},
      // Lists written by hand: the last field is closed before the pairs.
      {"no comma after the last field", "a,b,c,d", 4, ",", {"c", "d"}},
      {"a line feed after the last field", "a,b,c,d\n", 4, ",", {"c", "d"}},
      {"blanks after the last field", "a,b,c,d  ", 4, ",", {"c", "d"}},
      {"a quoted field left open", "a,\"b, c", 3, "\",", {"a", "b, c"}},
      {"a quoted field closed", "a,\"b\"", 3, "", {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddSession s(c.bytes);
    for (const WordEntry& e : added) TypePair(s.presenter, e.english, e.russian);
    // The recorder has to be in place before Run, while the keys are merely queued and can be
    // added before or after it.
    test::ScreensAtWaits seen(s.presenter);
    s.presenter.Press(CharKey(kEsc));
    EXPECT_EQ(s.Run(), EntryPoint::FileManagementMenu);
    // The four letters of the name and Enter use up waits 0 to 4, so index 5 is the first screen
    // that waits for a pair.
    EXPECT_EQ(seen.screens.at(5).TextAt(2, 22, 31), "  You are adding to:   list.rus");
    // The old bytes stay as they are, and only what closes the last field comes between them and
    // the new pairs. For "a,\"b, c" that is a quote and a comma; after "a,\"b\"" nothing is
    // needed, since the quote has ended the field.
    EXPECT_EQ(s.List(), c.bytes + c.closing + addedBytes);
    TrainerSession reader;
    reader.dir.Write("list.rus", s.List());
    const WordList loaded = LoadWordList(reader.trainer, "list");
    ASSERT_EQ(loaded.Count(), c.entriesAfter);
    if (!c.lastOld.english.empty()) {
      // Entry counts from 1, and two pairs were added, so the last old entry is at entriesAfter -
      // 2. With a quoted field left open that is 3 - 2 = 1.
      EXPECT_EQ(loaded.Entry(c.entriesAfter - 2), c.lastOld);
    }
    EXPECT_EQ(loaded.Entry(loaded.Count()), (WordEntry{"cat", "\x91o\x98"}));
  }
}

TEST(AddToList, EscOnTheFirstLineLeavesTheListUnchanged) {
  AddSession s("a,b,\r\n");
  s.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(s.Run(), EntryPoint::FileManagementMenu);
  EXPECT_EQ(s.List(), "a,b,\r\n");
}

TEST(AddToList, MissingNameCreatesNothing) {
  TrainerSession s;
  TypeName(s.presenter, "nouns");
  s.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(RunFlow(s, AddToList), EntryPoint::FileManagementMenu);
  EXPECT_EQ(s.screen().TextAt(9, 24, 34), "There is no file with that number.");
  // The refusal must not leave an empty list behind under the name that was typed.
  EXPECT_FALSE(s.dir.Exists("nouns.rus"));
  EXPECT_FALSE(s.trainer.namePromptActive);
}

TEST(AddToList, DamagedListIsRefusedAsItWas) {
  AddSession s("a,b,c,");
  s.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(s.Run(), EntryPoint::FileManagementMenu);
  EXPECT_EQ(s.screen().TextAt(8, 13, 56), "This file is damaged: it ends in the middle of an entry.");
  EXPECT_EQ(s.List(), "a,b,c,");
}

// With 199 entries the first pair fills the list and the second is refused. A list that already
// holds more than 200, such as 250, is refused from the start but keeps all its entries.
TEST(AddToList, ListStopsTakingEntriesAtTwoHundred) {
  struct Case {
    int entriesBefore;
    int pairsTaken;
  } cases[] = {{199, 1}, {200, 0}, {250, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entriesBefore);
    const std::string before = ListBytes(NumberedEntries(c.entriesBefore));
    AddSession s(before);
    // Both pairs are typed in every case, so the keys of a refused pair arrive at the full-list
    // screen, which has to ignore them until Esc.
    TypePair(s.presenter, "dog", "a1");
    TypePair(s.presenter, "cat", "a2");
    s.presenter.Press(CharKey(kEsc));
    test::ScreensAtWaits seen(s.presenter);
    EXPECT_EQ(s.Run(), EntryPoint::FileManagementMenu);
    EXPECT_EQ(s.List(), before + (c.pairsTaken ? "dog,a1," : ""));
    // A pair that is taken moves the full-list screen nine waits on: index 14 for 199 entries,
    // index 5 for 200 and 250.
    const Screen& full = seen.screens.at(5 + 9 * static_cast<size_t>(c.pairsTaken));
    // The message gives the list's real count.
    const std::string count = std::to_string(std::max(c.entriesBefore, 200));
    // The fixed words take 28 + 9 = 37 columns, and the digits of the count are added to that, 40
    // in all for a three-digit count.
    EXPECT_EQ(full.TextAt(8, 21, 37 + count.size()),
              "This list is full: it holds " + count + " entries.");
  }
}

}  // namespace
}  // namespace zel
