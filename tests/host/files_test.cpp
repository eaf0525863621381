// The file layer against real conditions: failure codes from the host's
// errors, names kept inside the folder, whole writes, and replacement.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "host/files/files.h"
#include "host/files/plain_writes.h"
#include "host/files/rename_no_replace.h"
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

namespace zel {
namespace {

// Everything under a name that is not a regular file (or a link to one)
// is a file that is not there, and no open waits on it: a FIFO would block
// an open for good, /dev/zero would be read for ever.
TEST(OddFiles, AreFilesThatAreNotThereAndNeverBlock) {
  enum Kind { Fifo, DevZero, Folder, LinkToFifo, Dangling };
  const struct {
    const char* name;
    Kind kind;
    bool writeMakesAFile;  // OpenForWriting gives the name a list of its own
  } cases[] = {{"a FIFO", Fifo, false},
               {"a link to /dev/zero", DevZero, false},
               {"a folder", Folder, false},
               {"a link to a FIFO", LinkToFifo, false},
               {"a link to nothing", Dangling, true}};
  alarm(20);  // a blocked open ends the test instead of hanging it
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recording r;
    const std::string path = r.dir.File("x.rus");
    switch (c.kind) {
      case Fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        break;
      case DevZero:
        ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
        break;
      case Folder:
        std::filesystem::create_directory(path);
        break;
      case LinkToFifo:
        ASSERT_EQ(mkfifo(r.dir.File("pipe").c_str(), 0644), 0);
        ASSERT_EQ(symlink("pipe", path.c_str()), 0);
        break;
      case Dangling:
        ASSERT_EQ(symlink("/nonexistent/zelvora-list", path.c_str()), 0);
        break;
    }
    EXPECT_EQ(r.CodeOf([&] { r.files.OpenForReading("x.rus"); }), 53);
    EXPECT_EQ(r.CodeOf([&] { r.files.OpenForAppending("x.rus"); }), 53);
    EXPECT_EQ(r.CodeOf([&] { r.files.OpenForWriting("x.rus"); }), c.writeMakesAFile ? 0 : 53);
    r.files.CloseAll();
    EXPECT_EQ(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)),
              c.writeMakesAFile);
    EXPECT_FALSE(std::filesystem::exists("/nonexistent/zelvora-list"));
  }
  alarm(0);
}

TEST(OddFiles, AShippedFileThatIsNotAFileIsTakenFromTheDataFolder) {
  alarm(20);
  Recording r;
  TempDir data;
  data.Write("zelvora2.doc", "installed");
  r.files.SetDataDirectories({data.path()});
  ASSERT_EQ(mkfifo(r.dir.File("zelvora2.doc").c_str(), 0644), 0);
  const FileId doc = r.files.OpenDataForReading("zelvora2.doc");
  std::string line;
  EXPECT_TRUE(r.files.ReadLine(doc, line));
  EXPECT_EQ(line, "installed");
  alarm(0);
}

// Where a file system has neither the no-replace flag nor hard links, a
// rename checks that the target is free first; a taken target, even a
// dangling link, is never replaced.
TEST(Rename, WithoutReplacingByEachWay) {
  const struct {
    const char* name;
    int (*rename)(int, const char*, const char*);
  } ways[] = {{"the best way there is", RenameWithoutReplacing},
              {"a checked rename", RenameIfAbsent}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    TempDir dir;
    const int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    dir.Write("from", "new");
    dir.Write("taken", "old");
    ASSERT_EQ(symlink("/nonexistent/zelvora", dir.File("dangling").c_str()), 0);
    EXPECT_EQ(way.rename(fd, "from", "taken"), EEXIST);
    EXPECT_EQ(way.rename(fd, "from", "dangling"), EEXIST);
    EXPECT_EQ(dir.Read("taken"), "old");
    EXPECT_EQ(way.rename(fd, "missing", "free"), ENOENT);
    EXPECT_EQ(way.rename(fd, "from", "free"), 0);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"dangling", "free", "taken"}));
    EXPECT_EQ(dir.Read("free"), "new");
    close(fd);
  }
}

