// Unpacking a package's collection with libzip and zstd, a piece at a time.
// The size a zip entry or a zstd frame declares is checked before anything
// is unpacked (against the limit and the room in the temporary folder); a
// stream that gives more than it declared, or more than the limit where it
// declares nothing, is refused as soon as it does.
#include "zellist/formats/anki_collection.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "zellist/formats/format_libraries.h"

namespace zel::zellist {

namespace {

constexpr const char* kCollectionNames[] = {"collection.anki21b", "collection.anki21",
                                            "collection.anki2"};
constexpr size_t kPieceBytes = 1 << 16;
// A zstd frame that needs a larger window would need that much memory to
// unpack; Anki's frames use far less.
constexpr int kMaxWindowLog = 24;
constexpr const char* kTooLarge = "its collection is larger than 1 GiB, far larger than any deck";

// Whether a collection of `bytes` may be unpacked into `file`; why not, or empty.
std::string CheckDeclaredSize(uint64_t bytes, const TemporaryFile& file) {
  if (bytes > kMaxCollectionBytes) return kTooLarge;
  if (bytes > file.FreeBytes()) {
    return "its collection (" + std::to_string(bytes >> 20) +
           " MB) does not fit in the temporary folder " + file.folder();
  }
  return {};
}

// The unpacked bytes as they come, to the file, under the sizes declared:
// the zip's or the zstd frame's (more is damage), and the database's own in
// its header (SQLite reads no page past it, so none is unpacked). The
// header is checked, and set to the legacy journal mode (a collection saved
// in write-ahead mode reads as well so, and a database opened read-only and
// unchanging needs it), before anything is written.
class CollectionWriter {
 public:
  CollectionWriter(TemporaryFile& file, uint64_t declared) : file_(file), declared_(declared) {}
  void Declare(uint64_t bytes) { declared_ = bytes; }
  // Whether the database's own size is reached: the rest is not needed.
  bool Full() const { return databaseBytes_ != 0 && file_.size() >= databaseBytes_; }
  bool Write(const char* bytes, size_t size, std::string& error) {
    if (written_ + size > declared_) {
      error = declared_ == kMaxCollectionBytes
                  ? kTooLarge
                  : "its collection is damaged (it is longer than it says)";
      return false;
    }
    written_ += size;
    if (head_.size() < kHeaderBytes) {
      const size_t taken = std::min(size, kHeaderBytes - head_.size());
      head_.append(bytes, taken);
      bytes += taken;
      size -= taken;
      if (head_.size() < kHeaderBytes) return true;
      if (!CheckHeader(error) || !file_.Append(head_.data(), head_.size(), error)) return false;
    }
    if (databaseBytes_ != 0)
      size = static_cast<size_t>(std::min<uint64_t>(size, databaseBytes_ - file_.size()));
    return file_.Append(bytes, size, error);
  }
  // Why what was written is no collection, or empty.
  std::string Finish() const {
    if (head_.size() < kHeaderBytes) return "its collection is not an SQLite database";
    if (file_.size() < databaseBytes_) return "its collection is damaged (it ends too soon)";
    return {};
  }

 private:
  static constexpr size_t kHeaderBytes = 100;

  bool CheckHeader(std::string& error) {
    const auto byte = [this](size_t at) {
      return static_cast<uint32_t>(static_cast<unsigned char>(head_[at]));
    };
    if (head_.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) {
      error = "its collection is not an SQLite database";
      return false;
    }
    for (const size_t at : {18, 19}) {
      if (head_[at] == 2) head_[at] = 1;
    }
    const uint32_t pageBytes = byte(16) << 8 | byte(17);
    const uint64_t page = pageBytes == 1 ? 65536 : pageBytes;
    const uint32_t pages = byte(28) << 24 | byte(29) << 16 | byte(30) << 8 | byte(31);
    // The page count is valid when the change counter was written with it.
    if (pages != 0 && head_.compare(24, 4, head_, 92, 4) == 0 && page >= 512 &&
        (page & (page - 1)) == 0) {
      databaseBytes_ = page * pages;
      error = CheckDeclaredSize(databaseBytes_, file_);
      if (!error.empty()) return false;
    }
    return true;
  }

