// An Anki collection's database, read as data and never as a program. The
// file is opened read-only and unchanging; the tables zellist reads must be
// plain tables (not views, virtual tables or computed columns, with no
// triggers); and every query runs under hard limits: SQLite's memory,
// temporary storage in memory, the length of a value, the number of
// virtual-machine steps and the number of rows, all bounded by the size of
// the collection. A deck past a limit is refused with its reason.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace zel::zellist {

struct SqliteLibrary;

// What SQLite may use while it reads a collection.
inline constexpr int64_t kMaxSqliteHeapBytes = int64_t{48} << 20;
inline constexpr int kMaxValueBytes = 8 << 20;

class CollectionDatabase {
 public:
  // The database file at `path`, of `sizeBytes`. Nothing, with `error`
  // set, when it cannot be read as a deck.
  static std::unique_ptr<CollectionDatabase> OpenFile(const std::string& path, uint64_t sizeBytes,
                                                      std::string& error);
  // A database already open (one made in memory), taken over and read
  // under the same limits and checks.
  static std::unique_ptr<CollectionDatabase> Adopt(sqlite3* db, uint64_t sizeBytes,
                                                   std::string& error);
  ~CollectionDatabase();
  CollectionDatabase(const CollectionDatabase&) = delete;
  CollectionDatabase& operator=(const CollectionDatabase&) = delete;

  const SqliteLibrary& Library() const { return *sqlite_; }
  // Whether the collection has a table of this name.
  bool HasTable(const std::string& name);

  // Runs `sql`, calling `row` for each row. Why it stopped before its end:
  // a limit's reason, or `failure` for any other failure; empty when it ran
  // to its end.
  using Row = std::function<void(sqlite3_stmt*)>;
  std::string Query(const std::string& sql, const Row& row, const std::string& failure);

  // The text of a column of the current row.
  std::string Text(sqlite3_stmt* statement, int column) const;

 private:
  CollectionDatabase(const SqliteLibrary* sqlite, sqlite3* db, uint64_t sizeBytes);
  // Sets the limits; why they cannot be set, or empty.
  std::string Limit();
  // Why a table that zellist reads is not a plain table, or empty.
  std::string CheckTables();
  static int CountStep(void* database);

  const SqliteLibrary* sqlite_;
  sqlite3* db_;
  uint64_t sizeBytes_;
  uint64_t stepsLeft_ = 0;  // in thousands, for the query being run
};

}  // namespace zel::zellist