// A whole file read onto what is already held, across the reader's
// buffer, and refused (EFBIG) only past the bound a caller sets.
TEST(PlainReads, ReadAllTakesTheRestUpToItsBound) {
  const std::string big(70000, 'x');
  const struct {
    std::string bytes;
    size_t most;  // of the file's bytes, beside what is held
    bool read;
  } cases[] = {{"", 0, true},           {"abcde", 5, true},
               {"abcde", 4, false},     {big, std::string::npos, true},
               {big, big.size(), true}, {big, big.size() - 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes.size()) + " bytes, at most " + std::to_string(c.most));
    TempDir dir;
    dir.Write("file", c.bytes);
    const int fd = open(dir.File("file").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const std::string before = "held:";
    std::string held = before;
    errno = 0;
    const size_t most = c.most == std::string::npos ? c.most : before.size() + c.most;
    EXPECT_EQ(ReadAll(fd, held, most), c.read);
    if (c.read) {
      EXPECT_EQ(held, before + c.bytes);
    } else {
      EXPECT_EQ(errno, EFBIG);
    }
    close(fd);
  }
}

// A temporary file is abandoned when no process holds its lock: such
// files go when a Files starts on the folder and when a list is written
// again; one in use stays, and so does anything that only looks like one.
TEST(TemporaryFiles, AbandonedOnesGoAndHeldOnesStay) {
  TempDir dir, outside;
  outside.Write("list", "keep");
  dir.Write(".zelvora-0123abcd.tmp", "left by a kill");
  dir.Write(".zelvora-89abcdef.tmp", "being written");
  dir.Write(".zelvora-notours.tmp", "the user's");
  dir.Write(".zelvora-0123ABCD.tmp", "the user's");
  ASSERT_EQ(symlink(outside.File("list").c_str(), dir.File(".zelvora-00000000.tmp").c_str()), 0);
  const int held = open(dir.File(".zelvora-89abcdef.tmp").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const std::vector<std::string> kept = {".zelvora-00000000.tmp", ".zelvora-0123ABCD.tmp",
                                         ".zelvora-89abcdef.tmp", ".zelvora-notours.tmp"};
  Files files(dir.path());
  EXPECT_EQ(dir.Names(), kept);
  EXPECT_EQ(outside.Read("list"), "keep");

  // Once its writer is gone, the next list written again removes it.
  close(held);
  dir.Write("list.rus", "a,b,");
  const FileId file = files.OpenReplacement("list.rus");
  files.Write(file, "c,d,");
  files.CommitReplacement(file);
  std::vector<std::string> after = {".zelvora-00000000.tmp", ".zelvora-0123ABCD.tmp",
                                    ".zelvora-notours.tmp", "list.rus"};
  EXPECT_EQ(dir.Names(), after);
}

// A name that is a link to a file elsewhere is read through, but a list
// written again replaces the name, never the file it leads to.
TEST(Replacement, OfALinkNeverWritesOutsideTheFolder) {
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    Recording r;
    TempDir outside;
    outside.Write("list", "old,list,");
    const std::string name = r.dir.File("x.rus");
    ASSERT_EQ(hard ? link(outside.File("list").c_str(), name.c_str())
                   : symlink(outside.File("list").c_str(), name.c_str()),
              0);
    const FileId file = r.files.OpenReplacement("x.rus");
    r.files.Write(file, "new,list,");
    r.files.CommitReplacement(file);
    EXPECT_EQ(outside.Read("list"), "old,list,");
    EXPECT_EQ(r.dir.Read("x.rus"), "new,list,");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(name)));
  }
}

// A folder that went away and is there again (made anew, a disk mounted
// again) is used again once no file of the old one is open; a file that
// was open in the old one goes on failing, since what it writes is lost.
TEST(Folder, ThatComesBackIsUsedAgain) {
  TempDir outer;
  const std::string path = outer.File("disk");
  std::filesystem::create_directory(path);
  Files files(path);
  std::vector<int> codes;
  files.SetFailureHandler([&](int code) {
    codes.push_back(code);
    throw FileFailure{code};
  });
  auto codeOf = [&](const std::function<void()>& operation) {
    try {
      operation();
    } catch (const FileFailure& failure) {
      return failure.code;
    }
    return 0;
  };
  const FileId old = files.OpenForAppending("list.rus");
  std::filesystem::remove_all(path);
  EXPECT_EQ(codeOf([&] { files.Write(old, "a,b,"); }), 71);
  std::filesystem::create_directory(path);
  EXPECT_EQ(codeOf([&] { files.OpenForReading("list.rus"); }), 71);  // the old file is open
  files.CloseAll();
  outer.Write("disk/list.rus", "c,d,");
  FileId file = 0;
  EXPECT_EQ(codeOf([&] { file = files.OpenForAppending("list.rus"); }), 0);
  files.Write(file, "e,f,");
  files.CloseAll();
  EXPECT_EQ(outer.Read("disk/list.rus"), "c,d,e,f,");
}

}  // namespace
}  // namespace zel
