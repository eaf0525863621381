// Making Anki packages with SQLite, zstd, libzip and nlohmann-json.
#include "tests/zellist/anki_fixture.h"

#include <sqlite3.h>
#include <zip.h>
#include <zstd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace zel::zellist::fixture {
namespace {

// Builds Anki packages for tests out of real SQLite databases. A database is made in a scratch
// file through Run and Insert, closed, and read back as bytes; those are compressed with zstd for
// the Anki21b form and added to a zip under the member name of the form. WriteAnkiPackage fills
// the tables from a deck, while WriteSqlPackage runs whatever statements it is given. WriteZip and
// ZstdStreamOfZeros make archives and compressed data without a database. Library errors that are
// checked become a std::runtime_error, so a fixture that cannot be made stops its test.
void Run(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : "?";
    sqlite3_free(message);
    throw std::runtime_error("sqlite: " + text + " in " + sql);
  }
}

// Binds all the numbers first and then all the texts, whatever their columns. The placeholders in
// the SQL must therefore stand in that order: for notes, the id and the note type, then the joined
// fields.
void Insert(sqlite3* db, const std::string& sql, const std::vector<std::string>& texts,
            const std::vector<int64_t>& numbers) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error("sqlite: cannot prepare " + sql);
  }
  int at = 1;
  for (int64_t number : numbers) sqlite3_bind_int64(statement, at++, number);
  for (const std::string& text : texts) {
    // The length is passed explicitly, so the text need not end at a zero byte, and
    // SQLITE_TRANSIENT makes SQLite take its own copy.
    sqlite3_bind_text(statement, at++, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  if (sqlite3_step(statement) != SQLITE_DONE) throw std::runtime_error("sqlite: cannot run " + sql);
  sqlite3_finalize(statement);
}

// Puts the separator before every field but the first, so empty fields keep their place: "a" and
// "" give "a" followed by 1F.
std::string Joined(const std::vector<std::string>& fields) {
  std::string flds;
  for (size_t i = 0; i < fields.size(); ++i) flds += (i ? "\x1f" : "") + fields[i];
  return flds;
}

// Both forms use this table. sfld is declared integer, but SQLite still accepts the empty text
// that the rows put there.
const char* kNotesTable =
    "CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null, "
    "mod integer not null, usn integer not null, tags text not null, flds text not null, "
    "sfld integer not null, csum integer not null, flags integer not null, data text not null)";
const char* kColTable =
    "CREATE TABLE col (id integer primary key, crt integer not null, mod integer not null, "
    "scm integer not null, ver integer not null, dty integer not null, usn integer not null, "
    "ls integer not null, conf text not null, models text not null, decks text not null, "
    "dconf text not null, tags text not null)";

// Returns the bytes of a finished collection. With `current` the note types go into tables of
// their own; otherwise they become JSON in the models column of col.
std::string Database(const std::string& file, const FixtureDeck& deck, bool current) {
  // A database left from an earlier call would already have these tables, and creating them again
  // would fail.
  std::remove(file.c_str());
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("sqlite: cannot open");
  // One transaction around everything spares SQLite a commit for each inserted row.
  Run(db, "BEGIN");
  Run(db, kColTable);
  Run(db, kNotesTable);
  nlohmann::json models = nlohmann::json::object();
  if (current) {
    Run(db, "CREATE TABLE notetypes (id integer not null primary key, name text not null, "
            "mtime_secs integer not null, usn integer not null, config blob not null)");
    Run(db, "CREATE TABLE fields (ntid integer not null, ord integer not null, name text not null, "
            "config blob not null, primary key (ntid, ord)) without rowid");
    for (const FixtureNoteType& type : deck.noteTypes) {
      Insert(db, "INSERT INTO notetypes VALUES (?, ?, 0, 0, x'')", {type.name}, {type.id});
      // Fields go in in reverse, so that only their ord gives their order.
      for (size_t i = type.fields.size(); i-- > 0;) {
        Insert(db, "INSERT INTO fields VALUES (?, ?, ?, x'')", {type.fields[i]},
               {type.id, static_cast<int64_t>(i)});
      }
    }
  } else {
    for (const FixtureNoteType& type : deck.noteTypes) {
      nlohmann::json fields = nlohmann::json::array();
      // The test comes before the decrement, so two fields give i = 1 and then 0, and none give no
      // pass at all. As in the tables above, ord carries the order, not the place in the array.
      for (size_t i = type.fields.size(); i-- > 0;) {
        fields.push_back({{"name", type.fields[i]}, {"ord", i}, {"sticky", false}, {"rtl", false}});
      }
      // The key is the id as text, since JSON object keys are strings; the same id is repeated
      // inside as a number.
      models[std::to_string(type.id)] = {{"id", type.id}, {"name", type.name}, {"flds", fields},
                                         {"type", 0}, {"sortf", 0}};
    }
  }
  // The version goes with the layout: 18 for the separate tables, 11 for the JSON. It stands
  // before models among the columns, which suits the order in which Insert binds.
  Insert(db, "INSERT INTO col VALUES (1, 0, 0, 0, ?, 0, 0, 0, '{}', ?, '{}', '{}', '{}')",
         {current ? std::string() : models.dump()}, {current ? 18 : 11});
  // Notes are numbered by when they were made (their ids), not by their
  // rows: the rows go in last note first.
  for (size_t i = deck.notes.size(); i-- > 0;) {
    const FixtureNote& note = deck.notes[i];
    // With three notes the ids end in 002, 001 and 000 in the order of insertion, so sorting by id
    // gives back the deck's order.
    Insert(db, "INSERT INTO notes VALUES (?, 'guid', ?, 0, 0, '', ?, '', 0, 0, '')",
           {Joined(note.fields)}, {1700000000000 + static_cast<int64_t>(i), note.noteType});
  }
  Run(db, "COMMIT");
  // The database is committed and closed before the file is read, so the bytes are a complete
  // database.
  sqlite3_close(db);
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Adds one member, replacing any of the same name. libzip reads the data only when the archive is
// closed, by which time the caller's string may be gone, so it gets a copy.
void AddToZip(zip_t* zip, const std::string& name, const std::string& bytes) {
  // The copy must come from malloc because the last argument of zip_source_buffer hands it to
  // libzip, which releases it with free. The extra byte keeps the request above zero for an empty
  // member.
  void* copy = std::malloc(bytes.size() + 1);
  std::memcpy(copy, bytes.data(), bytes.size());
  zip_source_t* source = zip_source_buffer(zip, copy, bytes.size(), 1);
  if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
    throw std::runtime_error("zip: cannot add " + name);
  }
}

}  // namespace

