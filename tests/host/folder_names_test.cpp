// The folder's names kept between lookups: a start in a full folder reads
// it once, and every change another program makes to the folder's names
// (made, removed, renamed, in another case) is seen by the next lookup,
// however soon it comes.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/files/files.h"
#include "screen/keys.h"
#include "tests/support/mounts.h"
#include "tests/support/session.h"

namespace zel {
namespace {

namespace fs = std::filesystem;
using test::Row;
using test::TempDir;
using test::TrainerSession;

// Whether this kernel lets the program watch a folder; without it every
// lookup reads the folder, which is slow but never wrong.
bool CanWatchFolders() {
  const int fd = inotify_init1(IN_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// What a file holds, read through the file layer by its typed name; empty
// for a file that is not there.
std::string ReadThrough(Files& files, const std::string& name) {
  std::string text;
  try {
    const FileId file = files.OpenForReading(name);
    for (int byte = files.ReadByte(file); byte >= 0; byte = files.ReadByte(file)) {
      text.push_back(static_cast<char>(byte));
    }
    files.Close(file);
  } catch (const FileFailure&) {
  }
  return text;
}

// Another program changes the folder (a sync engine, a file manager),
// between two lookups of this one.
void ByAnotherProgram(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0); }

TEST(FolderNames, StartInAFolderOfManyFilesReadsItOnce) {
  if (!CanWatchFolders()) GTEST_SKIP() << "the kernel watches no folder here";
  TrainerSession session;
  session.AddTemplate();
  for (int i = 0; i < 2000; ++i) session.dir.Write("l" + std::to_string(i) + ".rus", "go,idti,");
  session.presenter.Press(CharKey(kEnter));
  session.RunTrainer();
  EXPECT_EQ(Row(session.screen(), 12).find("<2> do file management?"), 29u);
  // The template is opened 47 times, once for each letter.
  EXPECT_LE(session.files.NameScans(), 1u);
}

TEST(FolderNames, ChangesByOtherProgramsAreSeenByTheNextLookup) {
  TempDir dir;
  Files files(dir.path());
  files.SetFailureHandler([](int code) { throw FileFailure{code}; });
  const std::string at = "cd '" + dir.path() + "' && ";
  dir.Write("VERBS.RUS", "upper");
  EXPECT_EQ(ReadThrough(files, "verbs.rus"), "upper");

  const struct {
    const char* change;
    const char* name;  // as typed
    const char* reads;
  } cases[] = {
      {"mv VERBS.RUS Verbs.rus", "VERBS.RUS", "upper"},
      {"printf new > NOTES.RUS", "notes.rus", "new"},
      {"printf exact > verbs.rus", "verbs.rus", "exact"},
      {"rm verbs.rus", "verbs.rus", "upper"},
      {"rm Verbs.rus", "verbs.rus", ""},
      {"mv NOTES.RUS notes.rus", "Notes.rus", "new"},
  };
  for (const auto& c : cases) {
    ByAnotherProgram(at + c.change);
    EXPECT_EQ(ReadThrough(files, c.name), c.reads) << c.change;
  }
}

// Many renames in a row, each within microseconds of the lookup before:
// faster than the folder's modification time can tell apart, above all on
// a FAT disk, which keeps times to two seconds. Each list is found by its
// name in small letters and, written again, keeps its name in capitals.
void RenameInQuickSuccession(const std::string& path, int rounds) {
  Files files(path);
  files.SetFailureHandler([](int code) { throw FileFailure{code}; });
  const std::string names[] = {"LIST", "VERBS", "NOUNS", "DAYS"};
  std::FILE* made = std::fopen((path + "/LIST.RUS").c_str(), "w");
  ASSERT_TRUE(made);
  std::fclose(made);
  for (int round = 0; round < rounds; ++round) {
    const std::string& from = names[round % 4];
    const std::string& to = names[(round + 1) % 4];
    ASSERT_EQ(std::rename((path + "/" + from + ".RUS").c_str(), (path + "/" + to + ".RUS").c_str()),
              0);
    std::string typed = to + ".rus";
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_TRUE(files.Exists(typed)) << round;
    const FileId file = files.OpenReplacement(typed);
    files.Write(file, "pairs");
    files.CommitReplacement(file);
    // On a disk that ignores case every spelling opens the file: the
    // folder's own listing says which name it keeps.
    std::vector<std::string> listed;
    for (const auto& entry : fs::directory_iterator(path)) {
      listed.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(listed, std::vector<std::string>{to + ".RUS"}) << "round " << round;
  }
}

TEST(FolderNames, RenamesInQuickSuccessionAreEachSeen) {
  TempDir dir;
  RenameInQuickSuccession(dir.path(), 200);
}

TEST(FolderNames, RenamesInQuickSuccessionOnAFatDiskAreEachSeen) {
  test::FatMount disk(test::FatKind::Fat);
  if (!disk.Mounted()) GTEST_SKIP() << disk.SkipReason();
  RenameInQuickSuccession(disk.path(), 40);
}

}  // namespace
}  // namespace zel
