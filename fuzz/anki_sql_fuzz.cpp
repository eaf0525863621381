// Fuzzes the reading of an Anki collection with the collection's own SQL:
// the input is run in a database in memory (its tables, views, triggers,
// virtual tables, recursive queries and rows), which the package reader
// then reads as it reads an unpacked collection. The reader must end on
// every database, soon, and either refuse it with a reason or hand on pairs
// that a list can hold. The input's own SQL runs under limits of its own,
// and can reach no file (nothing may be attached).
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "wordfile/field_writer.h"
#include "zellist/formats/anki_package.h"
#include "zellist/pairs/expression_text.h"
#include "zellist/pairs/pair_builder.h"

namespace {

void Check(bool condition) {
  if (!condition) abort();
}

int StopAfterBudget(void* left) {
  auto& steps = *static_cast<int*>(left);
  return --steps < 0 ? 1 : 0;
}

int64_t PragmaNumber(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  int64_t value = 0;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    value = sqlite3_column_int64(statement, 0);
  }
  sqlite3_finalize(statement);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel::zellist;
  const std::string sql(reinterpret_cast<const char*>(data), size);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY,
                      nullptr) != SQLITE_OK) {
    abort();
  }
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);  // no ATTACH, no VACUUM INTO: no file
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 22);
  int steps = 20'000;  // thousands of steps for the input's own SQL
  sqlite3_progress_handler(db, 1000, StopAfterBudget, &steps);
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_progress_handler(db, 0, nullptr, nullptr);
  const int64_t bytes =
      PragmaNumber(db, "PRAGMA page_count") * PragmaNumber(db, "PRAGMA page_size");

  std::string error;
  const auto package = AnkiPackage::OpenDatabase(db, static_cast<uint64_t>(bytes), error);
  if (!package) {
    Check(!error.empty());
    return 0;
  }
  ImportOptions options;
  options.noLimit = true;
  PairBuilder builder(options, RowNaming::Note);
  ImportAnkiPackage(*package, options, builder);
  for (const zel::WordEntry& entry : builder.Pairs().List().entries) {
    for (const std::string* expression : {&entry.english, &entry.russian}) {
      Check(!expression->empty() &&
            expression->size() <= static_cast<size_t>(kMaxExpressionLength));
      Check(zel::FieldReadsBack(*expression));
    }
  }
  DescribeAnkiFields(*package, options);
  return 0;
}
