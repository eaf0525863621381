// A list file that may not be written (no write permission), in a folder
// that may: no flow changes it, the edit flow and the converter included,
// although they write a replacement beside the list and rename it over.
// Root may write any file, so as root each case runs in a child process
// that has given up root.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "converter/converter.h"
#include "tests/support/session.h"
#include "trainer/wordlists/flows.h"

namespace zel {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// Runs `body` in a child without root; its exit status, or -1.
int RunUnprivileged(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 ||
                           setuid(kNobody) != 0)) {
      _exit(100);
    }
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A session whose folder anyone may write, holding list.rus and 1.rus
// read-only.
struct ProtectedSession : test::TrainerSession {
  ProtectedSession() {
    fs::permissions(dir.path(), fs::perms::all);
    for (const char* name : {"list.rus", "1.rus"}) {
      dir.Write(name, "one,odin,two,dva,");
      fs::permissions(dir.File(name), fs::perms::owner_read | fs::perms::group_read |
                                          fs::perms::others_read);
    }
    dir.Write("Russ1.dat", "cat,koshka\r\n");
    fs::permissions(dir.File("Russ1.dat"), fs::perms::all);
    presenter.OnWait([this](const Screen& s) {
      refused = refused || s.TextAt(10, 27, 29) == "Your disk is write protected." ||
                s.TextAt(6, 8, 22) == "Something went wrong. ";
    });
  }
  bool refused = false;
};

TEST(ProtectedList, NoFlowWritesIt) {
  struct Case {
    const char* name;
    std::string keys;
    std::function<void(ProtectedSession&)> run;
  } cases[] = {
      {"edit", "list\rDF", [](ProtectedSession& s) { EditList(s.trainer); }},
      {"add", "list\rdog\rpes\r\r", [](ProtectedSession& s) { AddToList(s.trainer); }},
      {"new list over it", "list\r\rE", [](ProtectedSession& s) { MakeNewList(s.trainer); }},
      {"converter", "1\r \r", [](ProtectedSession& s) { RunConverter(s.console, s.files); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProtectedSession s;
    s.presenter.Type(c.keys);
    const int status = RunUnprivileged([&] {
      try {
        c.run(s);
      } catch (const Transfer&) {
      } catch (const ScriptEnded&) {
      }
      return s.refused ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << "no write-protected message (100: could not give up root)";
    EXPECT_EQ(s.dir.Read("list.rus"), "one,odin,two,dva,");
    EXPECT_EQ(s.dir.Read("1.rus"), "one,odin,two,dva,");
    for (const auto& entry : fs::directory_iterator(s.dir.path())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".zelvora-"));
    }
  }
}

}  // namespace
}  // namespace zel
