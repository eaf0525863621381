// A zip archive written as it is made: each member's bytes go through
// deflate (or are stored) straight to the file, and only the central
// directory's entries wait for the end, in a temporary file of their own.
// So an archive of any size is made in memory that does not grow with it.
// Written to a file opened for it (a regular file: each member's header is
// patched in place once its sizes are known).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zel::zellist {

struct PackageWriting;

enum class ZipMethod { Stored, Deflated };

class ZipWriter {
 public:
  // `fd` is the archive's file, empty, open for writing; `level` is
  // deflate's (1 fastest to 9 smallest).
  ZipWriter(const PackageWriting& lib, int fd, int level);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // A member: begun, its bytes written in any number of pieces, ended.
  void Begin(std::string_view name, ZipMethod method);
  void Write(std::string_view bytes);
  void End();
  // A whole member at once.
  void Add(std::string_view name, ZipMethod method, std::string_view bytes);
  // The central directory and its end; the archive is then complete.
  void Finish();

  // Empty while everything went well, else the first reason it did not
  // (every call after a failure does nothing).
  const std::string& problem() const { return problem_; }

 private:
  struct Deflater;
  void Put(const void* bytes, size_t size);
  void Flush();
  void Compress(std::string_view bytes, bool last);
  void Fail(std::string why);
  void FailErrno();

  const PackageWriting& lib_;
  int fd_;
  int level_;
  std::string problem_;
  std::string out_;       // bytes waiting to be written to the archive
  uint64_t written_ = 0;  // bytes of the archive, written or waiting
  Deflater* deflater_ = nullptr;
  // The member being written.
  uint64_t headerAt_ = 0;
  ZipMethod method_ = ZipMethod::Stored;
  uint32_t crc_ = 0;
  uint64_t size_ = 0, compressedSize_ = 0;
  bool open_ = false;
  // The central directory so far, in a temporary file of its own.
  int directoryFd_ = -1;
  std::string name_;
  uint64_t directoryBytes_ = 0;
  uint64_t members_ = 0;
  uint16_t dosTime_ = 0, dosDate_ = 0;
};

}  // namespace zel::zellist
