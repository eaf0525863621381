// The zip format (PKWARE's APPNOTE): a local header and the bytes of each
// member, then the central directory and its end record; the zip64 end
// records when there are more members than the plain record counts.
#include "zellist/exports/zip_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "zellist/exports/package_writing.h"

namespace zel::zellist {
namespace {

constexpr size_t kPieceBytes = 1 << 16;
constexpr uint16_t kUtf8Names = 1 << 11;
constexpr uint64_t kLimit32 = 0xFFFFFFFFu;

// `bytes` bytes of `value`, least first (past 8, zeros).
void Little(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i, value >>= 8) out.push_back(static_cast<char>(value & 0xFF));
}

uint16_t MethodCode(ZipMethod method) { return method == ZipMethod::Deflated ? 8 : 0; }

// A file of the temporary folder, removed at once: the central directory
// waits there for the end.
int AnonymousFile() {
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder && *folder ? folder : "/tmp") + "/zellist-XXXXXX";
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd >= 0) unlink(path.c_str());
  return fd;
}

bool WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

struct ZipWriter::Deflater {
  z_stream stream{};
  bool ready = false;
};

ZipWriter::ZipWriter(const PackageWriting& lib, int fd, int level)
    : lib_(lib), fd_(fd), level_(level), deflater_(new Deflater) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  dosTime_ = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  dosDate_ =
      static_cast<uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  directoryFd_ = AnonymousFile();
  if (directoryFd_ < 0) FailErrno();
}

ZipWriter::~ZipWriter() {
  if (deflater_->ready) lib_.deflateEnd(&deflater_->stream);
  delete deflater_;
  if (directoryFd_ >= 0) close(directoryFd_);
}

void ZipWriter::Fail(std::string why) {
  if (problem_.empty()) problem_ = std::move(why);
}

void ZipWriter::FailErrno() { Fail(std::strerror(errno)); }

void ZipWriter::Put(const void* bytes, size_t size) {
  out_.append(static_cast<const char*>(bytes), size);
  written_ += size;
  if (out_.size() >= kPieceBytes) Flush();
}

void ZipWriter::Flush() {
  if (problem_.empty() && !WriteAll(fd_, out_.data(), out_.size())) FailErrno();
  out_.clear();
}

void ZipWriter::Begin(std::string_view name, ZipMethod method) {
  if (!problem_.empty()) return;
  headerAt_ = written_;
  method_ = method;
  crc_ = static_cast<uint32_t>(lib_.crc32(0, nullptr, 0));
  size_ = compressedSize_ = 0;
  open_ = true;
  // The sizes and the checksum are written as 0 here and put in place by
  // End, when they are known.
  std::string header;
  Little(header, 0x04034b50, 4);
  Little(header, 20, 2);
  Little(header, kUtf8Names, 2);
  Little(header, MethodCode(method), 2);
  Little(header, dosTime_, 2);
  Little(header, dosDate_, 2);
  Little(header, 0, 12);
  Little(header, name.size(), 2);
  Little(header, 0, 2);
  header.append(name);
  Put(header.data(), header.size());
  if (method == ZipMethod::Deflated) {
    z_stream& stream = deflater_->stream;
    if (deflater_->ready) {
      lib_.deflateReset(&stream);
    } else if (lib_.deflateInit2_(&stream, level_, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY,
                                  ZLIB_VERSION, static_cast<int>(sizeof stream)) == Z_OK) {
      deflater_->ready = true;
    } else {
      Fail("zlib cannot compress");
    }
  }
  name_.assign(name);
}

void ZipWriter::Compress(std::string_view bytes, bool last) {
  z_stream& stream = deflater_->stream;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  char buffer[kPieceBytes];
  int result = Z_OK;
  do {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = lib_.deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
    if (result == Z_STREAM_ERROR) {
      Fail("zlib cannot compress");
      return;
    }
    const size_t made = sizeof buffer - stream.avail_out;
    Put(buffer, made);
    compressedSize_ += made;
  } while (stream.avail_out == 0 || (last && result != Z_STREAM_END));
}

