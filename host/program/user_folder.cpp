// Making the user's Zelvora folder on first use. The sample lists (every
// "*.rus" that ships except the glyph template, and the version-1.1 files
// "Russ*.dat" for the converter) are copied in one by one through a
// temporary file that is renamed to its name without replacing, so that a
// copy cut short never leaves half a list and a file that is there is never
// replaced.
#include "host/files/plain_writes.h"
#include "host/program/user_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/files/rename_no_replace.h"
#include "host/files/temporary_files.h"

namespace zel {
namespace {

bool IsSample(std::string_view name) {
  if (name == "blank1.rus") return false;
  if (name.size() > 4 && name.ends_with(".rus")) return true;
  return name.starts_with("Russ") && name.ends_with(".dat");
}

bool CopyContents(int from, int to) {
  char buffer[8192];
  for (;;) {
    const ssize_t n = read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return fsync(to) == 0;
    if (!WriteAll(to, std::string_view(buffer, static_cast<size_t>(n)))) return false;
  }
}

// Copies one sample; false when it was not copied (a name that is already
// taken keeps its file, and a sample that cannot be read is left out). The
// copy is made as the lists' own temporary files are, so that one cut short
// is swept away like theirs; it stays open, and so locked, until renamed.
bool CopySample(const std::string& from, int folderFd, const std::string& name) {
  const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return false;
  std::string temporary;
  bool renamed = false;
  const int copy = CreateTemporaryFile(folderFd, O_RDWR, 0644, temporary);
  if (copy >= 0) {
    renamed = CopyContents(source, copy) &&
              RenameWithoutReplacing(folderFd, temporary.c_str(), name.c_str()) == 0;
    if (!renamed) unlinkat(folderFd, temporary.c_str(), 0);
    close(copy);
  }
  close(source);
  return renamed;
}

// mkdir -p; true when `path` was made now (not there before).
bool MakeFolders(const std::string& path, bool& made, std::string& error) {
  made = false;
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0777) == 0) {
      made = slash == std::string::npos;
    } else if (errno != EEXIST) {
      error = "cannot make the folder " + part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = path + " is not a folder";
    return false;
  }
  return true;
}

}  // namespace

std::string UserFolderPath(std::string& error) {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/zelvora";
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    error = "there is no home folder for the Zelvora folder (HOME is not set)";
    return {};
  }
  return std::string(home) + "/.local/share/zelvora";
}

bool PrepareUserFolder(const std::string& folder, const std::vector<std::string>& dataDirectories,
                       std::string& error) {
  bool made = false;
  if (!MakeFolders(folder, made, error)) return false;
  if (!made) return true;
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return true;  // made, but no samples: the programs report what they miss
  for (const std::string& directory : dataDirectories) {
    DIR* listing = opendir(directory.c_str());
    if (!listing) continue;
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (IsSample(name)) CopySample(directory + "/" + name, folderFd, name);
    }
    closedir(listing);
  }
  close(folderFd);
  return true;
}

}  // namespace zel
