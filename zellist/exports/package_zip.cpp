// libzip's file sources, one a member: a source holds a file's name, not
// the file open, so a member costs no descriptor while it waits.
#include "zellist/exports/package_zip.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "host/files/plain_writes.h"

namespace zel::zellist {
namespace {

constexpr size_t kPieceBytes = 1 << 16;

// The scratch folder and what is in it (files only: no one else writes
// there, its mode being 0700).
void RemoveFolder(const std::string& folder) {
  if (DIR* listing = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(listing)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") unlinkat(dirfd(listing), entry->d_name, 0);
    }
    closedir(listing);
  }
  rmdir(folder.c_str());
}

}  // namespace

PackageZip::PackageZip(const PackageWriting& lib, const std::string& path, int level)
    : lib_(lib), path_(path), level_(level) {
  // A hidden name beside the archive's place, on its file system, so that
  // the finished archive is renamed into place.
  const size_t slash = path.rfind('/');
  std::string folder =
      (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".zellist-XXXXXX";
  if (!mkdtemp(folder.data())) {
    FailErrno();
    return;
  }
  folder_ = folder;
  archive_ = ScratchFile("package");
  int code = 0;
  zip_ = lib_.zip_open(archive_.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
  if (!zip_) {
    zip_error_t error;
    lib_.zip_error_init_with_code(&error, code);
    FailWith(&error);
    lib_.zip_error_fini(&error);
  }
}

PackageZip::~PackageZip() {
  if (fd_ >= 0) close(fd_);
  // Discarded, libzip writes nothing.
  if (zip_) lib_.zip_discard(zip_);
  if (!folder_.empty()) RemoveFolder(folder_);
}

std::string PackageZip::ScratchFile(std::string_view name) const {
  return folder_ + "/" + std::string(name);
}

void PackageZip::Fail(std::string why) {
  if (problem_.empty()) problem_ = std::move(why);
}

void PackageZip::FailErrno() { Fail(std::strerror(errno)); }

// libzip's reason in the words of the system where it has one (a full
// disk is "No space left on device", as everywhere else in the export).
void PackageZip::FailWith(zip_error_t* error) {
  if (lib_.zip_error_system_type(error) == ZIP_ET_SYS) {
    Fail(std::strerror(lib_.zip_error_code_system(error)));
  } else {
    Fail(lib_.zip_error_strerror(error));
  }
}

void PackageZip::AddFile(const std::string& name, ZipMethod method, const std::string& file) {
  if (!problem_.empty()) return;
  zip_error_t error;
  lib_.zip_error_init(&error);
  zip_source_t* source = lib_.zip_source_file_create(file.c_str(), 0, -1, &error);
  if (!source) {
    FailWith(&error);
    lib_.zip_error_fini(&error);
    return;
  }
  lib_.zip_error_fini(&error);
  const zip_int64_t index = lib_.zip_file_add(zip_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    lib_.zip_source_free(source);
    FailWith(lib_.zip_get_error(zip_));
    return;
  }
  ++members_;
  const bool deflated = method == ZipMethod::Deflated;
  if (lib_.zip_set_file_compression(zip_, static_cast<zip_uint64_t>(index),
                                    deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                    deflated ? static_cast<zip_uint32_t>(level_) : 0) != 0) {
    FailWith(lib_.zip_get_error(zip_));
  }
}

void PackageZip::Begin(std::string_view name, ZipMethod method) {
  if (!problem_.empty()) return;
  name_.assign(name);
  method_ = method;
  file_ = ScratchFile("member-" + std::to_string(members_));
  fd_ = open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ < 0) FailErrno();
}

void PackageZip::Flush() {
  if (!waiting_.empty() && !WriteAll(fd_, waiting_)) FailErrno();
  waiting_.clear();
}

void PackageZip::Write(std::string_view bytes) {
  if (!problem_.empty() || fd_ < 0) return;
  if (waiting_.size() + bytes.size() < kPieceBytes) {
    waiting_.append(bytes);
    return;
  }
  Flush();
  if (problem_.empty() && !WriteAll(fd_, bytes)) FailErrno();
}

void PackageZip::End() {
  if (fd_ < 0) return;
  if (problem_.empty()) Flush();
  waiting_.clear();
  if (close(std::exchange(fd_, -1)) != 0) FailErrno();
  AddFile(name_, method_, file_);
}

void PackageZip::Add(std::string_view name, ZipMethod method, std::string_view bytes) {
  Begin(name, method);
  Write(bytes);
  End();
}

void PackageZip::Finish() {
  if (!problem_.empty()) return;
  if (lib_.zip_close(zip_) != 0) {
    // libzip has removed what it wrote; the archive is discarded with the
    // scratch folder.
    FailWith(lib_.zip_get_error(zip_));
    return;
  }
  zip_ = nullptr;
  const int fd = open(archive_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || fsync(fd) != 0) {
    FailErrno();
    if (fd >= 0) close(fd);
    return;
  }
  close(fd);
  if (rename(archive_.c_str(), path_.c_str()) != 0) FailErrno();
}

}  // namespace zel::zellist
