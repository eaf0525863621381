// Reading a collection with SQLite under limits. A deck is data: a file
// that defines its notes as a view over an endless query, or whose queries
// would sort without end into temporary files, is refused before (or as
// soon as) it would cost more than a deck of its size can.
#include "zellist/formats/anki_database.h"

#include <array>

#include "zellist/formats/format_libraries.h"

namespace zel::zellist {
namespace {

// The tables zellist reads, in either form of the collection.
constexpr std::array<const char*, 4> kReadTables = {"notes", "notetypes", "fields", "col"};

// Steps of SQLite's virtual machine, in thousands, that one query may take:
// a fixed part, and a part for each byte of the collection (reading a row
// takes a few dozen steps, and every row takes bytes of the file).
constexpr uint64_t kBaseStepThousands = 20'000;
constexpr uint64_t kBytesPerStepThousand = 4;

// A row of a table takes at least this many bytes of the file.
constexpr uint64_t kMinRowBytes = 2;

// A file name as an SQLite URI path: every byte but the unreserved ones and
// "/" percent-encoded, so that "?" or "#" in a folder's name is no query.
std::string UriPath(const std::string& path) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string uri;
  for (const char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || c == '/' ||
        c == '.' || c == '-' || c == '_' || c == '~') {
      uri.push_back(c);
    } else {
      uri += {'%', kHex[b >> 4], kHex[b & 15]};
    }
  }
  return uri;
}

}  // namespace

CollectionDatabase::CollectionDatabase(const SqliteLibrary* sqlite, sqlite3* db, uint64_t sizeBytes)
    : sqlite_(sqlite), db_(db), sizeBytes_(sizeBytes) {}

CollectionDatabase::~CollectionDatabase() { sqlite_->sqlite3_close(db_); }

std::unique_ptr<CollectionDatabase> CollectionDatabase::OpenFile(const std::string& path,
                                                                 uint64_t sizeBytes,
                                                                 std::string& error) {
  std::string missing;
  const SqliteLibrary* sqlite = Sqlite(missing);
  if (!sqlite) {
    error = "reading Anki packages needs " + missing + ", which is not installed";
    return nullptr;
  }
  // Read-only and unchanging: SQLite neither writes nor locks the file, and
  // looks for no journal or write-ahead log beside it.
  const std::string uri = "file:" + UriPath(path) + "?mode=ro&immutable=1";
  sqlite3* db = nullptr;
  const int opened =
      sqlite->sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (opened != SQLITE_OK) {
    if (db) sqlite->sqlite3_close(db);
    error = "its collection cannot be opened";
    return nullptr;
  }
  return Adopt(db, sizeBytes, error);
}

std::unique_ptr<CollectionDatabase> CollectionDatabase::Adopt(sqlite3* db, uint64_t sizeBytes,
                                                              std::string& error) {
  std::string missing;
  const SqliteLibrary* sqlite = Sqlite(missing);
  std::unique_ptr<CollectionDatabase> database(new CollectionDatabase(sqlite, db, sizeBytes));
  error = database->Limit();
  if (error.empty()) error = database->CheckTables();
  if (!error.empty()) return nullptr;
  return database;
}

std::string CollectionDatabase::Limit() {
  const SqliteLibrary& s = *sqlite_;
  // The limit on memory is the whole program's; zellist reads one
  // collection at a time.
  s.sqlite3_hard_heap_limit64(kMaxSqliteHeapBytes);
  for (const int option : {SQLITE_DBCONFIG_ENABLE_TRIGGER, SQLITE_DBCONFIG_ENABLE_VIEW,
                           SQLITE_DBCONFIG_TRUSTED_SCHEMA, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION}) {
    s.sqlite3_db_config(db_, option, 0, static_cast<int*>(nullptr));
  }
  s.sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, static_cast<int*>(nullptr));
  constexpr std::pair<int, int> kLimits[] = {
      {SQLITE_LIMIT_LENGTH, kMaxValueBytes},
      {SQLITE_LIMIT_SQL_LENGTH, 1 << 16},
      {SQLITE_LIMIT_EXPR_DEPTH, 100},
      {SQLITE_LIMIT_COMPOUND_SELECT, 8},
      {SQLITE_LIMIT_VDBE_OP, 1 << 16},
      {SQLITE_LIMIT_FUNCTION_ARG, 8},
      {SQLITE_LIMIT_ATTACHED, 0},
      {SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 64},
      {SQLITE_LIMIT_VARIABLE_NUMBER, 8},
      {SQLITE_LIMIT_TRIGGER_DEPTH, 1},
      {SQLITE_LIMIT_WORKER_THREADS, 0},
  };
  for (const auto& [limit, value] : kLimits) s.sqlite3_limit(db_, limit, value);
  s.sqlite3_progress_handler(db_, 1000, &CollectionDatabase::CountStep, this);
  // Sorts and temporary tables stay in memory, under the limit on memory,
  // instead of growing files in the temporary folder.
  return Query(
      "PRAGMA query_only = ON; PRAGMA temp_store = MEMORY; PRAGMA trusted_schema = OFF; "
      "PRAGMA mmap_size = 0; PRAGMA cell_size_check = ON",
      nullptr, "its collection is not an SQLite database that can be read");
}

