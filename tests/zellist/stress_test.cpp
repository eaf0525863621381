// Stress marks through zellist: import keeps them beside the list, show
// and export write them back as U+0301, and a deck goes in and out whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/session.h"
#include "tests/zellist/run_zellist.h"

namespace zel::zellist {
namespace {

using test::TempDir;

TEST(Stress, ImportKeepsEveryNotationAndExportWritesAcutes) {
  TempDir dir;
  const std::string text =
      "castle\tза́мок\n"
      "lock\tзамОк\n"     // capital vowel
      "already\tуж+е\n"   // plus
      "narrower\tу'же\n"  // apostrophe
      "milk\tмолоко\n"    // no marks
      "tree\tёлка\n";     // ё needs none
  const Outcome run = Zellist(
      {"import", "--apostrophe-stress", "--plus-stress", "--capital-stress", "-", dir.File("words.rus")}, text);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("stress marks of 4 pairs kept in " + dir.File("words.str")),
            std::string::npos)
      << run.out;
  // Unasked, the notations are the list's own signs and capitals.
  const Outcome unasked = Zellist({"import", "-", dir.File("unasked.rus")}, text);
  ASSERT_EQ(unasked.status, 0) << unasked.err;
  EXPECT_EQ(Zellist({"export", dir.File("unasked.rus")}).out, text);
  EXPECT_EQ(dir.Read("unasked.str"), "zelvora stress marks 1\ncastle\tза́мок\n");
  // The list itself is as before: letter codes only, the marks read out.
  const Outcome plain = Zellist(
      {"import", "--no-stress", "-", dir.File("plain.rus")},
      "castle\tзамок\nlock\tзамок\nalready\tуже\nnarrower\tуже\nmilk\tмолоко\ntree\tёлка\n");
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(dir.Read("words.rus"), dir.Read("plain.rus"));
  EXPECT_FALSE(dir.Exists("plain.str"));

  const std::string marked =
      "castle\tза́мок\nlock\tзамо́к\nalready\tуже́\nnarrower\tу́же\nmilk\tмолоко\ntree\tёлка\n";
  const Outcome exported = Zellist({"export", dir.File("words.rus")});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out, marked);
  const Outcome shown = Zellist({"show", dir.File("words.rus")});
  EXPECT_NE(shown.out.find("2  lock      замо́к\n"), std::string::npos) << shown.out;

  // Through KVTML and back, the marks come back with the pairs.
  ASSERT_EQ(Zellist({"export", dir.File("words.rus"), dir.File("words.kvtml")}).status, 0);
  const Outcome again = Zellist({"import", dir.File("words.kvtml"), dir.File("again.rus")});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(dir.Read("again.rus"), dir.Read("words.rus"));
  EXPECT_EQ(dir.Read("again.str"), dir.Read("words.str"));

  // A list imported again without marks loses its marks file.
  ASSERT_EQ(Zellist({"import", "-f", "-", dir.File("words.rus")}, "milk\tмолоко\n").status, 0);
  EXPECT_FALSE(dir.Exists("words.str"));
}

TEST(Stress, AMarksFileOutOfStepWithItsListMarksOnlyThePairsItNames) {
  TempDir dir;
  ASSERT_EQ(Zellist({"import", "-", dir.File("w.rus")}, "castle\tзамок\nlock\tзамок\n").status, 0);
  // Edited by hand: a line for a pair the list lacks, one that is no pair.
  dir.Write("w.str", "zelvora stress marks 1\nlock\tзамо́к\ndoor\tдве́рь\nbroken line\n");
  const Outcome exported = Zellist({"export", dir.File("w.rus")});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out, "castle\tзамок\nlock\tзамо́к\n");
}

TEST(Stress, AListImportedAgainKeepsOnlyTheMarksOfItsNewPairs) {
  TempDir dir;
  // Imported as WORDS.RUS, the marks file is WORDS.str; the list named in
  // another case later is the same list, and so is its marks file.
  ASSERT_EQ(Zellist({"import", "-", dir.File("WORDS.RUS")}, "castle\tза́мок\nlock\tзамо́к\n").status,
            0);
  ASSERT_TRUE(dir.Exists("WORDS.str"));
  ASSERT_EQ(
      Zellist({"import", "-f", "-", dir.File("words.rus")}, "lock\tзамок\nmilk\tмолоко́\n").status,
      0);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"WORDS.RUS", "WORDS.str"}));
  EXPECT_EQ(dir.Read("WORDS.str"), "zelvora stress marks 1\nmilk\tмолоко́\n");
  ASSERT_EQ(Zellist({"import", "-f", "-", dir.File("words.rus")}, "door\tдверь\n").status, 0);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"WORDS.RUS"});
}