  TemporaryFile& file_;
  uint64_t declared_;
  uint64_t written_ = 0;
  uint64_t databaseBytes_ = 0;  // from the header, 0 when it says nothing
  std::string head_;
};

std::string Unzstd(const ZstdLibrary& zstd, const ZipLibrary& zip, zip_file_t* entry,
                   TemporaryFile& out) {
  ZSTD_DCtx* context = zstd.ZSTD_createDCtx();
  if (!context) return "its collection cannot be unpacked (out of memory)";
  const std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> owned(context, zstd.ZSTD_freeDCtx);
  zstd.ZSTD_DCtx_setParameter(context, ZSTD_d_windowLogMax, kMaxWindowLog);
  std::vector<char> in(kPieceBytes);
  std::vector<char> piece(zstd.ZSTD_DStreamOutSize());
  ZSTD_inBuffer input{in.data(), 0, 0};
  CollectionWriter writer(out, kMaxCollectionBytes);
  bool first = true;
  bool ended = false;
  std::string error;
  while (true) {
    if (input.pos == input.size && !ended) {
      const zip_int64_t n = zip.zip_fread(entry, in.data(), in.size());
      if (n < 0) return "its collection is damaged";
      input = {in.data(), static_cast<size_t>(n), 0};
      ended = n == 0;
      if (first && n > 0) {
        first = false;
        const unsigned long long size =
            zstd.ZSTD_getFrameContentSize(in.data(), static_cast<size_t>(n));
        if (size != ZSTD_CONTENTSIZE_UNKNOWN && size != ZSTD_CONTENTSIZE_ERROR) {
          error = CheckDeclaredSize(size, out);
          if (!error.empty()) return error;
          writer.Declare(size);
        }
      }
    }
    ZSTD_outBuffer output{piece.data(), piece.size(), 0};
    const size_t result = zstd.ZSTD_decompressStream(context, &output, &input);
    if (zstd.ZSTD_isError(result)) {
      return "its collection is damaged (zstd: " + std::string(zstd.ZSTD_getErrorName(result)) +
             ")";
    }
    if (!writer.Write(piece.data(), output.pos, error)) return error;
    if (result == 0 || writer.Full()) return writer.Finish();
    if (ended && input.pos == input.size && output.pos < output.size) {
      return "its collection is damaged (it ends too soon)";
    }
  }
}

std::string CopyEntry(const ZipLibrary& zip, zip_file_t* entry, uint64_t declared,
                      TemporaryFile& out) {
  std::vector<char> piece(kPieceBytes);
  CollectionWriter writer(out, declared);
  std::string error;
  while (true) {
    const zip_int64_t n = zip.zip_fread(entry, piece.data(), piece.size());
    if (n < 0) return "its collection is damaged";
    if (n == 0) break;
    if (!writer.Write(piece.data(), static_cast<size_t>(n), error)) return error;
    if (writer.Full()) break;
  }
  return writer.Finish();
}

}  // namespace

std::string UnpackCollection(int packageFd, TemporaryFile& collection) {
  std::string missing;
  const ZipLibrary* zip = Zip(missing);
  const ZstdLibrary* zstd = zip ? Zstd(missing) : nullptr;
  if (!zip || !zstd) {
    close(packageFd);
    return "reading Anki packages needs " + missing + ", which is not installed";
  }
  std::string error;
  const ZipReading archive = ReadZip(*zip, packageFd, error);
  if (!archive) return error;
  zip_int64_t index = -1;
  std::string found;
  for (const char* name : kCollectionNames) {
    index = zip->zip_name_locate(archive.get(), name, 0);
    if (index >= 0) {
      found = name;
      break;
    }
  }
  if (index < 0) return "it is a zip file, but no Anki package: it holds no collection";
  zip_stat_t stat;
  zip->zip_stat_init(&stat);
  if (zip->zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
      !(stat.valid & ZIP_STAT_SIZE)) {
    return "its collection cannot be read";
  }
  if (!collection.Create(error)) return error;
  error = CheckDeclaredSize(stat.size, collection);
  if (!error.empty()) return error;
  zip_file_t* entry = zip->zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0);
  if (!entry) return "its collection cannot be read (is it encrypted?)";
  error = found == "collection.anki21b" ? Unzstd(*zstd, *zip, entry, collection)
                                        : CopyEntry(*zip, entry, stat.size, collection);
  zip->zip_fclose(entry);
  return error;
}

}  // namespace zel::zellist
