// Anki packages made to harm: collections whose tables are programs (views
// over endless queries, virtual tables, triggers, computed columns),
// values and JSON past every deck's size, and small packages that unpack
// to huge collections. Each is refused with its reason, at once, with no
// list written and nothing left in the temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/session.h"
#include "tests/zellist/anki_fixture.h"
#include "tests/zellist/run_zellist.h"

namespace zel::zellist {
namespace {

using fixture::PackageForm;
using test::TempDir;

const char* const kModels =
    "'{\"1\": {\"id\": 1, \"name\": \"Basic\", \"flds\": [{\"name\": \"Front\", \"ord\": 0}, "
    "{\"name\": \"Back\", \"ord\": 1}]}}'";
const std::string kCol = "CREATE TABLE col (id integer primary key, models text)";
const std::string kColRow = std::string("INSERT INTO col VALUES (1, ") + kModels + ")";
const std::string kNotes = "CREATE TABLE notes (id integer primary key, mid integer, flds text)";
const std::string kNoteRow = "INSERT INTO notes VALUES (1, 1, 'dog' || char(31) || 'собака')";
const std::string kNoteTypes = "CREATE TABLE notetypes (id integer primary key, name text)";
const std::string kFields = "CREATE TABLE fields (ntid integer, ord integer, name text)";
const std::string kNoteTypeRows =
    "INSERT INTO notetypes VALUES (1, 'Basic'); INSERT INTO fields VALUES (1, 0, 'Front'), (1, 1, "
    "'Back')";
// The notes of the package that never finished: a view over an endless
// recursive query.
const std::string kEndlessNotes =
    "CREATE VIEW notes AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
    "SELECT x AS id, 1 AS mid, 'w' || x || char(31) || 'слово' AS flds FROM c";

// The temporary folder of the zellist run in this process, a folder of the
// test's own while it lives, so that what is left there can be seen.
class ScratchTemporaryFolder {
 public:
  ScratchTemporaryFolder() {
    const char* old = std::getenv("TMPDIR");
    if (old) old_ = old;
    hadOld_ = old != nullptr;
    setenv("TMPDIR", dir_.path().c_str(), 1);
  }
  ~ScratchTemporaryFolder() {
    if (hadOld_) {
      setenv("TMPDIR", old_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::string old_;
  bool hadOld_ = false;
};

TEST(HostilePackages, CollectionsThatAreProgramsAreRefusedUnread) {
  struct Case {
    const char* what;
    PackageForm form;
    std::vector<std::string> sql;
    std::string reason;
  };
  const std::string plain =
      ", not a plain table: a deck is data, and zellist runs nothing that a file brings";
  const Case cases[] = {
      {"endless view",
       PackageForm::Anki21b,
       {kNoteTypes, kFields, kNoteTypeRows, kEndlessNotes},
       "its \"notes\" is a view" + plain},
      {"view named in capitals",
       PackageForm::Anki2,
       {kCol, kColRow, "CREATE VIEW NOTES AS SELECT 1 AS id"},
       "its \"notes\" is a view" + plain},
      {"note types as a view",
       PackageForm::Anki21b,
       {kNotes, kNoteRow, kFields, "CREATE VIEW notetypes AS SELECT 1 AS id, 'Basic' AS name"},
       "its \"notetypes\" is a view" + plain},
      {"col as a view",
       PackageForm::Anki2,
       {kNotes, kNoteRow, std::string("CREATE VIEW col AS SELECT ") + kModels + " AS models"},
       "its \"col\" is a view" + plain},
      {"virtual table",
       PackageForm::Anki2,
       {kCol, kColRow, "CREATE VIRTUAL TABLE notes USING fts5(id, mid, flds)"},
       "its \"notes\" is a virtual table" + plain},
      {"trigger",
       PackageForm::Anki2,
       {kCol, kColRow, kNotes, kNoteRow,
        "CREATE TRIGGER grow AFTER INSERT ON notes BEGIN SELECT 1; END"},
       "its \"notes\" is a table with triggers" + plain},
      {"computed column",
       PackageForm::Anki2,
       {kCol, kColRow,
        "CREATE TABLE notes (id integer primary key, mid integer, "
        "flds text GENERATED ALWAYS AS (upper(id)) VIRTUAL)",
        "INSERT INTO notes (id, mid) VALUES (1, 1)"},
       "its \"notes\" is a table of computed columns" + plain},
      // A value that unpacks from a few kilobytes to more than any note.
      {"huge value",
       PackageForm::Anki21b,
       {kNoteTypes, kFields, kNoteTypeRows, kNotes,
        "INSERT INTO notes VALUES (1, 1, printf('%.*c', 9000000, 'x'))"},
       "its collection holds a value longer than 8 MB, far longer than any note"},
      {"JSON nested without end",
       PackageForm::Anki2,
       {kNotes, kNoteRow, kCol, "INSERT INTO col VALUES (1, printf('%.*c', 100000, '['))"},
       "its note types cannot be read (the JSON in the col table is damaged)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ScratchTemporaryFolder temporary;
    fixture::WriteSqlPackage(dir.File("deck.apkg"), dir.path(), c.sql, c.form);
    for (const char* command : {"import", "fields"}) {
      std::vector<std::string> args = {command, dir.File("deck.apkg")};
      if (std::string(command) == "import") args.push_back(dir.File("deck.rus"));
      const Outcome run = Zellist(args);
      EXPECT_EQ(run.status, 1) << command;
      EXPECT_EQ(run.err, "zellist: cannot read " + dir.File("deck.apkg") + ": " + c.reason + "\n")
          << command;
    }
    EXPECT_FALSE(dir.Exists("deck.rus"));
    EXPECT_TRUE(temporary.dir().Names().empty());
  }
}

TEST(HostilePackages, PlainTablesOfTheSameDeckImport) {
  // The same tables as the hostile cases, plain: the checks refuse only
  // what is not data.
  TempDir dir;
  ScratchTemporaryFolder temporary;
  fixture::WriteSqlPackage(dir.File("deck.apkg"), dir.path(),
                           {kNoteTypes, kFields, kNoteTypeRows, kNotes, kNoteRow},
                           PackageForm::Anki21b);
  const Outcome run = Zellist({"import", dir.File("deck.apkg"), dir.File("deck.rus")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(dir.Read("deck.rus").starts_with("dog,")) << dir.Read("deck.rus");
  // From standard input, the package is read as from a file.
  const Outcome piped = Zellist({"import", "-", dir.File("piped.rus")}, dir.Read("deck.apkg"));
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(dir.Read("piped.rus"), dir.Read("deck.rus"));
  EXPECT_TRUE(temporary.dir().Names().empty());
}

// The first 100 bytes of an SQLite database of `pages` pages of 4096
// bytes, as its header declares them.
std::string DatabaseHeader(uint32_t pages) {
  std::string header(100, '\0');
  header.replace(0, 16, std::string("SQLite format 3\0", 16));
  header[16] = 0x10;
  header[18] = header[19] = 1;
  header[21] = 64;
  header[22] = header[23] = 32;
  header[27] = header[95] = 1;  // the change counter, and the version valid for it
  for (int i = 0; i < 4; ++i) header[28 + i] = static_cast<char>(pages >> (24 - 8 * i));
  return header;
}

TEST(HostilePackages, SmallPackagesOfHugeCollectionsAreRefusedBeforeTheyUnpack) {
  struct Case {
    const char* what;
    std::string head;
    std::string reason;
  };
  // 64 MB of zeros after the head, a few kilobytes compressed: refused at
  // the first piece, whatever follows.
  const Case cases[] = {
      {"zeros", "", "its collection is not an SQLite database"},
      {"a header of 4 GiB", DatabaseHeader(1u << 20),
       "its collection is larger than 1 GiB, far larger than any deck"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ScratchTemporaryFolder temporary;
    fixture::WriteZip(dir.File("bomb.apkg"),
                      {{"collection.anki21b", fixture::ZstdStreamOfZeros(c.head, 64 << 20)}});
    EXPECT_LT(dir.Read("bomb.apkg").size(), 16u << 10);
    const Outcome run = Zellist({"import", dir.File("bomb.apkg"), dir.File("bomb.rus")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zellist: cannot read " + dir.File("bomb.apkg") + ": " + c.reason + "\n");
    EXPECT_FALSE(dir.Exists("bomb.rus"));
    EXPECT_TRUE(temporary.dir().Names().empty());
  }
}

}  // namespace
}  // namespace zel::zellist
