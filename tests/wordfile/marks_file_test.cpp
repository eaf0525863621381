// The marks file as the speech thread reads it: by the list's name with
// or without ".rus", without regard to ASCII case, and nothing from a file
// that is missing or no regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/session.h"
#include "wordfile/marks_file.h"

namespace zel::stress {
namespace {

TEST(ReadListMarks, FindsTheListsMarksAsTheTrainerNamesIt) {
  test::TempDir dir;
  dir.Write("Verbs.str", "zelvora stress marks 1\ngo\tидти́\n");
  std::string codes;
  StressPositions marks;
  ASSERT_TRUE(ReadMarkedRussian("идти́", codes, marks));
  for (const char* name : {"verbs", "VERBS.RUS", "Verbs.rus"}) {
    EXPECT_EQ(ReadListMarks(dir.path(), name).Of("go", codes), marks) << name;
  }
  EXPECT_TRUE(ReadListMarks(dir.path(), "nouns").Empty());
  ASSERT_EQ(mkdir(dir.File("folder.str").c_str(), 0777), 0);
  EXPECT_TRUE(ReadListMarks(dir.path(), "folder").Empty());
}

}  // namespace
}  // namespace zel::stress
