// A replacement goes in place only while its name still reaches the
// version the writer read: a file a sync engine renamed over the name, a
// file changed in place and a name taken meanwhile all stay, and the
// replacement can take a name of its own instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "host/files/files.h"
#include "tests/support/session.h"

namespace zel {
namespace {

using test::TempDir;

void RenameOver(const TempDir& dir, const std::string& name, const std::string& bytes) {
  dir.Write(".syncthing.tmp", bytes);
  std::filesystem::rename(dir.File(".syncthing.tmp"), dir.File(name));
}

TEST(ReplacementVersions, OnlyTheVersionReadIsReplaced) {
  struct Case {
    const char* name;
    bool listThere;  // when the version was taken
    std::function<void(const TempDir&)> meanwhile;
    bool replaced;
    const char* listAfter;  // nullptr: no list
  } const cases[] = {
      {"unchanged", true, [](const TempDir&) {}, true, "new,list,"},
      {"a sync engine's rename", true,
       [](const TempDir& d) { RenameOver(d, "list.rus", "old,list,moth,m,"); }, false,
       "old,list,moth,m,"},
      {"the same file changed in place", true,
       [](const TempDir& d) { std::ofstream(d.File("list.rus"), std::ios::app) << "moth,m,"; },
       false, "old,list,moth,m,"},
      {"removed: the writer's version takes the free name", true,
       [](const TempDir& d) { std::filesystem::remove(d.File("list.rus")); }, true, "new,list,"},
      {"a new name taken meanwhile", false,
       [](const TempDir& d) { d.Write("list.rus", "theirs,t,"); }, false, "theirs,t,"},
      {"a new name still free", false, [](const TempDir&) {}, true, "new,list,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Files files(dir.path());
    files.SetFailureHandler([](int code) { throw FileFailure{code}; });
    if (c.listThere) dir.Write("list.rus", "old,list,");
    const FileVersion read = files.VersionOf("list.rus");
    EXPECT_EQ(read.exists, c.listThere);
    const FileId file = files.OpenReplacement("list.rus");
    files.Write(file, "new,list,");
    c.meanwhile(dir);
    EXPECT_EQ(files.CommitReplacementIfUnchanged(file, read), c.replaced);
    EXPECT_EQ(dir.Read("list.rus"), c.listAfter);
    if (c.replaced) {
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"list.rus"});
      continue;
    }
    // Not replaced: the replacement is still there, for a name of its own;
    // a name that is taken is never replaced either.
    dir.Write("taken.rus", "mine,m,");
    EXPECT_FALSE(files.CommitReplacementAs(file, "taken.rus"));
    EXPECT_TRUE(files.CommitReplacementAs(file, "list.copy.rus"));
    EXPECT_EQ(dir.Read("list.copy.rus"), "new,list,");
    EXPECT_EQ(dir.Read("taken.rus"), "mine,m,");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"list.copy.rus", "list.rus", "taken.rus"}));
  }
}

TEST(ReplacementVersions, ALockKeepsTheVersionItLocked) {
  TempDir dir;
  Files files(dir.path());
  dir.Write("list.rus", "old,list,");
  const FileLock lock = files.LockForWriting("list.rus");
  ASSERT_TRUE(lock.Held());
  EXPECT_EQ(lock.version(), files.VersionOf("list.rus"));
  RenameOver(dir, "list.rus", "old,list,");
  EXPECT_FALSE(lock.version() == files.VersionOf("list.rus"));
  EXPECT_FALSE(lock.version().SameFileAs(files.VersionOf("list.rus")));
}

}  // namespace
}  // namespace zel