void WriteAnkiPackage(const std::string& path, const std::string& scratch, const FixtureDeck& deck,
                      PackageForm form) {
  int error = 0;
  // ZIP_TRUNCATE drops whatever archive was at the path, so no old members survive.
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) throw std::runtime_error("zip: cannot create " + path);
  if (form == PackageForm::Anki21b) {
    const std::string db = Database(scratch + "/collection.db", deck, true);
    // The bound is the largest size the compressed data can have, so one call is enough; the
    // string is then cut to the size really used.
    std::string packed(ZSTD_compressBound(db.size()), '\0');
    packed.resize(ZSTD_compress(packed.data(), packed.size(), db.data(), db.size(), 3));
    AddToZip(zip, "collection.anki21b", packed);
    const FixtureDeck update{{{1, "Basic", {"Front", "Back"}}},
                             {{1, {"Please update to the latest Anki version, then import the .colpkg/.apkg file again.", ""}}}};
    AddToZip(zip, "collection.anki2", Database(scratch + "/update.db", update, false));
    // The length is given because the bytes include zeros, and a string made from the bare literal
    // would stop at the first of them.
    AddToZip(zip, "media", std::string("\x28\xb5\x2f\xfd\x00\x00\x01\x00\x00", 9));
  } else {
    AddToZip(zip, form == PackageForm::Anki21 ? "collection.anki21" : "collection.anki2",
             Database(scratch + "/collection.db", deck, false));
    AddToZip(zip, "media", "{}");
  }
  // The archive is written out here, so a bad path or a full disk may show only now.
  if (zip_close(zip) != 0) throw std::runtime_error("zip: cannot write " + path);
}

