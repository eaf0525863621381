// Starting the trainer and moving the programs: the command interpreter's
// children, with stand-in programs and drive folders.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "launcher/child_process.h"
#include "launcher/host_copy.h"
#include "tests/launcher/launcher_session.h"

namespace zel::test {
namespace {

namespace fs = std::filesystem;

// The one scripted key starts the trainer. When it ends, the menu waits again, finds no key left,
// and the run stops with ScriptEnded; so waits[0] is the menu before the child and waits[1] the
// menu after it.
TEST(RunTrainer, RunsZelvora2FromPathAndDrawsTheMenuAgain) {
  LauncherSession session;
  session.presenter.SetColourDisplay(false);
  TempDir bin;
  // The test's own folder comes first, so its script is found before any installed zelvora2.
  ScopedEnv path("PATH", bin.path() + ":/usr/bin:/bin");
  // The script records its working folder and its argument count, which must be the user's folder
  // and 0.
  session.WriteScript(bin.File("zelvora2"), "pwd > started\necho \"$#\" >> started\n");
  session.presenter.Press(CharKey('3'));
  const RunResult result = session.RunMenu();
  EXPECT_EQ(result.outcome, Outcome::ScriptEnded);
  EXPECT_EQ(session.dir.Read("started"), fs::canonical(session.dir.path()).string() + "\n0\n");
  ASSERT_EQ(session.presenter.shownAtChild.size(), 1u);
  EXPECT_EQ(TextAt(session.presenter.shownAtChild[0], 23, 44, 11), "NOW LOADING");
  EXPECT_EQ(session.presenter.resumed, 1);
  ASSERT_EQ(session.waits.size(), 2u);
  const Screen& menu = session.waits[1];
  // These 30 columns run from 24 to 53, so they also prove that the loading message, which started
  // at column 44, has been blanked.
  EXPECT_EQ(TextAt(menu, 23, 24, 30), "Enter your choice:            ");
  for (int row : {2, 16, 23}) {
    EXPECT_EQ(menu.CellAt(row, 40).foreground, 0);
    EXPECT_EQ(menu.CellAt(row, 40).background, 3);
  }
}

// A zelvora2 among the user's files is never run, however PATH names the
// folder they are in: the one further along PATH is.
TEST(RunTrainer, NeverRunsAProgramFromTheCurrentFolder) {
  LauncherSession session;
  TempDir bin;
  const std::string here = fs::canonical(session.dir.path()).string();
  for (const std::string& current :
       {std::string("."), std::string(""), here, std::string("sub/..")}) {
    ScopedEnv path("PATH", current + ":" + bin.path() + ":/usr/bin:/bin");
    session.WriteScript(session.dir.File("zelvora2"), "echo downloaded > started\n");
    session.WriteScript(bin.File("zelvora2"), "echo installed > started\n");
    fs::create_directories(session.dir.File("sub"));
    session.presenter.Press(CharKey('3'));
    session.RunMenu();
    EXPECT_EQ(session.dir.Read("started"), "installed\n") << "PATH entry \"" << current << "\"";
  }
}

// What the command interpreter and the trainer write on standard error
// never reaches the terminal under the launcher's screen: a trainer that
// cannot start or fails is reported on a screen of the launcher's own until
// a key; one that ends well, or by a signal, brings the menu back at once.
TEST(RunTrainer, FailureIsReportedOnTheLaunchersOwnScreen) {
  const struct {
    const char* trainer;  // the stand-in's script; null: none anywhere
    const char* headline;
    std::vector<std::string> rows;  // from row 8
  } cases[] = {
      {nullptr,
       "The trainer zelvora2 was not found.",
       {"It is looked for beside zelstart, in " + OwnProgramDirectory() + ",",
        "then along PATH; never in the current folder.", "", "/bin/sh: 1: zelvora2: not found"}},
      {"echo 'zelvora2: not enough memory' >&2\nexit 1\n",
       "zelvora2 ended with status 1.",
       {"zelvora2: not enough memory"}},
      {"printf 'line one\\nline two' >&2\nexit 3\n",
       "zelvora2 ended with status 3.",
       {"line one", "line two"}},
      {"echo 'a notice' >&2\nexit 0\n", nullptr, {}},
      {"kill -INT $$\n", nullptr, {}},
  };
  for (const auto& c : cases) {
    LauncherSession session;
    TempDir bin;
    ScopedEnv path("PATH", bin.path() + ":/usr/bin:/bin");
    if (c.trainer) session.WriteScript(bin.File("zelvora2"), c.trainer);
    // Not run: the current folder is never searched.
    session.WriteScript(session.dir.File("zelvora2"), "echo downloaded\n");
    for (char key : {'3', ' ', 'x'}) session.presenter.Press(CharKey(key));
    EXPECT_EQ(session.RunMenu().outcome, Outcome::ProgramEnded) << c.headline;
    // The blank answers the report, or beeps at the menu.
    ASSERT_EQ(session.waits.size(), 3u) << (c.trainer ? c.trainer : "none");
    EXPECT_EQ(session.presenter.Beeps(), c.headline ? 0 : 1);
    if (!c.headline) {
      EXPECT_EQ(TextAt(session.waits[1], 23, 24, 19), "Enter your choice: ");
      continue;
    }
    const Screen& report = session.waits[1];
    EXPECT_EQ(Row(report, 5).find(c.headline), 40 - std::string(c.headline).size() / 2 - 1);
    EXPECT_EQ(report.CellAt(4, 9).ch, 201);
    // A line longer than the screen (the folder's name can be) goes on in
    // the next row.
    std::vector<std::string> rows;
    for (const std::string& line : c.rows) {
      size_t at = 0;
      do {
        std::string part = line.substr(at, 80);
        while (!part.empty() && part.back() == ' ') part.pop_back();
        rows.push_back(part);
        at += 80;
      } while (at < line.size());
    }
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(Row(report, 8 + static_cast<int>(i)), rows[i]) << c.headline;
    }
    EXPECT_EQ(Row(report, 8 + static_cast<int>(rows.size())), "");
    EXPECT_EQ(TextAt(report, 25, 23, 36), "Press any key to return to the menu.");
    EXPECT_EQ(report.CellAt(12, 40).background, 1);
    EXPECT_EQ(TextAt(session.waits[2], 23, 24, 19), "Enter your choice: ");
  }
}

// A process the trainer leaves behind may hold its standard error open for
// ever; the launcher stops reading once the trainer has ended.
TEST(RunTrainer, DoesNotWaitForWhatTheTrainerLeftBehind) {
  LauncherSession session;
  TempDir bin;
  ScopedEnv path("PATH", bin.path() + ":/usr/bin:/bin");
  session.WriteScript(bin.File("zelvora2"),
                      "sleep 30 &\necho $! > left\necho 'zelvora2: gone' >&2\nexit 1\n");
  for (char key : {'3', ' '}) session.presenter.Press(CharKey(key));
  session.RunMenu();
  const pid_t left = std::stoi(session.dir.Read("left"));
  // Still there, and not ended (a zombie, "Z"): the launcher did not wait.
  std::ifstream stat("/proc/" + std::to_string(left) + "/stat");
  const std::string line(std::istreambuf_iterator<char>(stat), {});
  const size_t name = line.rfind(") ");
  ASSERT_NE(name, std::string::npos) << "the launcher waited for the process left behind";
  EXPECT_NE(line[name + 2], 'Z') << "the launcher waited for the process left behind";
  kill(left, SIGKILL);
  ASSERT_EQ(session.waits.size(), 3u);
  EXPECT_EQ(Row(session.waits[1], 8), "zelvora2: gone");
}

TEST(RunChild, ReportsAProgramThatCannotStart) {
  ChildRun run;
  run.arguments = {"/nonexistent/sh", "-c", "true"};
  // A failed start is reported through started and startError, so a caller can tell it from a
  // program that ran and failed.
  const ChildResult result = RunChild(run);
  EXPECT_FALSE(result.started);
  EXPECT_FALSE(result.startError.empty());
}

TEST(CopyCommand, ReadsBothDriveLettersBack) {
  EXPECT_EQ(BuildCopyCommand('A', 'C'), "copy A:*.* C:");
  const auto drives = ParseCopyCommand("copy B:*.* D:");
  ASSERT_TRUE(drives);
  EXPECT_EQ(drives->source, 'B');
  EXPECT_EQ(drives->target, 'D');
  // The parser accepts the built form and nothing near it: drive E, a trailing space, a mask
  // without its extension part and another command are all refused.
  for (const char* other : {"copy E:*.* C:", "copy A:*.* C: ", "copy A:* C:", "del A:*.*"}) {
    EXPECT_FALSE(ParseCopyCommand(other)) << other;
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The members depend on their declaration order: drives must exist before the folder names are
// made from it, and the names before the variables that carry them. The constructor body runs
// after all of these, so it can create the folders for A and C.
class MovePrograms : public ::testing::Test {
 protected:
  MovePrograms() {
    fs::create_directory(driveA);
    fs::create_directory(driveC);
  }
  void Answer(std::initializer_list<Key> keys) {
    for (const Key& key : keys) session.presenter.Press(key);
  }
  RunResult Move() {
    // Inside the fixture the plain name means the class, so the function needs its namespace.
    return session.Run([](Launcher& l) { zel::MovePrograms(l); });
  }

  LauncherSession session;
  TempDir drives;
  // Folder names that would do harm if a shell read them as syntax.
  std::string driveA = drives.File("a b; touch pwned; $(touch pwned2) '\"");
  std::string driveC = drives.File("drive `touch pwned3` C");
  ScopedEnv a{"ZELVORA_DRIVE_A", driveA};
  // B is empty and D names a missing folder: two different ways for a drive to be not ready.
  ScopedEnv b{"ZELVORA_DRIVE_B", ""};
  ScopedEnv c{"ZELVORA_DRIVE_C", driveC};
  ScopedEnv d{"ZELVORA_DRIVE_D", drives.File("no such folder")};
};

TEST_F(MovePrograms, SmallAThenCCopiesEveryFileAndReturnsAtOnce) {
  {
    std::ofstream(driveA + "/zelvora2") << "trainer";
    std::ofstream(driveA + "/verbs.rus") << "go,idti,";
  }
  chmod((driveA + "/zelvora2").c_str(), 0751);
  fs::create_directory(driveA + "/folder");
  fs::create_directory(driveA + "/history");
  std::ofstream(driveA + "/history/0123456789abcdef.his") << "answers";
  Answer({CharKey('a'), CharKey('C')});
  const RunResult result = Move();
  EXPECT_EQ(result.outcome, Outcome::Returned);
  EXPECT_EQ(session.launcher().copyCommand, "copy A:*.* C:");
  ASSERT_EQ(session.waits.size(), 2u);
  EXPECT_EQ(TextAt(session.waits[0], 8, 9, 63), Bytes({186}) + std::string(12, ' ') +
                                                    "Which disk drive are you using now?" +
                                                    std::string(14, ' ') + Bytes({186}));
  EXPECT_EQ(session.waits[0].CursorColumn(), 60);
  EXPECT_EQ(TextAt(session.waits[1], 8, 60, 1), "A");
  EXPECT_EQ(TextAt(session.waits[1], 14, 14, 53),
            "Which disk drive do you want the programs moved to?  ");
  EXPECT_EQ(session.waits[1].CursorColumn(), 67);

  std::vector<std::string> copied;
  for (const auto& entry : fs::directory_iterator(driveC)) {
    copied.push_back(entry.path().filename().string());
  }
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, (std::vector<std::string>{"history", "verbs.rus", "zelvora2"}));
  EXPECT_EQ(ReadFile(driveC + "/history/0123456789abcdef.his"), "answers");
  std::ifstream in(driveC + "/verbs.rus");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "go,idti,");
  struct stat st;
  ASSERT_EQ(stat((driveC + "/zelvora2").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0751u);
  for (const char* harm : {"pwned", "pwned2", "pwned3"}) {
    EXPECT_FALSE(fs::exists(session.dir.File(harm))) << harm;
    EXPECT_FALSE(fs::exists(drives.File(harm))) << harm;
    EXPECT_FALSE(fs::exists(harm)) << harm;
  }
}

TEST_F(MovePrograms, SameDriveTwiceAsksBothQuestionsAgain) {
  // Small b and capital B count as the same drive; the last two keys then give a valid pair.
  Answer({CharKey('b'), CharKey('B'), CharKey('a'), CharKey('c')});
  Move();
  ASSERT_GE(session.waits.size(), 3u);
  const Screen& again = session.waits[2];
  // The text fills columns 22 to 60, so the blank at its end shows that the earlier answer is
  // gone.
  EXPECT_EQ(TextAt(again, 8, 22, 39), "Which disk drive are you using now?    ");
  EXPECT_EQ(Row(again, 14), "");
  EXPECT_EQ(session.launcher().copyCommand, "copy A:*.* C:");
}

TEST_F(MovePrograms, OtherKeysBeepAtEitherQuestionAndTheFirstAnswerStays) {
  // The first three keys beep at the first question, d answers it, 5 and Z beep at the second, and
  // a answers that: five beeps.
  Answer({CharKey('e'), ExtendedKey(kScanUp), CharKey('1'), CharKey('d'), CharKey('5'),
          CharKey('Z'), CharKey('a')});
  Move();
  EXPECT_EQ(session.presenter.Beeps(), 5);
  // Seven waits take the seven keys; the eighth is the report that drive D is not ready. waits[6]
  // is therefore the second question just before its valid answer.
  ASSERT_EQ(session.waits.size(), 8u);
  EXPECT_EQ(TextAt(session.waits[6], 8, 60, 1), "D");
  EXPECT_EQ(TextAt(session.waits[6], 14, 67, 1), " ");
  EXPECT_EQ(session.launcher().copyCommand, "copy D:*.* A:");
}

TEST_F(MovePrograms, EscAtEitherQuestionReturnsWithoutCopying) {
  for (bool atSecond : {false, true}) {
    LauncherSession fresh;
    std::ofstream(driveA + "/file") << "x";
    if (atSecond) fresh.presenter.Press(CharKey('a'));
    fresh.presenter.Press(CharKey(kEsc));
    // This key must stay unread: it would be taken if Esc led to another question or to a report.
    fresh.presenter.Press(CharKey('c'));
    const RunResult result = fresh.Run([](Launcher& l) { zel::MovePrograms(l); });
    EXPECT_EQ(result.outcome, Outcome::Returned);
    EXPECT_EQ(fresh.launcher().copyCommand, "");
    EXPECT_EQ(fresh.presenter.KeysLeft(), 1u);
    EXPECT_TRUE(fs::is_empty(driveC));
  }
}

// A drive that is not ready, or a file that cannot be copied: the report
// stays on the screen until a key is pressed.
TEST_F(MovePrograms, FailedCopyKeepsItsReportUntilAKey) {
  const struct {
    char source, target;
    std::string report;
  } cases[] = {
      {'b', 'c', "Not ready reading drive B: ZELVORA_DRIVE_B names no folder."},
      {'a', 'd', "Not ready writing drive D: ZELVORA_DRIVE_D names no folder."},
  };
  for (const auto& c : cases) {
    LauncherSession fresh;
    // The space dismisses the report; it must be used up, and the third wait is the report itself.
    for (char key : {c.source, c.target, ' '}) fresh.presenter.Press(CharKey(key));
    const RunResult result = fresh.Run([](Launcher& l) { zel::MovePrograms(l); });
    EXPECT_EQ(result.outcome, Outcome::Returned);
    EXPECT_EQ(fresh.presenter.KeysLeft(), 0u);
    ASSERT_EQ(fresh.waits.size(), 3u);
    const Screen& report = fresh.waits[2];
    EXPECT_EQ(Row(report, 8), c.report);
    EXPECT_EQ(TextAt(report, 5, 26, 27), "I'm now moving the files...");
    EXPECT_EQ(report.CellAt(4, 9).ch, 201);
    EXPECT_EQ(TextAt(report, 25, 23, 36), "Press any key to return to the menu.");
  }
}

TEST_F(MovePrograms, FileThatCannotBeCopiedIsReported) {
  std::ofstream(driveA + "/list.rus") << "a,b,";
  // A folder where the copy must put a file.
  fs::create_directory(driveC + "/list.rus");
  // With something inside it, the folder cannot be removed as an empty one to make room for the
  // file.
  fs::create_directory(driveC + "/list.rus/x");
  Answer({CharKey('a'), CharKey('c'), CharKey(' ')});
  const RunResult result = Move();
  EXPECT_EQ(result.outcome, Outcome::Returned);
  ASSERT_EQ(session.waits.size(), 3u);
  const Screen& report = session.waits[2];
  EXPECT_EQ(Row(report, 8), "list.rus");
  // Only the prefix is compared, because the rest of the message depends on the system's cp.
  EXPECT_EQ(Row(report, 9).substr(0, 3), "cp:");
  std::string rest;
  // The message may wrap over several rows, so the rows are joined with a mark and the count line
  // is searched for as one complete row, wherever it falls.
  for (int row = 10; row <= 24; ++row) rest += Row(report, row) + "|";
  EXPECT_NE(rest.find("|        0 file(s) copied|"), std::string::npos) << rest;
}

// Links are not copied (a copy of what they point to would land on the
// other drive), and a link on the target drive is replaced by the file,
// never written through, nor is a FIFO there opened; the report says how
// many links were left out and stays until a key.
TEST_F(MovePrograms, LinksAreNeitherCopiedNorWrittenThrough) {
  TempDir outside;
  outside.Write("secret", "not for copying");
  outside.Write("victim", "must stay");
  std::ofstream(driveA + "/verbs.rus") << "go,idti,";
  fs::create_symlink(outside.File("secret"), driveA + "/secret.rus");
  // Writing through this link would change victim, which is checked after the move.
  fs::create_symlink(outside.File("victim"), driveC + "/verbs.rus");
  std::ofstream(driveA + "/pipe.rus") << "a,b,";
  // Opening a FIFO for writing blocks while nobody reads it, so a copy that tried would hang here.
  ASSERT_EQ(mkfifo((driveC + "/pipe.rus").c_str(), 0644), 0);  // never opened
  Answer({CharKey('a'), CharKey('c'), CharKey(' ')});
  EXPECT_EQ(Move().outcome, Outcome::Returned);
  EXPECT_EQ(session.presenter.KeysLeft(), 0u);
  EXPECT_EQ(outside.Read("victim"), "must stay");
  EXPECT_FALSE(fs::is_symlink(driveC + "/verbs.rus"));
  std::ifstream in(driveC + "/verbs.rus");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "go,idti,");
  // symlink_status does not follow links, so a copied link would be found even if its target were
  // gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(driveC + "/secret.rus")));
  ASSERT_EQ(session.waits.size(), 3u);
  const Screen& report = session.waits[2];
  EXPECT_EQ(Row(report, 8), "pipe.rus");
  EXPECT_EQ(Row(report, 9), "cannot copy pipe.rus: on drive C: that name is no file");
  EXPECT_EQ(Row(report, 10), "verbs.rus");
  // verbs.rus is the one file copied. The link count covers secret.rus on the source drive, not
  // the link that was replaced on the target, and the skipped link's name is not listed.
  EXPECT_EQ(Row(report, 11), "        1 file(s) copied");
  EXPECT_EQ(Row(report, 12), "        1 link(s) not copied");
  EXPECT_EQ(TextAt(report, 25, 23, 36), "Press any key to return to the menu.");
}

// The history of answers goes with the lists, each device's file taken by
// content: added where the target lacks it, the rest appended where it only
// grew, nothing where the target holds it all, and beside the target's as
// a conflict copy (which the readers merge) where both drives have answers
// the other lacks. No answer is lost; what was kept beside or left is named
// and the report stays until a key.
TEST_F(MovePrograms, HistoryIsTakenAlongByContent) {
  for (const std::string& drive : {driveA, driveC}) fs::create_directory(drive + "/history");
  const std::string a = driveA + "/history/", c = driveC + "/history/";
  std::ofstream(driveA + "/verbs.rus") << "go,idti,";
  const auto write = [](const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  };
  write(a + "1111111111111111.his", "one\ntwo\n");  // grew since C's copy
  write(c + "1111111111111111.his", "one\n");
  write(a + "2222222222222222.his", "one\n");  // C's holds it all
  write(c + "2222222222222222.his", "one\ntwo\n");
  write(a + "3333333333333333.his", "one\nthree\n");  // both have answers of their own
  write(c + "3333333333333333.his", "one\ntwo\n");
  write(a + "4444444444444444.his", "only on A\n");
  write(c + "5555555555555555.his", "only on C\n");
  fs::create_symlink(driveA + "/verbs.rus", a + "6666666666666666.his");
  Answer({CharKey('a'), CharKey('c'), CharKey(' ')});
  EXPECT_EQ(Move().outcome, Outcome::Returned);
  EXPECT_EQ(session.presenter.KeysLeft(), 0u);

  EXPECT_EQ(ReadFile(c + "1111111111111111.his"), "one\ntwo\n");
  EXPECT_EQ(ReadFile(c + "2222222222222222.his"), "one\ntwo\n");
  EXPECT_EQ(ReadFile(c + "3333333333333333.his"), "one\ntwo\n");
  EXPECT_EQ(ReadFile(c + "4444444444444444.his"), "only on A\n");
  EXPECT_EQ(ReadFile(c + "5555555555555555.his"), "only on C\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(c + "6666666666666666.his")));
  std::string beside;
  for (const auto& entry : fs::directory_iterator(c)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("3333333333333333.page-conflict-")) beside = name;
  }
  ASSERT_FALSE(beside.empty());
  EXPECT_EQ(ReadFile(c + beside), "one\nthree\n");

  ASSERT_EQ(session.waits.size(), 3u);
  const Screen& report = session.waits[2];
  std::string rows;
  for (int row = 8; row <= 16; ++row) rows += Row(report, row) + "|";
  // The long line fills its row and goes on in the next.
  const std::string kept =
      "history/3333333333333333.his differs on drive C: kept beside it as history/" + beside;
  EXPECT_EQ(rows, "verbs.rus|        1 file(s) copied|history/1111111111111111.his|" +
                      kept.substr(0, 80) + "|" + kept.substr(80) +
                      "|history/4444444444444444.his|"
                      "history/6666666666666666.his left: a link is not copied|"
                      "        2 history file(s) copied||");
  EXPECT_EQ(TextAt(report, 25, 23, 36), "Press any key to return to the menu.");
}

// A history on the target drive that is a link is never written through.
TEST_F(MovePrograms, HistoryIsNeverWrittenThroughALink) {
  TempDir outside;
  fs::create_directory(driveA + "/history");
  std::ofstream(driveA + "/history/1111111111111111.his") << "answers";
  fs::create_directory_symlink(outside.path(), driveC + "/history");
  Answer({CharKey('a'), CharKey('c'), CharKey(' ')});
  EXPECT_EQ(Move().outcome, Outcome::Returned);
  EXPECT_TRUE(fs::is_empty(outside.path()));
  ASSERT_EQ(session.waits.size(), 3u);
  EXPECT_EQ(Row(session.waits[2], 8), "        0 file(s) copied");
  EXPECT_EQ(Row(session.waits[2], 9), "history left: on drive C: that name is no folder");
}

}  // namespace
}  // namespace zel::test
