// The zellist program as a user runs it: files in a scratch folder, exit
// statuses, and the lines on standard error.
#include "zellist/commands/zellist.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "tests/support/session.h"
#include "tests/zellist/run_zellist.h"
#include "wordfile/entry_writer.h"
#include "zellist/pairs/list_file.h"

namespace zel::zellist {
namespace {

using test::Bytes;
using test::TempDir;

// Directory iteration comes in no fixed order, so the names are sorted to let tests compare them
// with a literal list. The sort is by byte value, which puts "VERBS.RUS" before "bad.txt". A
// leftover temporary file would show up here too, so comparing the whole result also proves that
// nothing stray was left.
std::vector<std::string> Names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The worked example of the format: table / стол, sugar / сахар.
const std::string kTableSugarBytes =
    Bytes({0x74, 0x61, 0x62, 0x6C, 0x65, 0x2C, 0x63, 0x98, 0x6F, 0x93, 0x2C, 0x73,
           0x75, 0x67, 0x61, 0x72, 0x2C, 0x63, 0x61, 0x78, 0x61, 0x70, 0x2C});

// Import is checked twice: against bytes spelled out by hand, and against a list built through
// WriteEntry. The second check ties the importer to the trainer's own writer, so a change of
// format in one of them fails here.
TEST(Zellist, ImportWritesTheBytesTheTrainerWrites) {
  TempDir dir;
  dir.Write("in.txt", "table\tстол\nsugar\tсахар\n");
  const Outcome run = Zellist({"import", dir.File("in.txt"), dir.File("words.rus")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.Read("words.rus"), kTableSugarBytes);

  // The same entries written one by one by the trainer's entry writer.
  Files files(dir.path());
  const FileId file = files.OpenForWriting("byhand.rus");
  // WriteEntry is given letter codes, not UTF-8. In стол the letters с and о are the ASCII c (99)
  // and o (111), while т is 152 and л is 147. The letters of сахар all have ASCII look-alikes, so
  // plain "caxap" is its coded form.
  WriteEntry(files, file, "table", Bytes({99, 152, 111, 147}));
  WriteEntry(files, file, "sugar", "caxap");
  files.Close(file);
  EXPECT_EQ(dir.Read("byhand.rus"), dir.Read("words.rus"));
}

// Each list goes from bytes to text by export and back to bytes by import, in a folder of its own
// so that no run meets another's files. Any code that export and import map differently shows up
// as a changed byte or a changed second export.
TEST(Zellist, ListsSurviveExportThenImport) {
  // The sample lists that ship, and lists in both arrangements a reader
  // meets: the trainer's, and the converter's single line with its line end.
  std::vector<std::pair<std::string, std::string>> lists = {
      {"trainer.rus", kTableSugarBytes},
      {"signs.rus", Bytes({'a', ' ', 'b', '!', ',', 174, 'x', 34, 39, 59, 127, 175, ','})},
      {"zelconv.rus", "table,c\x98o\x93,sugar,caxap\r\n"},
  };
  // Lists are picked up from the source tree at run time, so a .rus file added to data is covered
  // without a change here. The copy into a scratch folder lets TempDir's Read fetch the bytes.
  for (const auto& entry : std::filesystem::directory_iterator(ZELVORA_SOURCE_DIR "/data")) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".rus" || name == "blank1.rus") continue;
    TempDir read;
    std::filesystem::copy_file(entry.path(), read.File(name));
    lists.emplace_back(name, read.Read(name));
  }
  for (const auto& [name, bytes] : lists) {
    TempDir dir;
    dir.Write(name, bytes);
    const Outcome exported = Zellist({"export", dir.File(name), dir.File("list.txt")});
    ASSERT_EQ(exported.status, 0) << name << ": " << exported.err;
    const Outcome imported = Zellist({"import", dir.File("list.txt"), dir.File("back.rus")});
    ASSERT_EQ(imported.status, 0) << name << ": " << imported.err;
    // Import ends the last field with a comma, so byte equality can hold just for lists that end
    // that way. The zelconv.rus sample ends in a line end instead and is held to the text
    // comparison below. Calling back() needs at least one byte, so a list added to the table or to
    // data must not be empty.
    if (bytes.back() == ',') {
      EXPECT_EQ(dir.Read("back.rus"), bytes) << name;
    }
    // With no output file named, export writes to standard output. Comparing that with the first
    // export's file checks the pairs themselves, whatever the arrangement of the original bytes.
    EXPECT_EQ(Zellist({"export", dir.File("back.rus")}).out, dir.Read("list.txt")) << name;
  }
}

TEST(Zellist, RefusedLinesAreReportedAndNothingIsWritten) {
  TempDir dir;
  dir.Write("in.txt", "good\tхорошо\nhay\tсїно\nok\tладно\nalone\n");
  const Outcome run = Zellist({"import", dir.File("in.txt"), dir.File("words.rus")});
  EXPECT_EQ(run.status, 1);
  const std::string in = dir.File("in.txt");
  EXPECT_EQ(run.err,
            "zellist: " + in +
                ":2: \"hay\\tсїно\": the Russian expression holds \"ї\" (U+0457), which is not a "
                "Russian letter or sign\n"
                "zellist: " +
                in +
                ":4: \"alone\": the line has no tab between the English and the Russian column\n"
                "zellist: " +
                dir.File("words.rus") +
                " not written: 2 lines refused (--skip-refused skips them and imports the rest)\n");
  // The input file alone remains: neither the list nor a partly written file may be left.
  EXPECT_EQ(Names(dir), std::vector<std::string>{"in.txt"});

  // Many refused lines: the first hundred are named, the rest counted.
  std::string bad;
  for (int i = 0; i < 150; ++i) bad += "x\n";
  const Outcome many = Zellist({"import", "-", dir.File("words.rus")}, bad);
  EXPECT_NE(many.err.find("standard input:100: \"x\": "), std::string::npos);
  EXPECT_EQ(many.err.find("standard input:101: "), std::string::npos);
  EXPECT_NE(many.err.find("zellist: standard input: 50 more lines refused\n"), std::string::npos);
}

// The old list's bytes are checked again after each failed import, since an error status alone
// would not show that the file was left untouched. The last import then shows that the same
// operands succeed once --force and good input come together.
TEST(Zellist, AnExistingListIsReplacedOnlyWithForce) {
  TempDir dir;
  dir.Write("VERBS.RUS", "old,o,");
  dir.Write("in.txt", "table\tстол\nsugar\tсахар\n");
  // An existing name that differs only in case is the same list to the trainer.
  const Outcome kept = Zellist({"import", dir.File("in.txt"), dir.File("verbs.rus")});
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.err, "zellist: " + dir.File("verbs.rus") +
                          " exists already; nothing written (--force replaces it)\n");
  EXPECT_EQ(dir.Read("VERBS.RUS"), "old,o,");