void WriteSqlPackage(const std::string& path, const std::string& scratch,
                     const std::vector<std::string>& sql, PackageForm form) {
  const std::string file = scratch + "/hostile.db";
  std::remove(file.c_str());
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("sqlite: cannot open");
  // The statements run one by one with no transaction added, so they may contain their own.
  for (const std::string& statement : sql) Run(db, statement);
  sqlite3_close(db);
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string database = bytes.str();
  if (form == PackageForm::Anki21b) {
    std::string packed(ZSTD_compressBound(database.size()), '\0');
    packed.resize(
        ZSTD_compress(packed.data(), packed.size(), database.data(), database.size(), 19));
    WriteZip(path, {{"collection.anki21b", packed}});
  } else {
    // The two older forms hold the same plain database and differ only in the member's name.
    WriteZip(path,
             {{form == PackageForm::Anki21 ? "collection.anki21" : "collection.anki2", database}});
  }
}

void WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& members) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) throw std::runtime_error("zip: cannot create " + path);
  // Members go in as listed; when a name is repeated, the later bytes replace the earlier ones.
  for (const auto& [name, bytes] : members) AddToZip(zip, name, bytes);
  if (zip_close(zip) != 0) throw std::runtime_error("zip: cannot write " + path);
}

// Memory grows with the compressed output and not with `zeros`, because one block of 1 MiB is fed
// again and again.
std::string ZstdStreamOfZeros(const std::string& head, size_t zeros) {
  ZSTD_CCtx* context = ZSTD_createCCtx();
  std::string packed;
  std::string out(ZSTD_CStreamOutSize(), '\0');
  const std::string block(1 << 20, '\0');
  // Repeats until all the input is taken. When ending the frame, it goes on until zstd reports
  // nothing left to flush, since the last bytes may need more than one output buffer.
  auto feed = [&](const char* data, size_t size, ZSTD_EndDirective end) {
    ZSTD_inBuffer input{data, size, 0};
    size_t left;
    do {
      ZSTD_outBuffer output{out.data(), out.size(), 0};
      left = ZSTD_compressStream2(context, &output, &input, end);
      if (ZSTD_isError(left)) throw std::runtime_error("zstd: cannot compress");
      packed.append(out.data(), output.pos);
    } while (input.pos < input.size || (end == ZSTD_e_end && left != 0));
  };
  feed(head.data(), head.size(), ZSTD_e_continue);
  for (size_t done = 0; done < zeros; done += block.size()) {
    // The last block is cut to what remains: for 2.5 MiB the passes feed 1, 1 and 0.5 MiB.
    feed(block.data(), std::min(block.size(), zeros - done), ZSTD_e_continue);
  }
  // The end comes in a call of its own, after data has already gone in, so zstd cannot know the
  // total when it writes the frame's header.
  feed(nullptr, 0, ZSTD_e_end);
  ZSTD_freeCCtx(context);
  return packed;
}

std::string ZipMember(const std::string& zipPath, const std::string& name) {
  int code = 0;
  zip_t* zip = zip_open(zipPath.c_str(), ZIP_RDONLY, &code);
  if (!zip) return "no zip";
  std::string bytes = "missing";
  if (zip_file_t* file = zip_fopen(zip, name.c_str(), 0)) {
    bytes.clear();
    char buffer[4096];
    zip_int64_t n;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0)
      bytes.append(buffer, static_cast<size_t>(n));
    zip_fclose(file);
  }
  zip_discard(zip);
  return bytes;
}

}  // namespace zel::zellist::fixture
