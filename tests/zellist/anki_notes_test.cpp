// What an exported Anki package holds for Anki to match on a second
// import: note guids and a note type id that follow the list and its
// pairs, never the time; and the zip itself, read back by libzip.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <map>

#include "tests/support/session.h"
#include "tests/zellist/anki_fixture.h"
#include "tests/zellist/run_zellist.h"
#include "zellist/exports/anki_export.h"
#include "zellist/exports/package_writing.h"
#include "zellist/exports/package_zip.h"

namespace zel::zellist {
namespace {

using test::TempDir;

struct Note {
  std::string guid;
  int64_t noteType;
  std::string fields;
};

// The package's notes in order, and its note types' JSON.
std::vector<Note> NotesOf(const TempDir& dir, const std::string& package,
                          std::string* models = nullptr) {
  dir.Write("collection.anki2", fixture::ZipMember(dir.File(package), "collection.anki2"));
  sqlite3* db = nullptr;
  std::vector<Note> notes;
  if (sqlite3_open_v2(dir.File("collection.anki2").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, "SELECT guid, mid, flds FROM notes ORDER BY id", -1, &row, nullptr);
    while (row && sqlite3_step(row) == SQLITE_ROW) {
      notes.push_back({reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                       sqlite3_column_int64(row, 1),
                       reinterpret_cast<const char*>(sqlite3_column_text(row, 2))});
    }
    sqlite3_finalize(row);
    if (models) {
      sqlite3_prepare_v2(db, "SELECT models FROM col", -1, &row, nullptr);
      if (row && sqlite3_step(row) == SQLITE_ROW)
        *models = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
      sqlite3_finalize(row);
    }
  }
  sqlite3_close(db);
  return notes;
}

std::vector<Note> Export(const TempDir& dir, const std::string& text,
                         std::string* models = nullptr) {
  EXPECT_EQ(Zellist({"import", "-f", "-", dir.File("words.rus")}, text).status, 0);
  const Outcome run = Zellist({"export", dir.File("words.rus"), dir.File("words.apkg")});
  EXPECT_EQ(run.status, 0) << run.err;
  return NotesOf(dir, "words.apkg", models);
}

TEST(AnkiNotes, TwoExportsOfOneListGiveTheSameNotesAndNoteType) {
  TempDir dir;
  const std::string text = "castle\tза́мок\nlock\tзамо́к\nto go\tидти\nto go\tехать\n";
  std::string models;
  const std::vector<Note> first = Export(dir, text, &models);
  usleep(5000);  // another millisecond: no id may come from the time
  const std::vector<Note> second = Export(dir, text);
  ASSERT_EQ(first.size(), 4u);
  ASSERT_EQ(second.size(), 4u);
  std::map<std::string, int> guids;
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].guid, second[i].guid) << i;
    EXPECT_EQ(first[i].noteType, second[i].noteType);
    ++guids[first[i].guid];
  }
  EXPECT_EQ(guids.size(), 4u) << "each pair its own note, the two \"to go\" too";
  EXPECT_NE(models.find("\"" + std::to_string(first[0].noteType) + "\""), std::string::npos);
}

