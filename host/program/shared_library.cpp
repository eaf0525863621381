#include "host/program/shared_library.h"

#include <dlfcn.h>

namespace zel {
namespace {

std::string Needs(std::string_view purpose, const char* soname, const char* reason) {
  std::string text = "the ";
  text += purpose;
  text += " needs ";
  text += soname;
  text += ": ";
  std::string_view why = reason ? reason : "unknown reason";
  // dlopen's reason starts with the name again.
  const std::string repeated = std::string(soname) + ": ";
  if (why.starts_with(repeated)) why.remove_prefix(repeated.size());
  text += why;
  return text;
}

}  // namespace

void* OpenSharedLibrary(const char* soname, std::string_view purpose, std::string& error) {
  // Local: the library's names never stand in for anyone else's.
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) error = Needs(purpose, soname, dlerror());
  return library;
}

void* FindSharedSymbol(void* library, const char* soname, const char* symbol,
                       std::string_view purpose, std::string& error) {
  dlerror();
  void* address = dlsym(library, symbol);
  if (!address) error = Needs(purpose, soname, dlerror());
  return address;
}

}  // namespace zel
