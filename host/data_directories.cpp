// Where the files that ship with the programs are found when they are not in
// the current directory: beside an installed program (../share/zelvora), and
// the data folder of the build tree the program was built in.
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "host/files.h"

namespace zel {

std::vector<std::string> DataDirectories() {
  std::vector<std::string> directories;
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    std::string path(exe, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
      directories.push_back(path.substr(0, slash) + "/../share/zelvora");
    }
  }
#ifdef ZELVORA_BUILD_DATA_DIR
  directories.emplace_back(ZELVORA_BUILD_DATA_DIR);
#endif
  return directories;
}

}  // namespace zel
