// Dates of the folder and of the marks file decide whether it is read again.
#include "wordfile/shown_marks.h"

#include <sys/stat.h>

#include "screen/cp437.h"
#include "wordfile/marks_file.h"

namespace zel::stress {

ShownMarks::Seen ShownMarks::SeenAt(const std::string& path) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return {};
  return {static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec),
          static_cast<long long>(st.st_size), static_cast<unsigned long long>(st.st_ino)};
}

StressPositions ShownMarks::Of(std::string_view listName, std::string_view english,
                               std::string_view russian) {
  // A marks file that comes, goes or is put in place changes the folder;
  // one written over in place changes itself.
  const Seen folder = SeenAt(directory_);
  if (listName != listName_ || folder != folder_ || SeenAt(filePath_) != file_) {
    listName_ = std::string(listName);
    folder_ = folder;
    filePath_ = ExistingStressFile(directory_ + "/" + Cp437ToUtf8(listName_));
    file_ = SeenAt(filePath_);
    table_ = ReadListMarks(directory_, listName_);
  }
  return table_.Of(english, russian);
}

}  // namespace zel::stress
