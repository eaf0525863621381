// Whatever stands at a list's marks file name, the list is used: a folder,
// a pipe, a device, a file larger than the list's marks can be or with a
// line longer than any pair's is named as what it is, left alone, and read
// as no marks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "tests/support/session.h"
#include "tests/zellist/run_zellist.h"
#include "wordfile/marks_file.h"

namespace zel::zellist {
namespace {

using test::TempDir;

struct Kind {
  const char* what;
  std::function<void(const TempDir&)> make;
  std::string note;      // what the note says of w.str
  bool regular = false;  // a regular file, which the programs' own marks replace
};

std::vector<Kind> Kinds() {
  return {
      {"folder", [](const TempDir& d) { mkdir(d.File("w.str").c_str(), 0755); },
       "is a folder, not a marks file"},
      {"pipe", [](const TempDir& d) { mkfifo(d.File("w.str").c_str(), 0644); },
       "is a named pipe, not a marks file"},
      {"device",
       [](const TempDir& d) { ASSERT_EQ(symlink("/dev/zero", d.File("w.str").c_str()), 0); },
       "is a device, not a marks file"},
      {"huge file",
       [](const TempDir& d) {
         const int fd = open(d.File("w.str").c_str(), O_WRONLY | O_CREAT, 0644);
         ASSERT_EQ(ftruncate(fd, off_t{3} << 30), 0);  // 3 GiB of nothing, as truncate -s makes
         close(fd);
       },
       "is larger (3221225472 bytes) than the marks of its list can be, so not a marks file", true},
      {"long line",
       [](const TempDir& d) {
         d.Write("w.str",
                 "zelvora stress marks 1\n" + std::string(5000, 'x') + "\ncastle\tза́мок\n");
       },
       "has a line (2) longer than any pair's, so not a marks file", true},
  };
}

// A list of one pair with `kind` under its marks file's name, as it was.
void ListWith(const Kind& kind, const TempDir& dir, struct stat& before) {
  ASSERT_EQ(Zellist({"import", "-", dir.File("w.rus")}, "castle\tзамок\n").status, 0);
  kind.make(dir);
  ASSERT_EQ(lstat(dir.File("w.str").c_str(), &before), 0);
}

TEST(MarksFileKinds, TheListIsShownExportedAndMergedWithoutThem) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.what);
    TempDir dir;
    ASSERT_EQ(Zellist({"import", "-", dir.File("w.rus")}, "castle\tзамок\nlock\tзамок\n").status,
              0);
    kind.make(dir);
    const std::string note = "zellist: note: " + dir.File("w.str") + " " + kind.note + "; " +
                             dir.File("w.rus") + " is read without stress marks\n";
    const Outcome shown = Zellist({"show", dir.File("w.rus")});
    EXPECT_EQ(shown.status, 0);
    EXPECT_NE(shown.out.find("2  lock"), std::string::npos) << shown.out;
    EXPECT_EQ(shown.err, note);
    const Outcome text = Zellist({"export", dir.File("w.rus")});
    EXPECT_EQ(text.out, "castle\tзамок\nlock\tзамок\n");
    EXPECT_EQ(text.err, note);
    const Outcome anki = Zellist({"export", dir.File("w.rus"), dir.File("w.apkg")});
    EXPECT_EQ(anki.status, 0) << anki.err;
    EXPECT_TRUE(dir.Exists("w.apkg"));

    ASSERT_EQ(Zellist({"import", "-", dir.File("copy.rus")}, "castle\tзамок\ndoor\tдве́рь\n").status,
              0);
    const Outcome merged = Zellist({"merge", dir.File("w.rus"), dir.File("copy.rus")});
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_NE(merged.out.find("1 pair added"), std::string::npos) << merged.out;
    if (kind.regular) {
      EXPECT_EQ(dir.Read("w.str"), "zelvora stress marks 1\ndoor\tдве́рь\n");
    } else {
      EXPECT_NE(merged.err.find(dir.File("w.str") + " " + kind.note + "; it is left as it is"),
                std::string::npos)
          << merged.err;
    }
  }
}

TEST(MarksFileKinds, AnImportOverTheListWritesTheListAndLeavesThem) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.what);
    TempDir dir;
    struct stat before;
    ASSERT_NO_FATAL_FAILURE(ListWith(kind, dir, before));
    const Outcome run = Zellist({"import", "-f", "-", dir.File("w.rus")}, "lock\tзамо́к\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Zellist({"export", dir.File("w.rus")}).out.substr(0, 11), "lock\tзам");
    struct stat after;
    ASSERT_EQ(lstat(dir.File("w.str").c_str(), &after), 0);
    if (!kind.regular) {
      EXPECT_EQ(run.err, "zellist: note: " + dir.File("w.str") + " " + kind.note +
                             "; it is left as it is, and the stress marks of " + dir.File("w.rus") +
                             " are not written\n");
      EXPECT_EQ(after.st_ino, before.st_ino);
    } else {
      // A regular file under the name is the list's own marks file: the
      // import's marks take its place.
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(dir.Read("w.str"), "zelvora stress marks 1\nlock\tзамо́к\n");
    }
  }
}

// The trainer keeps a list's marks true after each flow that writes it:
// over a marks file that is none, it reads nothing and leaves it.
TEST(MarksFileKinds, TheTrainerLeavesThemAsTheyAre) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.what);
    TempDir dir;
    struct stat before;
    ASSERT_NO_FATAL_FAILURE(ListWith(kind, dir, before));
    stress::KeepStressTrue(dir.path(), "w.rus");
    EXPECT_TRUE(stress::ReadListMarks(dir.path(), "w").Empty());
    struct stat after;
    ASSERT_EQ(lstat(dir.File("w.str").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
  }
}

}  // namespace
}  // namespace zel::zellist
