// The functions of SQLite and libzip that writing an Anki package needs,
// loaded (by the names the readers use) only when a package is written.
#pragma once

#include <sqlite3.h>
#include <zip.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace zel::zellist {

struct PackageWriting {
#define ZEL_FUNCTION(name) decltype(&::name) name = nullptr;
  ZEL_FUNCTION(sqlite3_open_v2)
  ZEL_FUNCTION(sqlite3_close)
  ZEL_FUNCTION(sqlite3_exec)
  ZEL_FUNCTION(sqlite3_prepare_v2)
  ZEL_FUNCTION(sqlite3_bind_int64)
  ZEL_FUNCTION(sqlite3_bind_text)
  ZEL_FUNCTION(sqlite3_step)
  ZEL_FUNCTION(sqlite3_reset)
  ZEL_FUNCTION(sqlite3_finalize)
  ZEL_FUNCTION(sqlite3_errmsg)
  ZEL_FUNCTION(zip_open)
  ZEL_FUNCTION(zip_source_function_create)
  ZEL_FUNCTION(zip_source_free)
  ZEL_FUNCTION(zip_file_add)
  ZEL_FUNCTION(zip_set_file_compression)
  ZEL_FUNCTION(zip_close)
  ZEL_FUNCTION(zip_discard)
  ZEL_FUNCTION(zip_get_error)
  ZEL_FUNCTION(zip_error_init)
  ZEL_FUNCTION(zip_error_init_with_code)
  ZEL_FUNCTION(zip_error_fini)
  ZEL_FUNCTION(zip_error_system_type)
  ZEL_FUNCTION(zip_error_code_system)
  ZEL_FUNCTION(zip_error_strerror)
  ZEL_FUNCTION(zip_error_set)
  ZEL_FUNCTION(zip_error_to_data)
  ZEL_FUNCTION(zip_stat_init)
#undef ZEL_FUNCTION
};

// The table, or nullptr with `missing` naming the library or function that
// is not there.
const PackageWriting* LoadPackageWriting(std::string& missing);

// The first 32 bits of the SHA-1 of `text`, as Anki's duplicate check
// keeps them for a note's sort field.
uint32_t Sha1Head(std::string_view text);
// The first 64 bits of the same, for ids that one list and pair always get.
uint64_t Sha1Head64(std::string_view text);

}  // namespace zel::zellist
