// zellist take: the web page's zip into a lists' folder, replacing nothing.
// Lists the folder holds the same pass without a word, new ones are added,
// differing ones go beside theirs as conflict copies for zellist merge; a
// device's history that grew is appended to, one that went apart goes
// beside it, and the trainer's reader then counts every answer once. A
// second take of the same zip changes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "host/storage/history_files.h"
#include "tests/support/session.h"
#include "tests/zellist/anki_fixture.h"
#include "tests/zellist/run_zellist.h"
#include "trainer/memory/memory_book.h"

namespace zel::zellist {
namespace {

using fixture::WriteZip;
using test::TempDir;

const std::string kHeader = std::string(kHistoryHeader) + "# device: page\n";

std::string Record(int minute, const std::string& english, bool right = true) {
  return FormatRecordLine({*ParseRecordTime("2026-12-01T10:00:00Z") + minute * 60, "food", english,
                           "x", Direction::RussianToEnglish, QuestionKind::TypedAnswer,
                           AnswerStyle::Lenient, right});
}

class TakeCommand : public ::testing::Test {
 protected:
  TakeCommand() {
    std::filesystem::create_directories(dir.File("lists/history"));
    dir.Write("lists/same.rus", "a,b,");
    dir.Write("lists/food.rus", "milk,moloko,bread,hleb,");
    dir.Write("lists/history/00000000000000a1.his", kHeader + Record(0, "a"));
    dir.Write("lists/history/00000000000000a2.his", kHeader + Record(0, "a") + Record(1, "b"));
    // The folder's history holds more than the zip's: an unzip -o would
    // take answers away.
    dir.Write("lists/history/00000000000000a4.his", kHeader + Record(0, "a") + Record(5, "e"));
    WriteZip(dir.File("page.zip"),
             {{"same.rus", "a,b,"},
              {"food.rus", "milk,moloko,moth,mol,"},
              {"food.str", "zelvora stress marks 1\n"},
              {"new.rus", "x,y,"},
              {"blank1.rus", "glyphs"},
              {"notes.txt", "hi"},
              {"history/00000000000000a1.his", kHeader + Record(0, "a") + Record(2, "c")},
              {"history/00000000000000a2.his", kHeader + Record(0, "a") + Record(3, "d")},
              {"history/00000000000000a3.his", kHeader + Record(4, "f")},
              {"history/00000000000000a4.his", kHeader + Record(0, "a")}});
  }
  Outcome Take() { return Zellist({"take", dir.File("page.zip"), dir.File("lists")}); }
  std::vector<std::string> Names(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.File(folder))) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDir dir;
};

TEST_F(TakeCommand, ListsAndHistoriesComeInWithNothingReplaced) {
  const Outcome run = Take();
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lists = Names("lists");
  ASSERT_EQ(lists.size(), 6u);
  const std::string copy = lists[0];  // food.page-conflict-YYYYMMDD-HHMMSS.rus
  ASSERT_TRUE(copy.starts_with("food.page-conflict-") && copy.ends_with(".rus")) << copy;
  const std::string copyStem = copy.substr(0, copy.size() - 4);
  EXPECT_EQ(lists, (std::vector<std::string>{copy, copyStem + ".str", "food.rus", "history",
                                             "new.rus", "same.rus"}));
  const std::vector<std::string> histories = Names("lists/history");
  ASSERT_EQ(histories.size(), 5u);
  const std::string beside = histories[2];
  ASSERT_TRUE(beside.starts_with("00000000000000a2.page-conflict-")) << beside;
  EXPECT_EQ(run.out,
            "blank1.rus: left out (the letters' template, which ships with the trainer)\n"
            "notes.txt: left out (neither a list nor a history)\n"
            "history/00000000000000a1.his: 1 line added\n"
            "history/00000000000000a2.his: differs from the folder's; the zip's is history/" +
                beside +
                " beside it, read with it (1 line the folder lacks)\n"
                "history/00000000000000a3.his: added\n"
                "food.rus: differs (the zip's holds 1 pair the list here lacks (moth), "
                "and the list here holds 1 pair the zip's lacks (bread)); the zip's is " +
                copy + " beside it: zellist merge food.rus " + copy +
                "\n"
                "new.rus: added\n");
  // Nothing of the folder changed but what grew.
  EXPECT_EQ(dir.Read("lists/food.rus"), "milk,moloko,bread,hleb,");
  EXPECT_EQ(dir.Read("lists/" + copy), "milk,moloko,moth,mol,");
  EXPECT_EQ(dir.Read("lists/history/00000000000000a1.his"),
            kHeader + Record(0, "a") + Record(2, "c"));
  EXPECT_EQ(dir.Read("lists/history/00000000000000a4.his"),
            kHeader + Record(0, "a") + Record(5, "e"));
  // The trainer reads every answer once: a1 a, c; a2 a, b and beside it d;
  // a3 f; a4 a, e.
  PosixHistoryStorage storage(dir.File("lists"), dir.File("state"));
  const MemoryBook book = LoadMemoryBook(storage);
  EXPECT_EQ(book.records, 8);
  EXPECT_EQ(book.damagedLines, 0);
  EXPECT_FALSE(book.sharedIdentityCopy);
  // The same zip again: nothing new, nothing written.
  const Outcome again = Take();
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out,
            "blank1.rus: left out (the letters' template, which ships with the trainer)\n"
            "notes.txt: left out (neither a list nor a history)\n");
  EXPECT_EQ(Names("lists"), lists);
  EXPECT_EQ(Names("lists/history"), histories);
}

TEST_F(TakeCommand, WhatCannotBeTakenIsSaidAndTheRestTaken) {
  // A device file with a second name is refused, as the trainer refuses it.
  dir.Write("elsewhere", "not a history\n");
  std::filesystem::remove(dir.File("lists/history/00000000000000a1.his"));
  ASSERT_EQ(
      link(dir.File("elsewhere").c_str(), dir.File("lists/history/00000000000000a1.his").c_str()),
      0);
  const Outcome run = Take();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "zellist: history/00000000000000a1.his: left out: it has a second name here (a hard "
            "link)\n");
  EXPECT_EQ(dir.Read("elsewhere"), "not a history\n");
  EXPECT_TRUE(dir.Exists("lists/new.rus"));

  dir.Write("not.zip", "PK but no zip");
  const Outcome bad = Zellist({"take", dir.File("not.zip"), dir.File("lists")});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "zellist: cannot read " + dir.File("not.zip") +
                         ": it is not a zip file that can be read\n");
  const Outcome usage = Zellist({"take"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("take takes a zip file and at most one folder"), std::string::npos);
}

}  // namespace
}  // namespace zel::zellist