// Pairs 1 to `count`, "e1" to "eN"; those numbered in `marked` stressed.
std::string NumberedPairs(int count, std::initializer_list<int> marked) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    const bool stressed = std::find(marked.begin(), marked.end(), i) != marked.end();
    text += "e" + std::to_string(i) + (stressed ? "\tда́\n" : "\tда\n");
  }
  return text;
}

TEST(Stress, EachListOfASplitKeepsTheMarksOfItsOwnPairs) {
  TempDir dir;
  const std::string words = dir.File("words.rus");
  const Outcome run = Zellist({"import", "--split", "-", words}, NumberedPairs(450, {3, 401}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Read("words1.str"), "zelvora stress marks 1\ne3\tда́\n");
  EXPECT_FALSE(dir.Exists("words2.str"));
  EXPECT_EQ(dir.Read("words3.str"), "zelvora stress marks 1\ne401\tда́\n");

  // A trainer writing one of the lists holds its lock: none is replaced.
  const std::vector<std::string> before = {dir.Read("words1.rus"), dir.Read("words3.str")};
  const int fd = open(dir.File("words3.rus").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  const Outcome busy = Zellist({"import", "--split", "-f", "-", words}, NumberedPairs(450, {}));
  close(fd);
  EXPECT_EQ(busy.status, 1);
  EXPECT_EQ(busy.err, "zellist: " + dir.File("words3.rus") +
                          " is in use by another program; no list written\n");
  EXPECT_EQ((std::vector<std::string>{dir.Read("words1.rus"), dir.Read("words3.str")}), before);

  // Split again, the lists' marks are their new pairs' alone.
  ASSERT_EQ(Zellist({"import", "--split", "-f", "-", words}, NumberedPairs(250, {201})).status, 0);
  EXPECT_FALSE(dir.Exists("words1.str"));
  EXPECT_EQ(dir.Read("words2.str"), "zelvora stress marks 1\ne201\tда́\n");
  EXPECT_EQ(dir.Read("words3.str"), "zelvora stress marks 1\ne401\tда́\n");  // left from before
}

// Two small lists fit the disk and their marks do not: the lists are not
// put in place without them.
TEST(Stress, ASplitWhoseMarksFillTheDiskLeavesNoListBehind) {
  TempDir dir;
  if (geteuid() != 0 || mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=8k") != 0) {
    GTEST_SKIP() << "needs root to mount a small file system";
  }
  const Outcome run =
      Zellist({"import", "--split", "-", dir.File("words.rus")}, NumberedPairs(201, {1, 201}));
  const std::vector<std::string> left = dir.Names();
  umount2(dir.path().c_str(), MNT_DETACH);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zellist: cannot write " + dir.File("words1.rus") + ": the disk is full\n");
  EXPECT_TRUE(left.empty()) << left.front();
}

// 300 stressed pairs out to an Anki package and back through zellist's
// own importer: the same list, the same marks.
TEST(AnkiExport, ADeckOfStressedNotesComesBackWhole) {
  TempDir dir;
  static constexpr std::string_view kWords[] = {"за́мок", "замо́к", "уже́", "до́брое у́тро", "молоко́",
                                                "пи́сать", "писа́ть", "ру́ки", "мука́", "«до́м» (са́д)"};
  std::string text;
  for (int i = 0; i < 300; ++i) {
    text += "word " + std::to_string(i) + (i % 7 == 0 ? " <&> more" : "") + "\t" + std::string(kWords[i % 10]) + "\n";
  }
  ASSERT_EQ(Zellist({"import", "--no-limit", "-", dir.File("deck.rus")}, text).status, 0);
  ASSERT_NE(dir.Read("deck.str").find("word 297\tру́ки"), std::string::npos);
  const Outcome out = Zellist({"export", dir.File("deck.rus"), dir.File("deck.apkg")});
  ASSERT_EQ(out.status, 0) << out.err;
  const Outcome back = Zellist({"import", "--no-limit", dir.File("deck.apkg"), dir.File("back.rus")});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(dir.Read("back.rus"), dir.Read("deck.rus"));
  EXPECT_EQ(dir.Read("back.str"), dir.Read("deck.str"));
  EXPECT_NE(back.out.find("300 pairs imported"), std::string::npos) << back.out;

  // --audio goes with a package alone.
  const Outcome text2 = Zellist({"export", "--audio", dir.File("deck.rus"), dir.File("deck.txt")});
  EXPECT_EQ(text2.status, 1);
  EXPECT_FALSE(dir.Exists("deck.txt"));
}

}  // namespace
}  // namespace zel::zellist
