// The dictionary through zlib's gz reader (which reads plain text as it is),
// zlib opened by dlopen when the dictionary is read, as zellist opens the
// libraries of other formats; the engine as the speech exports open it.
#include "zellist/commands/stress_sources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "host/program/shared_library.h"
#include "host/speech/espeak_engine.h"

namespace zel::zellist {
namespace {

constexpr const char* kZlibName = "libz.so.1";
// The dictionary's text is 9.3 MB; a file that gives far more is not it.
constexpr size_t kMostText = 256u << 20;

struct Zlib {
  decltype(&gzdopen) dopen = nullptr;
  decltype(&gzread) read = nullptr;
  decltype(&gzclose) close = nullptr;
  decltype(&gzerror) error = nullptr;
};

bool LoadZlib(Zlib& zlib, std::string& error) {
  void* library = OpenSharedLibrary(kZlibName, "stress dictionary", error);
  if (!library) return false;
  void* address = nullptr;
#define ZEL_ZLIB(member, symbol)                                                                \
  if (!(address = FindSharedSymbol(library, kZlibName, #symbol, "stress dictionary", error))) { \
    return false;                                                                               \
  }                                                                                             \
  zlib.member = reinterpret_cast<decltype(zlib.member)>(address);
  ZEL_ZLIB(dopen, gzdopen)
  ZEL_ZLIB(read, gzread)
  ZEL_ZLIB(close, gzclose)
  ZEL_ZLIB(error, gzerror)
#undef ZEL_ZLIB
  return true;
}

bool ReadDictionary(const std::string& path, std::string& text, std::string& error) {
  const Zlib* zlib = LoadLibraryOnce<Zlib, LoadZlib>(error);
  if (!zlib) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    error = "it is not a regular file";
    return false;
  }
  gzFile file = zlib->dopen(fd, "rb");
  if (!file) {
    close(fd);
    error = "cannot read it";
    return false;
  }
  text.clear();
  char buffer[1 << 16];
  for (;;) {
    const int got = zlib->read(file, buffer, sizeof buffer);
    if (got < 0) {
      int code = 0;
      error = zlib->error(file, &code);
      zlib->close(file);
      return false;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
    if (text.size() > kMostText) {
      zlib->close(file);
      error = "it holds far more than a stress dictionary";
      return false;
    }
  }
  zlib->close(file);
  return true;
}

}  // namespace

StressMakers HostStressMakers() { return {ReadDictionary, OpenEspeak}; }

}  // namespace zel::zellist