  // A refused line leaves the old list whole even with --force.
  dir.Write("bad.txt", "table\tстол\nbad\n");
  EXPECT_EQ(Zellist({"import", "--force", dir.File("bad.txt"), dir.File("VERBS.RUS")}).status, 1);
  EXPECT_EQ(dir.Read("VERBS.RUS"), "old,o,");

  EXPECT_EQ(Zellist({"import", "-f", dir.File("in.txt"), dir.File("VERBS.RUS")}).status, 0);
  EXPECT_EQ(dir.Read("VERBS.RUS"), kTableSugarBytes);
  // The replaced list keeps its one directory entry: no second name in another case and no
  // temporary file appears beside it.
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"VERBS.RUS", "bad.txt", "in.txt"}));
}

TEST(Zellist, PairsPast200AreSkippedWithoutNoLimit) {
  TempDir dir;
  std::string text;
  // The remainder makes "word 0" to "word 201" and then "word 0" once more: 202 different pairs
  // and one duplicate. With the limit, 200 are taken, 2 are over and 1 is a duplicate, which
  // accounts for all 203 lines.
  for (int i = 0; i < 203; ++i) text += "word " + std::to_string(i % 202) + "\tслово\n";
  const Outcome limited = Zellist({"import", "-", dir.File("big.rus")}, text);
  EXPECT_EQ(limited.status, 0) << limited.err;
  EXPECT_EQ(limited.out, "zellist: 200 pairs imported from standard input into " +
                             dir.File("big.rus") +
                             "\nzellist: skipped: 1 duplicate, 2 over the 200 pairs of a list "
                             "(--no-limit takes them, --split makes several lists)\n");
  Files files(dir.path());
  EXPECT_EQ(ReadList(files, "big.rus").list.Count(), 200);

  EXPECT_EQ(Zellist({"import", "--no-limit", "-f", "-", dir.File("big.rus")}, text).status, 0);
  // Lifting the limit does not lift the check for duplicates, so the count is 202 and not 203. The
  // -f is needed because the first import already made big.rus.
  EXPECT_EQ(ReadList(files, "big.rus").list.Count(), 202);
}

