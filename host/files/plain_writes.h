// Small POSIX steps that the files outside the lists' layer share (the
// answer history, the device's identity, the user folder, what zellist
// takes in): a write that goes on after a short write or a signal, a read
// to the end of a file, a path of folders made as needed, and a new file
// put in place whole.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace zel {

// Writes every byte, retrying after EINTR and short writes; false on an
// error or a write that made no progress.
bool WriteAll(int fd, std::string_view bytes);

// Appends what is left of `fd` to `bytes`, retrying after EINTR; false with
// errno set on an error, or with EFBIG once `bytes` would hold more than
// `most` bytes.
bool ReadAll(int fd, std::string& bytes, size_t most = std::string::npos);

// Makes each missing folder of `path` (an absolute path), with `mode`;
// false when one cannot be made. Folders that exist are left as they are.
bool MakeFolders(const std::string& path, mode_t mode = 0700);

// Writes `bytes` as the new file `name` of the folder `directoryFd`: to a
// hidden temporary beside it, forced to the disk, then renamed into place
// without replacing anything, so that no reader sees half of it and no file
// that appeared meanwhile is lost. 0, or the errno (EEXIST: the name is
// taken, and nothing was written).
int WriteNewFile(int directoryFd, const std::string& name, std::string_view bytes);

}  // namespace zel
