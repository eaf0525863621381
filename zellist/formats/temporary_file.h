// A temporary file of zellist's own, for what must be read from a file
// rather than from memory: a package given on standard input, an unpacked
// collection that SQLite opens by its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zel::zellist {

// A file of this program's own in the temporary folder ($TMPDIR, else
// /tmp), removed when it ends.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // False, with `error` set, when no file can be made there.
  bool Create(std::string& error);
  // Gives the file a name in the folder, for a reader that opens files by
  // name; false, with `error` set, when it cannot.
  bool Name(std::string& error);
  // Appends the bytes; false, with `error` set, when they do not all fit.
  bool Append(const char* bytes, size_t size, std::string& error);
  // Removes the name; the file lives on for whoever still has it open.
  void Unlink();

  int fd() const { return fd_; }
  const std::string& folder() const { return folder_; }
  const std::string& path() const { return path_; }  // once named
  uint64_t size() const { return size_; }
  // Bytes free in the temporary folder.
  uint64_t FreeBytes() const;

 private:
  int fd_ = -1;
  std::string folder_;
  std::string path_;
  bool named_ = false;
  uint64_t size_ = 0;
};

// Copies what `fill` gives (standard input) to `file`, refusing more than
// `maxBytes`; why it cannot, or empty.
template <typename Fill>
std::string SpoolToFile(Fill fill, uint64_t maxBytes, TemporaryFile& file) {
  std::string error;
  if (!file.Create(error)) return error;
  char buffer[1 << 16];
  while (const size_t n = fill(buffer, sizeof buffer)) {
    if (file.size() + n > maxBytes) {
      return "it is larger than " + std::to_string(maxBytes >> 20) + " MB, more than zellist reads";
    }
    if (!file.Append(buffer, n, error)) return error;
  }
  return {};
}

}  // namespace zel::zellist
