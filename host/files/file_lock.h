// An advisory lock on one file (flock), held from when it is taken until
// the lock object ends. The programs take it on a word list for as long as
// a flow writes the list, so that two programs never write one list at once:
// the second is told that the list is in use, and nothing either confirms
// is lost.
#pragma once

#include "host/files/file_version.h"

namespace zel {

class FileLock {
 public:
  FileLock() = default;  // not held
  FileLock(int fd, FileVersion version) : fd_(fd), version_(version) {}
  FileLock(FileLock&& other) noexcept : fd_(other.fd_), version_(other.version_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { Release(); }

  // False when another program held the file.
  bool Held() const { return fd_ >= 0; }
  // The file locked, as it was when the lock was granted: a writer that
  // replaces it does so only while its name still reaches this version.
  const FileVersion& version() const { return version_; }
  void Release();

 private:
  int fd_ = -1;
  FileVersion version_;
};

}  // namespace zel
