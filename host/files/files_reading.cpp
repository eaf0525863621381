// Reading open files of the file layer: a buffer refilled as it runs out,
// bytes one by one or as runs, and lines with any of the three line ends.
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/files/files.h"
#include "host/files/files_internal.h"

namespace zel {

bool Files::Refill(OpenFile& file) {
  if (file.position < file.buffer.size()) return true;
  if (file.ended) return false;
  file.buffer.resize(65536);
  ssize_t n;
  do {
    n = read(file.fd, file.buffer.data(), file.buffer.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    const int code = FailureCodeFor(errno);
    file.buffer.clear();
    file.position = 0;
    Fail(code == kFileNotFound ? kDeviceIoError : code);
    return false;
  }
  file.buffer.resize(static_cast<size_t>(n));
  file.position = 0;
  if (n == 0) file.ended = true;
  return n > 0;
}

bool Files::AtEnd(FileId id) {
  OpenFile* file = Find(id);
  return !file || !Refill(*file);
}

int Files::PeekByte(FileId id) {
  OpenFile* file = Find(id);
  if (!file || !Refill(*file)) return -1;
  return static_cast<unsigned char>(file->buffer[file->position]);
}

int Files::ReadByte(FileId id) {
  OpenFile* file = Find(id);
  if (!file || !Refill(*file)) return -1;
  return static_cast<unsigned char>(file->buffer[file->position++]);
}

std::string_view Files::Ahead(FileId id) {
  OpenFile* file = Find(id);
  if (!file || !Refill(*file)) return {};
  return {file->buffer.data() + file->position, file->buffer.size() - file->position};
}

void Files::Skip(FileId id, size_t count) {
  if (OpenFile* file = Find(id)) {
    file->position = std::min(file->position + count, file->buffer.size());
  }
}

bool Files::ReadLine(FileId id, std::string& line) {
  line.clear();
  if (AtEnd(id)) return false;
  for (int b = ReadByte(id); b >= 0; b = ReadByte(id)) {
    if (b == '\n') break;
    if (b == '\r') {
      if (PeekByte(id) == '\n') ReadByte(id);
      break;
    }
    line.push_back(static_cast<char>(b));
  }
  return true;
}

}  // namespace zel
