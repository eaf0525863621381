// Every writing flow on a real FAT disk (and on exFAT): a new list, a name
// already taken (E and Esc), adding, editing, the converter, zellist's
// import and the launcher's copy (the lists' history with them). FAT
// through FUSE has no hard links and no rename flags, ignores case and
// keeps no modes; lists that DOS wrote, with
// upper-case 8.3 names, must be found and keep their names. Each case runs
// on a freshly made and mounted image, and ends with exactly the files it
// promises: no placeholder, no temporary file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "converter/converter.h"
#include "host/headless/headless_presenter.h"
#include "launcher/history_move.h"
#include "launcher/host_copy.h"
#include "screen/console.h"
#include "screen/program_end.h"
#include "tests/support/mounts.h"
#include "trainer/shell/trainer.h"
#include "zellist/commands/zellist.h"

namespace zel {
namespace {

namespace fs = std::filesystem;
using test::FatKind;
using test::FatMount;
using Folder = std::map<std::string, std::string>;

std::string PairKeys(int n) { return "e" + std::to_string(n) + "\ra" + std::to_string(n) + "\r\r"; }
std::string PairBytes(int n) { return "e" + std::to_string(n) + ",a" + std::to_string(n) + ","; }

// A file renamed over while a program still had it open (a list kept
// locked while its new version replaces it) is kept by FUSE drivers as
// ".fuse_hidden..." until the driver has handled the close, which comes a
// moment after the program closed it: the folder is read once those are gone.
void WaitForClosedFiles(const std::string& path) {
  for (int tries = 0; tries < 200; ++tries) {
    bool hidden = false;
    for (const auto& entry : fs::directory_iterator(path)) {
      hidden = hidden || entry.path().filename().string().starts_with(".fuse_hidden");
    }
    if (!hidden) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Every file by its name, those of a folder as "folder/name".
Folder Contents(const std::string& path, const std::string& prefix = "") {
  WaitForClosedFiles(path);
  Folder folder;
  for (const auto& entry : fs::directory_iterator(path)) {
    const std::string name = prefix + entry.path().filename().string();
    if (entry.is_directory()) {
      folder.merge(Contents(entry.path().string(), name + "/"));
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    folder[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return folder;
}

void RunTrainerWith(const std::string& path, const std::string& keys) {
  HeadlessPresenter presenter;
  Console console(presenter);
  Files files(path);
  presenter.Type(keys);
  Trainer trainer(console, files);
  try {
    RunTrainer(trainer);
  } catch (const ScriptEnded&) {
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0) << end.reason;
  }
  EXPECT_EQ(presenter.KeysLeft(), 0u);
}

struct Case {
  const char* name;
  Folder before;  // on FAT written by mcopy, as DOS names them
  std::function<void(const std::string& path)> run;
  Folder after;
};

std::vector<Case> Cases() {
  const std::string menu = "\r2";        // title screen, main menu
  const std::string leave = "\x1b\x1b";  // file-management menu, main menu
  auto trainer = [](std::string keys) {
    return [keys](const std::string& path) { RunTrainerWith(path, keys); };
  };
  return {
      {"new list",
       {},
       trainer(menu + "1fresh\r\r" + PairKeys(1) + PairKeys(2) + "\x1b" + leave),
       {{"fresh.rus", PairBytes(1) + PairBytes(2)}}},
      {"a taken name, Esc",
       {{"VERBS.RUS", "go,idti,"}},
       trainer(menu + "1verbs\r\r\x1b\x1b" + leave),
       {{"VERBS.RUS", "go,idti,"}}},
      {"a taken name, E",
       {{"VERBS.RUS", "go,idti,"}},
       trainer(menu + "1verbs\r\re" + PairKeys(1) + "\x1b" + leave),
       {{"VERBS.RUS", PairBytes(1)}}},
      {"add",
       {{"NOUNS.RUS", "cat,kot,"}},
       trainer(menu + "3nouns\r" + PairKeys(1) + "\x1b" + leave),
       {{"NOUNS.RUS", "cat,kot," + PairBytes(1)}}},
      {"edit",
       {{"NOUNS.RUS", "cat,kot,dog,pes,"}},
       trainer(menu + "2nouns\rDK\r" + leave),
       {{"NOUNS.RUS", "dog,pes,"}}},
      {"convert",
       {{"RUSS5.DAT", "cat,koshka\r\n"}},
       [](const std::string& path) {
         HeadlessPresenter presenter;
         Console console(presenter);
         Files files(path);
         presenter.Type("5\r \r");
         RunConverter(console, files);
       },
       {{"RUSS5.DAT", "cat,koshka\r\n"}, {"5.rus", "cat,koshka\r\n"}}},
      {"zellist import",
       {{"OLD.RUS", "a,b,"}},
       [](const std::string& path) {
         std::istringstream in("table\t\u0441\u0442\u043e\u043b\n");  // стол
         std::ostringstream out, err;
         EXPECT_EQ(zellist::RunZellist({"import", "--force", "-", path + "/old.rus"}, in, out, err),
                   0)
             << err.str();
       },
       {{"OLD.RUS", "table,c\x98o\x93,"}}},
      {"the launcher's copy",
       {{"OLD.RUS", "a,b,"}},
       [](const std::string& path) {
         test::TempDir source;
         source.Write("zelvora2", "trainer");
         source.Write("old.rus", "new,list,");
         fs::create_directory(source.File("history"));
         source.Write("history/0123456789abcdef.his", "answers\n");
         setenv("ZELVORA_DRIVE_A", source.path().c_str(), 1);
         setenv("ZELVORA_DRIVE_C", path.c_str(), 1);
         const ChildResult result = RunChild(HostCopyRun({'A', 'C'}, "."));
         EXPECT_FALSE(MoveHistory(source.path(), path, 'C').noteworthy);
         unsetenv("ZELVORA_DRIVE_A");
         unsetenv("ZELVORA_DRIVE_C");
         EXPECT_EQ(result.exitStatus, 0) << result.captured;
       },
       {{"OLD.RUS", "new,list,"},
        {"zelvora2", "trainer"},
        {"history/0123456789abcdef.his", "answers\n"}}},
  };
}

void RunEveryCase(FatKind kind) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> dosFiles;
    if (kind == FatKind::Fat) dosFiles.assign(c.before.begin(), c.before.end());
    FatMount disk(kind, dosFiles);
    if (!disk.Mounted()) GTEST_SKIP() << disk.SkipReason();
    SCOPED_TRACE(disk.how());
    if (kind == FatKind::ExFat) {
      for (const auto& [name, bytes] : c.before) {
        std::ofstream(disk.path() + "/" + name, std::ios::binary) << bytes;
      }
    }
    c.run(disk.path());
    EXPECT_EQ(Contents(disk.path()), c.after);
    std::string report;
    EXPECT_TRUE(disk.UnmountAndCheck(report)) << report;
  }
}

TEST(FatDisk, EveryWritingFlowKeepsItsFilesAndDosNames) { RunEveryCase(FatKind::Fat); }

TEST(ExFatDisk, EveryWritingFlowKeepsItsFiles) { RunEveryCase(FatKind::ExFat); }

}  // namespace
}  // namespace zel
