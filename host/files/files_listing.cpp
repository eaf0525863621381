// The listing of the file layer's folder: the entries with a given ending,
// sorted by name, and the free space on its disk.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdlib>

#include "host/files/files.h"
#include "host/files/files_internal.h"
#include "host/files/folder_names.h"
#include "screen/cp437.h"

namespace zel {

namespace {

bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         file_layer::EqualIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

DirectoryListing Files::List(std::string_view suffix) {
  DirectoryListing listing;
  if (!Reattach()) {
    Fail(kDiskNotReady);
    return listing;
  }
  char path[PATH_MAX];
  if (realpath(directory_.c_str(), path)) {
    std::string bytes;
    listing.path = Cp437FromUtf8(path, bytes) ? bytes : directory_;
  }
  file_layer::ForEachEntry(directoryFd_, [&](std::string_view name) {
    std::string bytes;
    if (!Cp437FromUtf8(name, bytes) || !EndsWithIgnoringAsciiCase(bytes, suffix)) return;
    struct stat st;
    const bool isDirectory =
        fstatat(directoryFd_, std::string(name).c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
    listing.entries.push_back(DirectoryEntry{bytes, isDirectory});
  });
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) {
              const std::string la = FoldAsciiCase(a.name), lb = FoldAsciiCase(b.name);
              return la != lb ? la < lb : a.name < b.name;
            });
  struct statvfs vfs;
  if (fstatvfs(directoryFd_, &vfs) == 0) {
    listing.freeBytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  }
  if (listing.entries.empty()) Fail(kFileNotFound);
  return listing;
}

}  // namespace zel