int CollectionDatabase::CountStep(void* database) {
  auto* self = static_cast<CollectionDatabase*>(database);
  if (self->stepsLeft_ == 0) return 1;
  --self->stepsLeft_;
  return 0;
}

std::string CollectionDatabase::CheckTables() {
  for (const char* name : kReadTables) {
    const std::string quoted = std::string("'") + name + "'";
    std::string kind;
    std::string error = Query(
        "SELECT type, rootpage FROM main.sqlite_master WHERE name = " + quoted + " COLLATE NOCASE",
        [&](sqlite3_stmt* s) {
          // A virtual table, as a view, has no pages of its own in the file.
          const std::string type = Text(s, 0);
          if (type != "table") {
            kind = "a " + type;
          } else if (sqlite_->sqlite3_column_int64(s, 1) == 0) {
            kind = "a virtual table";
          }
        },
        "its collection is not an SQLite database that can be read");
    if (error.empty() && kind.empty()) {
      error = Query(
          "SELECT 1 FROM main.sqlite_master WHERE type = 'trigger' AND tbl_name = " + quoted +
              " COLLATE NOCASE",
          [&](sqlite3_stmt*) { kind = "a table with triggers"; }, "its collection cannot be read");
    }
    if (error.empty() && kind.empty() && HasTable(name)) {
      error = Query(
          "SELECT 1 FROM pragma_table_xinfo(" + quoted + ", 'main') WHERE hidden IN (2, 3)",
          [&](sqlite3_stmt*) { kind = "a table of computed columns"; },
          "its collection cannot be read");
    }
    if (!error.empty()) return error;
    if (!kind.empty()) {
      return "its \"" + std::string(name) + "\" is " + kind +
             ", not a plain table: a deck is data, and zellist runs nothing that a file brings";
    }
  }
  return {};
}

bool CollectionDatabase::HasTable(const std::string& name) {
  bool found = false;
  Query(
      "SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = '" + name +
          "' COLLATE NOCASE",
      [&](sqlite3_stmt*) { found = true; }, "");
  return found;
}

std::string CollectionDatabase::Query(const std::string& sql, const Row& row,
                                      const std::string& failure) {
  const SqliteLibrary& s = *sqlite_;
  stepsLeft_ = kBaseStepThousands + sizeBytes_ / kBytesPerStepThousand;
  const uint64_t maxRows = sizeBytes_ / kMinRowBytes + 64;
  uint64_t rows = 0;
  const char* rest = sql.c_str();
  int status = SQLITE_OK;
  while (status == SQLITE_OK && *rest) {
    sqlite3_stmt* statement = nullptr;
    status = s.sqlite3_prepare_v2(db_, rest, -1, &statement, &rest);
    if (status != SQLITE_OK || !statement) break;
    while ((status = s.sqlite3_step(statement)) == SQLITE_ROW) {
      if (++rows > maxRows) break;
      if (row) row(statement);
    }
    s.sqlite3_finalize(statement);
    if (rows > maxRows) {
      return "its collection has more rows than a file of its size can hold: it is damaged";
    }
    if (status == SQLITE_DONE) status = SQLITE_OK;
  }
  if (status == SQLITE_OK) return {};
  switch (s.sqlite3_errcode(db_) & 0xff) {
    case SQLITE_INTERRUPT:
      return "reading its collection takes far more steps than a deck of its size needs";
    case SQLITE_NOMEM:
      return "reading its collection needs more than " + std::to_string(kMaxSqliteHeapBytes >> 20) +
             " MB of memory, far more than a deck needs";
    case SQLITE_TOOBIG:
      return "its collection holds a value longer than " + std::to_string(kMaxValueBytes >> 20) +
             " MB, far longer than any note";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return "its collection is damaged";
    default:
      return failure;
  }
}

std::string CollectionDatabase::Text(sqlite3_stmt* statement, int column) const {
  const unsigned char* text = sqlite_->sqlite3_column_text(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<size_t>(sqlite_->sqlite3_column_bytes(statement, column)))
              : std::string();
}

}  // namespace zel::zellist