TEST(Zellist, ExportAndShowWriteTextWhereAsked) {
  TempDir dir;
  dir.Write("words.rus", kTableSugarBytes);
  const std::string list = dir.File("words.rus");
  EXPECT_EQ(Zellist({"export", list}).out, "table\tстол\nsugar\tсахар\n");
  EXPECT_EQ(Zellist({"export", "--russian-first", list, "-"}).out, "стол\ttable\nсахар\tsugar\n");
  EXPECT_EQ(Zellist({"show", list}).out, "1  table  стол\n2  sugar  сахар\n");

  // The old text is 40 bytes and the export 32, so a file overwritten without being cut short
  // would keep a tail of the old text and fail the comparison. No --force is given: replacing a
  // .txt file does not need it.
  dir.Write("old.txt", "anything longer than the export will be\n");
  EXPECT_EQ(Zellist({"export", list, dir.File("old.txt")}).status, 0);
  EXPECT_EQ(dir.Read("old.txt"), "table\tстол\nsugar\tсахар\n");

  // Text over a list needs --force: the operands were likely swapped.
  dir.Write("other.rus", "a,a,");
  const Outcome guarded = Zellist({"export", list, dir.File("other.rus")});
  EXPECT_EQ(guarded.status, 1);
  EXPECT_EQ(dir.Read("other.rus"), "a,a,");
  EXPECT_EQ(Zellist({"export", "--force", list, dir.File("other.rus")}).status, 0);
  EXPECT_EQ(dir.Read("other.rus"), "table\tстол\nsugar\tсахар\n");
}

