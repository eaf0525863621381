// Where the files that ship with the programs are found when they are not in
// the current directory. An installed program finds them in ../share/zelvora
// beside its own folder. A program run from the folder its build put it in
// also finds them in the source tree: the build leaves a small file beside
// the programs that names the tree's data folder. No path of the build is
// compiled in, so an installed or copied program never reaches into the tree
// it was built from, and its binary is the same whatever folder it was
// built in.
#include <unistd.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "host/files/files.h"

namespace zel {
namespace {

std::string ProgramFolder() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return {};
  const std::string path(exe, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::vector<std::string> DataDirectories() {
  std::vector<std::string> directories;
  const std::string folder = ProgramFolder();
  if (folder.empty()) return directories;
  directories.push_back(folder + "/../share/zelvora");
  std::ifstream marker(folder + "/" + kBuildDataMarker);
  std::string sourceData;
  if (marker && std::getline(marker, sourceData) && sourceData.starts_with('/')) {
    directories.push_back(sourceData);
  }
  return directories;
}

}  // namespace zel
