// Libraries that only one presenter needs (the window's SDL) are opened when
// that presenter starts, not linked into the programs: a program that runs in
// a terminal then never maps them, and starts in a fraction of the time.
#pragma once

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

}  // namespace zel