// Every case must end in status 1 with exactly one line on standard error and nothing on standard
// output. The cases share one folder, and none of them may change a file that a later case relies
// on.
TEST(Zellist, FileFailuresAreOneLineAndStatus1) {
  TempDir dir;
  dir.Write("odd.rus", "a,b,c,");
  dir.Write("good.rus", "a,a,");
  // Named inputs that would never end (a device) or block the open (a FIFO).
  ASSERT_EQ(symlink("/dev/zero", dir.File("zero.txt").c_str()), 0);
  // A plain open of a FIFO for reading waits until a writer comes, and here none ever does. If
  // import stopped checking the kind of file first, this test would hang instead of failing.
  ASSERT_EQ(mkfifo(dir.File("pipe.txt").c_str(), 0600), 0);
  const std::string notFile =
      ": it is not a regular file (a device, a pipe or a socket; give it on standard input as -)";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The odd.rus list has three fields, so a and b make entry 1 and c starts an entry 2 that has no
  // Russian side. A missing folder and a missing file get different messages. In the last case
  // in.txt does not exist either, yet the error is about the list's name: the name is checked
  // before the input is read.
  const Case cases[] = {
      {{"import", dir.File("zero.txt"), dir.File("x.rus")},
       "cannot read " + dir.File("zero.txt") + notFile},
      {{"import", dir.File("pipe.txt"), dir.File("x.rus")},
       "cannot read " + dir.File("pipe.txt") + notFile},
      {{"fields", dir.File("zero.txt")}, "cannot read " + dir.File("zero.txt") + notFile},
      {{"show", dir.File("nope.rus")},
       "cannot read " + dir.File("nope.rus") + ": there is no such file"},
      {{"export", dir.File("odd.rus")},
       "cannot read " + dir.File("odd.rus") +
           ": the list ends inside entry 2 (an odd number of fields)"},
      {{"export", dir.File("no/such.rus")},
       "cannot read " + dir.File("no/such.rus") + ": there is no such directory"},
      {{"import", dir.File("nope.txt"), dir.File("x.rus")},
       "cannot read " + dir.File("nope.txt") + ": there is no such file"},
      {{"export", dir.File("good.rus"), dir.File("no/out.txt")},
       "cannot write " + dir.File("no/out.txt") + ": there is no such directory"},
      {{"import", dir.File("in.txt"), dir.File("слова.rus")},
       "cannot write " + dir.File("слова.rus") +
           ": a list's name must be in the PC character set (code page 437)"},
  };
  for (const Case& c : cases) {
    const Outcome run = Zellist(c.args);
    EXPECT_EQ(run.status, 1) << c.err;
    EXPECT_EQ(run.err, "zellist: " + c.err + "\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST(Zellist, ForceDoesNotReplaceAListAnotherProgramIsWriting) {
  TempDir dir;
  dir.Write("verbs.rus", "go,id\x9b,");
  dir.Write("dog.txt", "dog\tсобака\n");
  // The lock a trainer holds while it writes the list.
  const int fd = open(dir.File("verbs.rus").c_str(), O_RDONLY | O_CLOEXEC);
  // An flock lock belongs to the open file, so it conflicts with a separate open of the same list
  // even within one process, and a read-only descriptor is enough to hold it. The ASSERT matters:
  // without the lock the import below would simply succeed.
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  const Outcome run = Zellist({"import", dir.File("dog.txt"), dir.File("verbs.rus"), "--force"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zellist: " + dir.File("verbs.rus") + " is in use by another program; nothing written\n");
  EXPECT_EQ(dir.Read("verbs.rus"), "go,id\x9b,");
  // Closing the descriptor releases the lock, and the same command then goes through. This shows
  // that the lock was the one thing in its way.
  close(fd);
  EXPECT_EQ(Zellist({"import", dir.File("dog.txt"), dir.File("verbs.rus"), "--force"}).status, 0);
  EXPECT_EQ(dir.Read("verbs.rus").substr(0, 4), "dog,");
}

TEST(Zellist, AFullDiskLeavesNoListBehind) {
  TempDir dir;
  // The user id is tested first, so mount is not even tried without root. GTEST_SKIP leaves the
  // test at once, so nothing after it runs when the mount was not made.
  if (geteuid() != 0 || mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=8k") != 0) {
    GTEST_SKIP() << "needs root to mount a small file system";
  }
  std::string text;
  // Each entry takes about 32 bytes with one byte per letter, so the list needs some 32 KB and
  // cannot fit in 8 KB.
  for (int i = 0; i < 1000; ++i) text += "expression number " + std::to_string(i) + "\tвыражение\n";
  const Outcome run = Zellist({"import", "--no-limit", "-", dir.File("verbs.rus")}, text);
  // The names must be read before the unmount. Afterwards the path shows the folder beneath the
  // mount, which is empty, and the check would pass whatever the import had left. MNT_DETACH takes
  // the mount out of the tree even if something still holds it busy.
  const std::vector<std::string> left = Names(dir);
  umount2(dir.path().c_str(), MNT_DETACH);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zellist: cannot write " + dir.File("verbs.rus") + ": the disk is full\n");
  // The streamed message is evaluated just when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(left.empty()) << left.front();
}

// Even with -f, an import that ends up with no pairs must fail and keep the old list, or an empty
// or wrongly chosen input would wipe it out.
TEST(Zellist, AnImportThatGivesNoPairWritesNothing) {
  TempDir dir;
  dir.Write("old.rus", "a,a,");
  struct Case {
    std::string text;
    std::string err;  // after "zellist: "
  };
  // The second text holds a directive and blank lines, which count as no pairs at all. The third
  // has a header row and two rows with an empty English side, so its rows are reported before the
  // final refusal.
  const Case cases[] = {
      {"", "OLD not written: standard input holds no pairs"},
      {"#separator:tab\n\n  \n", "OLD not written: standard input holds no pairs"},
      {"English\tRussian\n\tдом\n\"\"\t\"\"\n",
       "standard input:2: \"\\tдом\": skipped: the English expression is empty\n"
       "zellist: standard input:3: \"\\\"\\\"\\t\\\"\\\"\": skipped: the English expression is "
       "empty\n"
       "zellist: skipped: 1 header row (\"English\\tRussian\"), 2 empty\n"
       "zellist: OLD not written: no pair is left to import from standard input"},
  };
  for (const Case& c : cases) {
    const Outcome run = Zellist({"import", "-f", "-", dir.File("old.rus")}, c.text);
    EXPECT_EQ(run.status, 1) << c.text;
    std::string err = c.err;
    // OLD stands for the list's path, which is known only at run time. Each case must contain it:
    // if find returned npos, replace would throw std::out_of_range.
    err.replace(err.find("OLD"), 3, dir.File("old.rus"));
    EXPECT_EQ(run.err, "zellist: " + err + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.Read("old.rus"), "a,a,");
  }
}

TEST(Zellist, SkipRefusedImportsTheRestAndNamesEachRefusedLine) {
  TempDir dir;
  std::string text = "good\tхорошо\nhay\tсїно\nalone\n";
  for (int i = 0; i < 120; ++i) text += "x" + std::to_string(i) + "\n";
  const Outcome run = Zellist({"import", "--skip-refused", "-", dir.File("words.rus")}, text);
  ASSERT_EQ(run.status, 0) << run.err;
  // In хорошо just ш needs a code of its own, 0xA1, as the other letters are ASCII look-alikes.
  // The hex escape ends at the o because o is no hex digit; a following letter from a to f would
  // be taken into it.
  EXPECT_EQ(dir.Read("words.rus"), "good,xopo\xA1o,");
  EXPECT_TRUE(
      run.out.starts_with("zellist: standard input:2: \"hay\\tсїно\": skipped: the Russian "
                          "expression holds \"ї\" (U+0457), which "
                          "is not a Russian letter or sign\n"
                          "zellist: standard input:3: \"alone\": skipped: the line has no tab "
                          "between the English and the Russian "
                          "column\n"))
      << run.out;
  // Past the hundred named, the rest by their numbers.
  EXPECT_NE(run.out.find("zellist: standard input: 22 more lines skipped as refused: 102, 103, "),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(", 123\nzellist: 1 pair imported"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("zellist: skipped: 122 refused (--skip-refused)\n"), std::string::npos)
      << run.out;
}

// The list number goes between the name and its extension, and no words.rus is made. The later
// steps build on the files that the first import leaves, so their order matters.
TEST(Zellist, SplitWritesListsOfAtMost200InOrder) {
  TempDir dir;
  const auto pairs = [](int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "e" + std::to_string(i) + "\tда\n";
    return text;
  };
  const std::string words = dir.File("words.rus");
  const Outcome run = Zellist({"import", "--split", "-", words}, pairs(450));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "zellist: 450 pairs imported from standard input into 3 lists\n"
            "zellist: " +
                dir.File("words1.rus") +
                ": 200 pairs (1 to 200)\n"
                "zellist: " +
                dir.File("words2.rus") +
                ": 200 pairs (201 to 400)\n"
                "zellist: " +
                dir.File("words3.rus") + ": 50 pairs (401 to 450)\n");
  Files files(dir.path());
  // Checking the first entry as well as the count shows that the pairs were cut in input order:
  // list 2 must start at e201 and list 3 at e401. Entry counts from 1.
  for (const auto& [name, first, count] :
       {std::tuple{"words1.rus", 1, 200}, std::tuple{"words2.rus", 201, 200},
        std::tuple{"words3.rus", 401, 50}}) {
    const WordList list = ReadList(files, name).list;
    ASSERT_EQ(list.Count(), count) << name;
    EXPECT_EQ(list.Entry(1).english, "e" + std::to_string(first)) << name;
  }
  EXPECT_FALSE(dir.Exists("words.rus"));

  // One name taken stops them all, before anything is written.
  std::filesystem::remove(dir.File("words1.rus"));
  const Outcome taken = Zellist({"import", "--split", "-", words}, pairs(450));
  EXPECT_EQ(taken.status, 1);
  EXPECT_EQ(taken.err, "zellist: " + dir.File("words2.rus") +
                           " exists already; no list written (--force replaces it)\n");
  // The name words1.rus was free and comes first, so its absence shows that all the names are
  // checked before the first list is put in place.
  EXPECT_FALSE(dir.Exists("words1.rus"));

  // Fewer lists than before: the one left over is pointed out.
  const Outcome shorter = Zellist({"import", "--split", "-f", "-", words}, pairs(150));
  EXPECT_EQ(shorter.status, 0) << shorter.err;
  EXPECT_EQ(ReadList(files, "words1.rus").list.Count(), 150);
  EXPECT_EQ(shorter.err, "zellist: note: " + dir.File("words2.rus") +
                             " is left from before and is not one of these lists\n");
}

TEST(Zellist, ASplitThatFillsTheDiskLeavesNoListBehind) {
  TempDir dir;
  if (geteuid() != 0 || mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=8k") != 0) {
    GTEST_SKIP() << "needs root to mount a small file system";
  }
  std::string text;
  for (int i = 0; i < 600; ++i) text += "e" + std::to_string(i) + "\tда\n";
  const Outcome run = Zellist({"import", "--split", "-", dir.File("verbs.rus")}, text);
  const std::vector<std::string> left = Names(dir);
  umount2(dir.path().c_str(), MNT_DETACH);
  EXPECT_EQ(run.status, 1);
  // The message names the list the disk filled on (8 KiB hold two of them).
  EXPECT_EQ(run.err, "zellist: cannot write " + dir.File("verbs3.rus") + ": the disk is full\n");
  EXPECT_TRUE(left.empty()) << left.front();
}

TEST(Zellist, UsageErrorsExitWith2) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{}, "no command given (export, import, show, fields, merge, speak, stress or take)"},
      {{"list", "a.rus"},
       "unknown command 'list' (export, import, show, fields, merge, speak, stress or take)"},
      {{"fields"}, "fields takes one input file"},
      {{"import", "--fields=Front", "a", "b"},
       "option '--fields' takes the English and the Russian field, named or numbered from 1 "
       "(--fields Front,Back or --fields 2,1), not 'Front'"},
      {{"import", "--fields=0,1", "a", "b"},
       "option '--fields' takes the English and the Russian field, named or numbered from 1 "
       "(--fields Front,Back or --fields 2,1), not '0,1'"},
      {{"export", "--strict", "a.rus"}, "option '--strict' does not go with export"},
      {{"fields", "--comma-alternatives", "a.txt"},
       "option '--comma-alternatives' does not go with fields"},
      {{"export"}, "export takes a list and at most one output file"},
      {{"export", "a.rus", "b.txt", "c.txt"}, "export takes a list and at most one output file"},
      {{"import", "a.txt"}, "import takes an input file and a list"},
      {{"show", "a.rus", "b.rus"}, "show takes one list"},
      {{"speak", "a.rus"}, "speak takes a list and a folder"},
      {{"export", "--wav", "a.rus", "a.apkg"}, "option '--wav' goes with --audio (or with speak)"},
      {{"import", "--wav", "a.txt", "a.rus"}, "option '--wav' does not go with import"},
      {{"show", "--bogus", "a.rus"}, "unrecognized option '--bogus'"},
      {{"show", "-x", "a.rus"}, "invalid option -- 'x'"},
      {{"show", "-fx", "a.rus"}, "unknown option '-fx'"},
      {{"import", "--h", "a", "b"},
       "option '--h' is ambiguous; possibilities: '--header' '--help'"},
      {{"import", "--no-", "a", "b"},
       "option '--no-' is ambiguous; possibilities: '--no-limit' '--no-header' '--no-stress'"},
      {{"show", "--forc", "a.rus"}, "option '--force' does not go with show"},
      {{"import", "--stric=1", "a", "b"}, "option '--strict' takes no value"},
      {{"import", "a", "b", "--sep"},
       "option '--separator' needs a value: tab, comma or semicolon"},
      {{"show", "--force", "a.rus"}, "option '--force' does not go with show"},
      {{"export", "--latin-lookalikes", "a.rus"},
       "option '--latin-lookalikes' does not go with export"},
      {{"import", "--force=yes", "a", "b"}, "option '--force' takes no value"},
      {{"import", "a", "b", "--separator"},
       "option '--separator' needs a value: tab, comma or semicolon"},
      {{"import", "--separator=pipe", "a", "b"},
       "option '--separator' takes tab, comma or semicolon, not 'pipe'"},
  };
  for (const Case& c : cases) {
    const Outcome run = Zellist(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.err, "zellist: " + c.message + "\nTry 'zellist --help' for more information.\n");
  }
  // "--" ends the options, so a file may be named like one.
  EXPECT_EQ(Zellist({"show", "--", "--force"}).err,
            "zellist: cannot read --force: there is no such file\n");
}

// Asking for help wins over the missing operands of import and counts as success. The version
// number is spelled out here and again in the next test, so both change with a new release.
TEST(Zellist, HelpAndVersion) {
  const Outcome help = Zellist({"import", "--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* form : {"tab-separated", "comma-separated", "semicolon-separated",
                           "--latin-lookalikes", "--force", "--no-limit"}) {
    EXPECT_NE(help.out.find(form), std::string::npos) << form;
  }
  EXPECT_TRUE(Zellist({"--version"}).out.starts_with("zellist (Zelvora) 2.0.0\nCopyright"));
}

// A unique beginning of a long option stands for it, as in the other
// programs; the whole name still wins over a longer one it begins.
TEST(Zellist, UniqueBeginningOfALongOptionIsTheOption) {
  TempDir dir;
  const std::string dom = "\x86o\x94";  // дом in letter codes
  dir.Write("a.rus", "house," + dom + ",");
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // The expected text is just the beginning of the output. Compare --hel, which can only be
  // --help, with --h, which is ambiguous because --header starts the same way.
  const Case cases[] = {
      {{"--vers"}, "zellist (Zelvora) 2.0.0\n"},
      {{"--hel"}, "Usage: zellist export"},
      {{"export", "--russ", dir.File("a.rus")}, "дом\thouse\n"},
      {{"export", "--russian-first", dir.File("a.rus")}, "дом\thouse\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = Zellist(c.args);
    EXPECT_EQ(run.status, 0) << c.args.front() << ": " << run.err;
    EXPECT_TRUE(run.out.starts_with(c.out)) << c.args.front() << ": " << run.out;
  }
  // Every option the help names is one of those the parser resolves.
  const std::string help = Zellist({"--help"}).out;
  // The search starts at the first indented line and then steps from one "--" to the next. That
  // first position is a line end and not an option, so the check below passes over it; adding 2
  // moves past the hyphens already found.
  for (size_t at = help.find("\n  "); at != std::string::npos; at = help.find("--", at + 2)) {
    if (help.compare(at, 2, "--") != 0) continue;
    size_t end = at + 2;
    // An option's name is taken as lowercase letters and hyphens, so it ends at a space, a comma
    // or an equals sign. The cast is needed because islower is undefined for negative char values,
    // which bytes outside ASCII can be.
    while (end < help.size() &&
           (std::islower(static_cast<unsigned char>(help[end])) || help[end] == '-'))
      ++end;
    const std::string option = help.substr(at, end - at);
    // A bare "--" marks the end of the options and has no name to look up.
    if (option == "--") continue;
    // Many of these options do not go with show, so an error is expected and accepted. Just the
    // word "unrecognized" would mean that the help names an option the parser does not know.
    EXPECT_EQ(Zellist({"show", option, "a.rus"}).err.find("unrecognized"), std::string::npos)
        << option;
  }
  const Outcome header = Zellist({"fields", "--header", "-"}, "English\tRussian\nhouse\tдом\n");
  EXPECT_EQ(header.status, 0) << header.err;
  // The value may also follow a shortened option as a separate argument. Reading the list back
  // shows that the comma really was used to split the line into two columns.
  const Outcome separator =
      Zellist({"import", "--separ", "comma", "-", dir.File("b.rus")}, "house,дом\n");
  EXPECT_EQ(separator.status, 0) << separator.err;
  EXPECT_EQ(dir.Read("b.rus"), "house," + dom + ",");
}

TEST(Zellist, WarnsWhenTheTrainerCannotOpenTheName) {
  TempDir dir;
  EXPECT_EQ(Zellist({"import", "-", dir.File("vocabulary.rus")}, "a\tа\n").err,
            "zellist: note: the trainer opens only lists named with at most 8 characters and .rus, "
            "so it will not find " +
                dir.File("vocabulary.rus") + "\n");
  // This name has exactly 8 characters before .rus, the longest allowed, so no note may appear.
  // The 10 characters of "vocabulary" above are over the limit.
  EXPECT_EQ(Zellist({"import", "-", dir.File("12345678.rus")}, "a\tа\n").err, "");
}

}  // namespace
}  // namespace zel::zellist
