// The file layer against real conditions: failure codes from the host's
// errors, names kept inside the folder, whole writes, and replacement.
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/files.h"
#include "tests/support/session.h"

namespace zel {
namespace {

using test::TempDir;

// Files whose handler records the code and throws, as a handler that
// transfers elsewhere would.
struct Recording {
  TempDir dir;
  Files files{dir.path()};
  std::vector<int> codes;
  bool returnOnExists = false;
  Recording() {
    files.SetFailureHandler([this](int code) {
      codes.push_back(code);
      if (code == kFileExists && returnOnExists) return;
      throw FileFailure{code};
    });
  }
  int CodeOf(const std::function<void()>& operation) {
    try {
      operation();
    } catch (const FileFailure& failure) {
      return failure.code;
    }
    return 0;
  }
};

// A tmpfs mounted over a fresh folder, for the conditions only a real file
// system gives; skipped when the tests do not run as root.
class Mounted {
 public:
  explicit Mounted(const std::string& options) {
    if (geteuid() != 0) return;
    mounted_ = mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~Mounted() {
    if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
  }
  bool ok() const { return mounted_; }
  const std::string& path() const { return dir_.path(); }
  void RemountReadOnly() { mount(nullptr, dir_.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr); }

 private:
  TempDir dir_;
  bool mounted_ = false;
};

#define SKIP_UNLESS_MOUNTED(m) \
  if (!(m).ok()) GTEST_SKIP() << "needs root to mount a tmpfs (CI runs as root)"

TEST(FailureCodes, ErrnoMapping) {
  struct Case {
    int error;
    int code;
  } cases[] = {{ENOENT, 53}, {ENOTDIR, 53}, {ENAMETOOLONG, 53}, {EISDIR, 53}, {EEXIST, 58},
               {ENOSPC, 61}, {EDQUOT, 61},  {EFBIG, 61},        {EACCES, 70}, {EPERM, 70},
               {EROFS, 70},  {ENXIO, 71},   {ENODEV, 71},       {ENOMEDIUM, 71},
               {ETIMEDOUT, 71}, {EIO, 57},  {EINVAL, kPathAccessError}};
  for (const Case& c : cases) EXPECT_EQ(FailureCodeForErrno(c.error), c.code) << c.error;
}

TEST(FailureCodes, MissingFileAndFolderNamedLikeAList) {
  Recording r;
  EXPECT_EQ(r.CodeOf([&] { r.files.OpenForReading("missing.rus"); }), 53);
  std::filesystem::create_directory(r.dir.File("x.rus"));
  EXPECT_EQ(r.CodeOf([&] { r.files.OpenForReading("x.rus"); }), 53);
}

TEST(Rename, TakenTargetFailsWith58AndLeavesBothFiles) {
  Recording r;
  r.dir.Write("dummy", "");
  r.dir.Write("verbs.rus", "a,b,");
  EXPECT_EQ(r.CodeOf([&] { r.files.Rename("dummy", "verbs.rus"); }), 58);
  EXPECT_EQ(r.dir.Read("verbs.rus"), "a,b,");
  EXPECT_TRUE(r.dir.Exists("dummy"));
  // A handler that returns lets the rename count as done.
  r.returnOnExists = true;
  EXPECT_EQ(r.CodeOf([&] { r.files.Rename("dummy", "VERBS.rus"); }), 0);
  r.files.Rename("dummy", "nouns.rus");
  EXPECT_TRUE(r.dir.Exists("nouns.rus"));
  EXPECT_FALSE(r.dir.Exists("dummy"));
}

TEST(Names, ThatCouldLeaveTheFolderNeverReachTheFileSystem) {
  Recording r;
  TempDir outside;
  const std::string escape = "../" + std::filesystem::path(outside.path()).filename().string() + "/x";
  for (const std::string& name : {escape, std::string(".."), std::string("."),
                                  std::string("a\x01" "b"), std::string("a\0b", 3),
                                  outside.File("y")}) {
    EXPECT_EQ(r.CodeOf([&] { r.files.OpenForWriting(name); }), 53) << name;
    EXPECT_EQ(r.CodeOf([&] { r.files.OpenForReading(name); }), 53) << name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
  EXPECT_TRUE(std::filesystem::is_empty(r.dir.path()));
}

TEST(Names, MatchWithoutRegardToCaseAndCp437BecomesUtf8) {
  Recording r;
  r.dir.Write("VERBS.RUS", "x,y,");
  const FileId file = r.files.OpenForReading("verbs.rus");
  EXPECT_EQ(r.files.ReadByte(file), 'x');
  r.files.CloseAll();
  r.files.Write(r.files.OpenForWriting("caf\x82.rus"), "z");
  EXPECT_EQ(r.dir.Read("café.rus"), "z");
  const DirectoryListing listing = r.files.List(".rus");
  ASSERT_EQ(listing.entries.size(), 2u);
  EXPECT_EQ(listing.entries[0].name, "caf\x82.rus");
  EXPECT_EQ(listing.entries[1].name, "VERBS.RUS");
}

TEST(Reading, BytesLinesAndTheEnd) {
  Recording r;
  r.dir.Write("doc", "one\r\ntwo\nthree");
  const FileId file = r.files.OpenForReading("doc");
  std::string line;
  std::vector<std::string> lines;
  while (r.files.ReadLine(file, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_TRUE(r.files.AtEnd(file));
  EXPECT_EQ(r.files.ReadByte(file), -1);
}

TEST(Replacement, CommitReplacesAndAnUncommittedOneLeavesTheOldFile) {
  Recording r;
  r.dir.Write("list.rus", "old,old,");
  FileId file = r.files.OpenReplacement("list.rus");
  r.files.Write(file, "new,");
  r.files.CloseAll();
  EXPECT_EQ(r.dir.Read("list.rus"), "old,old,");
  file = r.files.OpenReplacement("list.rus");
  r.files.Write(file, "new,new,");
  r.files.CommitReplacement(file);
  EXPECT_EQ(r.dir.Read("list.rus"), "new,new,");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(r.dir.path()), {}), 1);
}

TEST(RealFileSystems, FullDiskGives61AndCutsTheWriteBack) {
  Mounted m("size=16k");
  SKIP_UNLESS_MOUNTED(m);
  Files files(m.path());
  files.SetFailureHandler([&](int code) { throw FileFailure{code}; });
  const FileId file = files.OpenForAppending("list.rus");
  files.Write(file, "first,entry,");
  int code = 0;
  try {
    for (int i = 0; i < 100; ++i) files.Write(file, std::string(1000, 'x') + ",");
  } catch (const FileFailure& failure) {
    code = failure.code;
  }
  EXPECT_EQ(code, 61);
  files.CloseAll();
  const std::string content = [&] {
    std::ifstream in(m.path() + "/list.rus", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  // Whole writes only: the first entry, then whole 1001-byte pieces.
  ASSERT_GE(content.size(), 12u);
  EXPECT_EQ((content.size() - 12) % 1001, 0u);
}

TEST(RealFileSystems, ReadOnlyDiskGives70) {
  Mounted m("size=64k");
  SKIP_UNLESS_MOUNTED(m);
  {
    std::ofstream(m.path() + "/old.rus") << "a,b,";
  }
  m.RemountReadOnly();
  Files files(m.path());
  files.SetFailureHandler([&](int code) { throw FileFailure{code}; });
  for (auto open : {&Files::OpenForWriting, &Files::OpenForAppending, &Files::OpenReplacement}) {
    int code = 0;
    try {
      (files.*open)("old.rus");
    } catch (const FileFailure& failure) {
      code = failure.code;
    }
    EXPECT_EQ(code, 70);
  }
  int code = 0;
  try {
    files.Rename("old.rus", "new.rus");
  } catch (const FileFailure& failure) {
    code = failure.code;
  }
  EXPECT_EQ(code, 70);
}

}  // namespace
}  // namespace zel
