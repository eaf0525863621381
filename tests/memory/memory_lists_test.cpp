// The lists a review or progress screen reads: only files of the folder
// itself that are lists, each refusal named in a notice.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/session.h"
#include "trainer/review/memory_context.h"

namespace zel {
namespace {

using test::TempDir;
using test::TrainerSession;

std::vector<std::string> Names(const std::vector<NamedList>& lists) {
  std::vector<std::string> names;
  for (const NamedList& named : lists) names.push_back(named.name);
  return names;
}

TEST(MemoryLists, OnlyFilesOfTheFolderAreReadAndEachRefusalIsNamed) {
  TrainerSession s;
  TempDir outside;
  outside.Write("secret.rus", "password,hunter2,");
  s.dir.Write("animals.rus", "cat,\x91o\x98,");
  std::filesystem::create_symlink(outside.File("secret.rus"), s.dir.File("link.rus"));
  ASSERT_EQ(mkfifo(s.dir.File("pipe.rus").c_str(), 0644), 0);
  s.dir.Write("colours.rus",
              "<<<<<<< HEAD\nred,kr,\n=======\nred,kr,colour; color,cv,\n>>>>>>> 1a2b3c4\n");
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named lists" : "every list");
    std::vector<std::string> notices;
    const std::vector<NamedList> lists =
        LoadMemoryLists(s.trainer,
                        named ? std::vector<std::string>{"animals", "colours", "link", "pipe"}
                              : std::vector<std::string>{},
                        notices);
    EXPECT_EQ(Names(lists), std::vector<std::string>{"animals"});
    EXPECT_EQ(notices, (std::vector<std::string>{
                           "The list colours is left out: it holds version-control conflict "
                           "marks.",
                           "The list link is left out: it is a link to another file.",
                           "The list pipe is left out: it is a named pipe."}));
  }
}

TEST(MemoryLists, AConflictCopyIsCountedUnderItsList) {
  TrainerSession s;
  s.dir.Write("colours.rus", "red,kr,green,ze,");
  s.dir.Write("colours.sync-conflict-20261226-021500-ABCDEFG.rus", "red,kr,blue,si,");
  s.dir.Write("colours.trainer-conflict-20261227-101500.rus", "green,ze,grey,se,");
  s.dir.Write("verbs.sync-conflict-20261226-021500-ABCDEFG.rus", "go,id,");
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::vector<std::string> lists;
  } const cases[] = {
      {"every list", {}, {"colours", "verbs"}},
      {"a copy named by its short name", {"colour~1"}, {"colours"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> notices;
    const std::vector<NamedList> lists = LoadMemoryLists(s.trainer, c.names, notices);
    EXPECT_EQ(Names(lists), c.lists);
    if (c.names.empty()) {
      // Each pair once, the list's own first.
      EXPECT_EQ(
          lists[0].list.entries,
          (std::vector<WordEntry>{{"red", "kr"}, {"green", "ze"}, {"blue", "si"}, {"grey", "se"}}));
      EXPECT_EQ(notices, (std::vector<std::string>{
                             "The list colours has 2 conflict copies, counted with it (zellist "
                             "merge joins them).",
                             "The list verbs has a conflict copy, counted with it (zellist merge "
                             "joins them)."}));
    }
  }
}

}  // namespace
}  // namespace zel
