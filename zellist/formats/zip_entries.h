// The files of a zip archive (such as the web page's download of its lists
// and histories), one at a time, each read whole, in the archive's order.
#pragma once

#include <functional>
#include <string>

namespace zel::zellist {

// Calls `take` with each file's name and bytes (folders' entries are left
// out); a file larger than `mostBytes` is handed over empty with `tooLarge`
// set. Gives the reason when the archive cannot be read (then `take` may
// have had some of its files), or an empty text. Closes `fd`.
std::string ReadZipEntries(
    int fd, size_t mostBytes,
    const std::function<void(const std::string& name, std::string bytes, bool tooLarge)>& take);

}  // namespace zel::zellist
