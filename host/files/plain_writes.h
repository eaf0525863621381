// Two small POSIX steps that the files outside the lists' layer share (the
// answer history, the device's identity, the user folder): a write that
// goes on after a short write or a signal, and a path of folders made as
// needed.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace zel {

// Writes every byte, retrying after EINTR and short writes; false on an
// error or a write that made no progress.
bool WriteAll(int fd, std::string_view bytes);

// Makes each missing folder of `path` (an absolute path), with `mode`;
// false when one cannot be made. Folders that exist are left as they are.
bool MakeFolders(const std::string& path, mode_t mode = 0700);

}  // namespace zel
