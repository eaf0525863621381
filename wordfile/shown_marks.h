// The marks of the lists the trainer's screens show (--show-stress): a
// list's marks file is read when a screen first needs it and again only
// once it or the folder that holds it changed, so that a page of a list
// costs a look at two dates, not a read of the file for every pair.
#pragma once

#include <string>
#include <string_view>

#include "stress/stress_table.h"

namespace zel::stress {

class ShownMarks {
 public:
  // `directory`: the lists' folder (a host path).
  explicit ShownMarks(std::string directory) : directory_(std::move(directory)) {}

  // The marks of the pair of the list `listName` (CP437, as typed); none
  // when the list has no marks file or it cannot be read.
  StressPositions Of(std::string_view listName, std::string_view english, std::string_view russian);

 private:
  struct Seen {
    long long seconds = -1;
    long long nanoseconds = 0;
    long long size = -1;
    unsigned long long inode = 0;
    bool operator==(const Seen&) const = default;
  };
  static Seen SeenAt(const std::string& path);

  std::string directory_;
  std::string listName_;
  Seen folder_;
  Seen file_;
  std::string filePath_;
  StressTable table_;
};

}  // namespace zel::stress
