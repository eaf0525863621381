// Libraries that only one presenter needs (the window's SDL) are opened when
// that presenter starts, not linked into the programs: a program that runs in
// a terminal then never maps them, and starts in a fraction of the time.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace zel {

// Opens the library by its versioned name (for example "libSDL2-2.0.so.0").
// Gives nullptr and, in `error`, "the PURPOSE needs SONAME: reason" when it
// cannot be opened. A library once opened stays open until the program ends.
void* OpenSharedLibrary(const char* soname, std::string_view purpose, std::string& error);

// The address of `symbol` in `library`, or nullptr and "the PURPOSE needs
// SONAME: reason" in `error` when the library does not have it.
void* FindSharedSymbol(void* library, const char* soname, const char* symbol,
                       std::string_view purpose, std::string& error);

// The table of a library's functions, filled by `load` once in the
// program's life (a library cannot be unloaded safely while its functions
// may still be called): the table, or nullptr with the first attempt's
// reason in `error` on every call.
template <class Table, bool (*load)(Table&, std::string&)>
const Table* LoadLibraryOnce(std::string& error) {
  static Table table;
  static std::string failure;
  static std::once_flag once;
  static bool loaded = false;
  std::call_once(once, [] { loaded = load(table, failure); });
  if (!loaded) {
    error = failure;
    return nullptr;
  }
  return &table;
}

}  // namespace zel
