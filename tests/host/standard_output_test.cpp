// Each of the four programs, its standard output unwritable (a full disk,
// as /dev/full is): a line on standard error that says so and status 1,
// for --help and --version as for zellist's commands.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/support/session.h"

namespace zel {
namespace {

struct Ended {
  int status;
  std::string err;
};

// The built program with `args`, standard output on /dev/full.
Ended ToFullDisk(const std::vector<std::string>& args, const test::TempDir& dir) {
  const std::string program = std::string(ZELVORA_BINARY_DIR) + "/bin/" + args[0];
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, dir.File("err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {-1, "cannot start " + program};
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.Read("err")};
}

TEST(StandardOutput, AnUnwritableOneIsAFailureInEveryProgram) {
  test::TempDir dir;
  dir.Write("w.txt", "castle\tзамок\n");
  const std::vector<std::vector<std::string>> runs = {
      {"zelvora2", "--help"},
      {"zelvora2", "--version"},
      {"zelstart", "--help"},
      {"zelstart", "--version"},
      {"zelconv", "--help"},
      {"zelconv", "--version"},
      {"zellist", "--help"},
      {"zellist", "--version"},
      {"zellist", "import", dir.File("w.txt"), dir.File("w.rus")},
      {"zellist", "export", dir.File("w.rus")},
      {"zellist", "show", dir.File("w.rus")},
      {"zellist", "merge", dir.File("w.rus"), dir.File("copy.rus")}};
  dir.Write("copy.rus",
            "door,\x86\x82"
            "ep\xA8,");
  for (const std::vector<std::string>& args : runs) {
    std::string shown;
    for (const std::string& arg : args) shown += arg + " ";
    const Ended run = ToFullDisk(args, dir);
    EXPECT_EQ(run.status, 1) << shown;
    EXPECT_EQ(run.err, args[0] + ": cannot write standard output: no space left on device\n")
        << shown;
  }
  // What the import was asked for is done: the list is written.
  EXPECT_TRUE(dir.Exists("w.rus"));
}

}  // namespace
}  // namespace zel
