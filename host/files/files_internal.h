// What the parts of the file layer share: the record of an open file, the
// check that keeps a name inside the folder, the walk over the folder's
// entries, and the open that never waits and takes only regular files.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "host/files/files.h"

namespace zel {

struct Files::OpenFile {
  FileId id;
  int fd;
  std::string target;     // host name of a replacement's final file
  std::string temporary;  // host name of a replacement's temporary file
  std::vector<char> buffer;
  size_t position = 0;
  bool ended = false;
};

namespace file_layer {

// Whether the two names are the same but for the case of ASCII letters.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// Whether a typed name may reach the file system: not empty, "." or "..",
// and without "/" or a control character.
bool SafeName(std::string_view name);

// Calls `visit` with the name of each entry of the folder but "." and "..";
// false when the folder could not be read to its end.
template <typename Visit>
bool ForEachEntry(int directoryFd, Visit visit) {
  const int fd = openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return false;
  }
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    visit(name);
  }
  const bool whole = errno == 0;
  closedir(dir);
  return whole;
}

// Opens `name` in `directoryFd` without waiting on it: a FIFO or a device
// under a list's name would otherwise block the open for good. Only a
// regular file is kept; for anything else the result is -1 with ENOENT, a
// file that is not there.
int OpenRegularFile(int directoryFd, const char* name, int flags, mode_t mode = 0644);

}  // namespace file_layer
}  // namespace zel
