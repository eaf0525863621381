// What zellist says when part of the way fails: the list of a split that
// is in the way by its own name, every list the trainer cannot open in one
// note, and the speech engine's missing data in zellist's words alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "tests/support/session.h"
#include "tests/zellist/run_zellist.h"

namespace zel::zellist {
namespace {

using test::TempDir;

std::string NumberedPairs(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "word " + std::to_string(i) + "\tслово\n";
  return text;
}

TEST(SplitNotes, AFolderInTheWayIsNamedAsTheListItStandsFor) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("verbs2.rus").c_str(), 0755), 0);
  const Outcome run =
      Zellist({"import", "--split", "-f", "-", dir.File("verbs.rus")}, NumberedPairs(450));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zellist: cannot write " + dir.File("verbs2.rus") +
                         ": the name cannot be used for a file there\n");
  EXPECT_FALSE(dir.Exists("verbs1.rus"));
}

TEST(SplitNotes, EveryListTheTrainerCannotOpenIsNamed) {
  TempDir dir;
  const Outcome run =
      Zellist({"import", "--split", "-", dir.File("lesson_ten.rus")}, NumberedPairs(450));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "zellist: note: the trainer opens only lists named with at most 8 characters and .rus, "
            "so it will not find " +
                dir.File("lesson_ten1.rus") + ", " + dir.File("lesson_ten2.rus") + " and " +
                dir.File("lesson_ten3.rus") + "\n");
}

// The built zellist with the engine's data in an empty folder.
TEST(EngineNotes, MissingSpeechDataIsOneLineOfZellistsOwn) {
  TempDir dir;
  ASSERT_EQ(Zellist({"import", "-", dir.File("h.rus")}, "house\tдом\n").status, 0);
  ASSERT_EQ(mkdir(dir.File("nodata").c_str(), 0755), 0);
  const std::string program = std::string(ZELVORA_BINARY_DIR) + "/bin/zellist";
  const std::string list = dir.File("h.rus"), folder = dir.File("sounds");
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("speak"),
                             const_cast<char*>("--wav"),         const_cast<char*>(list.c_str()),
                             const_cast<char*>(folder.c_str()),  nullptr};
  const std::string data = "ESPEAK_DATA_PATH=" + dir.File("nodata");
  std::vector<char*> env = {const_cast<char*>(data.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, dir.File("err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string err = dir.Read("err");
  if (err.find("libespeak-ng") != std::string::npos) GTEST_SKIP() << err;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(err, "zellist: cannot speak: the speech engine found no data (espeak-ng-data)\n");
}

}  // namespace
}  // namespace zel::zellist