TEST(AnkiNotes, AMendedPairKeepsItsNote) {
  TempDir dir;
  const std::vector<Note> before =
      Export(dir, "house\tдом\ncastle\tза́мок\nto go\tидти\nto go\tехать\ntree\tёлка\n");
  // The Russian of "house" mended, a pair added, "tree" moved to the end.
  const std::vector<Note> after = Export(
      dir, "house\tдо́мик\ncastle\tза́мок\nto go\tидти\nto go\tехать\nnew\tновый\ntree\tёлка\n");
  ASSERT_EQ(before.size(), 5u);
  ASSERT_EQ(after.size(), 6u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(before[i].guid, after[i].guid) << i;
  EXPECT_EQ(before[4].guid, after[5].guid);
  EXPECT_EQ(after[0].fields, "house\x1fдо́мик");
  // A pair whose English another pair shares is told by both expressions:
  // mended, it is a new note, and its twin keeps its own.
  const std::vector<Note> twin =
      Export(dir, "house\tдом\ncastle\tза́мок\nto go\tидти\nto go\tпойти\ntree\tёлка\n");
  EXPECT_EQ(twin[2].guid, before[2].guid);
  EXPECT_NE(twin[3].guid, before[3].guid);
}

// A pair may come without a sound: the media map names each sound as its
// own note does, not by the sound's place among the sounds.
TEST(AnkiNotes, TheMediaMapNamesEachSoundAsItsNoteDoes) {
  TempDir dir;
  std::string missing;
  if (!LoadPackageWriting(missing)) GTEST_SKIP() << missing;
  {
    AnkiPackageWriter package(dir.File("d.apkg"), "d", 3, 1'800'000'000'000);
    package.Add({"one", "\x86o\x94"}, {}, false, "sound one", "mp3");
    package.Add({"two", "\x86o\x94" "a"}, {}, false);
    package.Add({"three", "\x86o\x94" "y"}, {}, false, "sound three", "mp3");
    package.Finish();
    ASSERT_EQ(package.problem(), "");
  }
  EXPECT_EQ(fixture::ZipMember(dir.File("d.apkg"), "media"),
            R"({"0":"zelvora-d-001.mp3","1":"zelvora-d-003.mp3"})");
  EXPECT_EQ(fixture::ZipMember(dir.File("d.apkg"), "1"), "sound three");
  const std::vector<Note> notes = NotesOf(dir, "d.apkg");
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_NE(notes[2].fields.find("[sound:zelvora-d-003.mp3]"), std::string::npos)
      << notes[2].fields;
  EXPECT_EQ(notes[1].fields.find("[sound:"), std::string::npos) << notes[1].fields;
}

// More members than the plain end record counts (65,535) take the zip64
// records, which libzip writes and reads back.
TEST(AnkiNotes, ThePackagesZipHoldsAnyNumberOfMembers) {
  TempDir dir;
  std::string missing;
  const PackageWriting* lib = LoadPackageWriting(missing);
  if (!lib) GTEST_SKIP() << missing;
  const std::string path = dir.File("many.zip");
  {
    PackageZip zip(*lib, path, 1);
    for (int i = 0; i < 70000; ++i) {
      zip.Add(std::to_string(i), i % 2 ? ZipMethod::Deflated : ZipMethod::Stored,
              "sound " + std::to_string(i));
    }
    zip.Add("big", ZipMethod::Deflated, std::string(1 << 20, 'a'));
    zip.Finish();
    EXPECT_EQ(zip.problem(), "");
  }
  int code = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  ASSERT_NE(zip, nullptr) << code;
  EXPECT_EQ(zip_get_num_entries(zip, 0), 70001);
  zip_discard(zip);
  EXPECT_EQ(fixture::ZipMember(path, "69999"), "sound 69999");
  EXPECT_EQ(fixture::ZipMember(path, "big"), std::string(1 << 20, 'a'));
}

// An archive that does not fit where it is written (its member waits in
// the scratch folder while libzip writes its copy) fails with the disk's
// reason, and leaves nothing: neither the archive, nor libzip's temporary
// file, nor the scratch folder.
TEST(AnkiNotes, AnArchiveThatDoesNotFitLeavesNothing) {
  TempDir dir;
  std::string missing;
  const PackageWriting* lib = LoadPackageWriting(missing);
  if (!lib) GTEST_SKIP() << missing;
  if (geteuid() != 0 || mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "needs root to mount a small file system";
  }
  std::string problem;
  {
    PackageZip zip(*lib, dir.File("big.zip"), 1);
    zip.Add("sound", ZipMethod::Stored, std::string(160 << 10, 's'));
    EXPECT_EQ(zip.problem(), "");
    zip.Finish();
    problem = zip.problem();
  }
  const bool empty = std::filesystem::is_empty(dir.path());
  umount2(dir.path().c_str(), MNT_DETACH);
  EXPECT_EQ(problem, "No space left on device");
  EXPECT_TRUE(empty);
}

}  // namespace
}  // namespace zel::zellist
