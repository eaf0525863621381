#include "host/window/sdl_library.h"

#include "host/program/shared_library.h"

namespace zel {
namespace {

constexpr const char* kSdlName = "libSDL2-2.0.so.0";

bool Resolve(SdlLibrary& sdl, std::string& error) {
  void* library = OpenSharedLibrary(kSdlName, "window", error);
  if (!library) return false;
  sdl.library = library;
  void* address = nullptr;
#define ZEL_SDL_RESOLVE(name)                                                     \
  if (!(address = FindSharedSymbol(library, kSdlName, #name, "window", error))) { \
    return false;                                                                 \
  }                                                                               \
  sdl.name = reinterpret_cast<decltype(sdl.name)>(address);
  ZEL_SDL_FUNCTIONS(ZEL_SDL_RESOLVE)
#undef ZEL_SDL_RESOLVE
  return true;
}

}  // namespace

const SdlLibrary* LoadSdl(std::string& error) {
  return LoadLibraryOnce<SdlLibrary, Resolve>(error);
}

}  // namespace zel