void ZipWriter::Write(std::string_view bytes) {
  if (!problem_.empty() || !open_) return;
  // Pieces of at most 1 GiB, as zlib counts in 32 bits.
  while (!bytes.empty() && problem_.empty()) {
    const std::string_view piece = bytes.substr(0, 1u << 30);
    crc_ = static_cast<uint32_t>(lib_.crc32(crc_, reinterpret_cast<const Bytef*>(piece.data()),
                                            static_cast<uInt>(piece.size())));
    size_ += piece.size();
    if (method_ == ZipMethod::Deflated) {
      Compress(piece, false);
    } else {
      Put(piece.data(), piece.size());
      compressedSize_ += piece.size();
    }
    bytes.remove_prefix(piece.size());
  }
}

void ZipWriter::End() {
  if (!problem_.empty() || !open_) return;
  open_ = false;
  if (method_ == ZipMethod::Deflated) Compress({}, true);
  if (size_ > kLimit32 || compressedSize_ > kLimit32 || headerAt_ > kLimit32) {
    Fail("the package would be larger than 4 GiB");
    return;
  }
  Flush();
  std::string sizes;
  Little(sizes, crc_, 4);
  Little(sizes, compressedSize_, 4);
  Little(sizes, size_, 4);
  if (problem_.empty() &&
      pwrite(fd_, sizes.data(), sizes.size(), static_cast<off_t>(headerAt_ + 14)) !=
          static_cast<ssize_t>(sizes.size())) {
    FailErrno();
    return;
  }
  const std::string& name = name_;
  std::string entry;
  Little(entry, 0x02014b50, 4);
  Little(entry, 0x031E, 2);  // made on Unix, format 3.0
  Little(entry, 20, 2);
  Little(entry, kUtf8Names, 2);
  Little(entry, MethodCode(method_), 2);
  Little(entry, dosTime_, 2);
  Little(entry, dosDate_, 2);
  entry += sizes;
  Little(entry, name.size(), 2);
  Little(entry, 0, 8);                        // extra, comment, disk, internal attributes
  Little(entry, uint64_t{0100644} << 16, 4);  // a regular file, rw-r--r--
  Little(entry, headerAt_, 4);
  entry += name;
  directoryBytes_ += entry.size();
  ++members_;
  if (!WriteAll(directoryFd_, entry.data(), entry.size())) FailErrno();
}

void ZipWriter::Add(std::string_view name, ZipMethod method, std::string_view bytes) {
  Begin(name, method);
  Write(bytes);
  End();
}

void ZipWriter::Finish() {
  if (!problem_.empty()) return;
  const uint64_t directoryAt = written_;
  // The central directory back from its file, after the members.
  if (lseek(directoryFd_, 0, SEEK_SET) != 0) FailErrno();
  char buffer[kPieceBytes];
  for (uint64_t left = directoryBytes_; left > 0 && problem_.empty();) {
    const ssize_t n = read(directoryFd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail("the package's directory cannot be read back");
      break;
    }
    Put(buffer, static_cast<size_t>(n));
    left -= static_cast<uint64_t>(n);
  }
  if (directoryAt + directoryBytes_ > kLimit32) {
    Fail("the package would be larger than 4 GiB");
    return;
  }
  std::string end;
  const bool many = members_ >= 0xFFFF;
  if (many) {
    // The zip64 end record and its locator carry the count.
    const uint64_t recordAt = written_;
    Little(end, 0x06064b50, 4);
    Little(end, 44, 8);
    Little(end, 0x032D, 2);
    Little(end, 45, 2);
    Little(end, 0, 8);  // this disk, the directory's disk
    Little(end, members_, 8);
    Little(end, members_, 8);
    Little(end, directoryBytes_, 8);
    Little(end, directoryAt, 8);
    Little(end, 0x07064b50, 4);
    Little(end, 0, 4);
    Little(end, recordAt, 8);
    Little(end, 1, 4);
  }
  const uint64_t count = many ? 0xFFFF : members_;
  Little(end, 0x06054b50, 4);
  Little(end, 0, 4);
  Little(end, count, 2);
  Little(end, count, 2);
  Little(end, directoryBytes_, 4);
  Little(end, directoryAt, 4);
  Little(end, 0, 2);
  Put(end.data(), end.size());
  Flush();
}

}  // namespace zel::zellist
