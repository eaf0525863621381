// Each member is a libzip source over its scratch file, opened only while
// libzip reads it: a member that waits costs no descriptor.
#include "zellist/exports/package_zip.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "host/files/plain_writes.h"

namespace zel::zellist {
namespace {

constexpr size_t kPieceBytes = 1 << 16;
constexpr const char* kArchiveName = "package";

// What libzip reads a member from: the file `name` of the scratch folder.
struct ScratchSource {
  const PackageWriting& lib;
  int folderFd;
  std::string name;
  zip_uint64_t size;
  int fd = -1;
  bool readToEnd = false;
  zip_error_t error{};
};

zip_int64_t ReadScratch(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  ScratchSource& source = *static_cast<ScratchSource*>(state);
  const PackageWriting& lib = source.lib;
  switch (command) {
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_READABLE |
             ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_GET_FILE_ATTRIBUTES);
    case ZIP_SOURCE_OPEN:
      source.fd = openat(source.folderFd, source.name.c_str(), O_RDONLY | O_CLOEXEC);
      if (source.fd < 0) {
        lib.zip_error_set(&source.error, ZIP_ER_OPEN, errno);
        return -1;
      }
      source.readToEnd = false;
      return 0;
    case ZIP_SOURCE_READ:
      for (;;) {
        const ssize_t n = read(source.fd, data, std::min<zip_uint64_t>(length, 1u << 30));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          lib.zip_error_set(&source.error, ZIP_ER_READ, errno);
          return -1;
        }
        if (n == 0) source.readToEnd = true;
        return n;
      }
    case ZIP_SOURCE_CLOSE:
      close(std::exchange(source.fd, -1));
      // Its bytes are in the archive now.
      if (source.readToEnd) unlinkat(source.folderFd, source.name.c_str(), 0);
      return 0;
    case ZIP_SOURCE_STAT: {
      if (length < sizeof(zip_stat_t)) {
        lib.zip_error_set(&source.error, ZIP_ER_INVAL, 0);
        return -1;
      }
      zip_stat_t* stat = static_cast<zip_stat_t*>(data);
      lib.zip_stat_init(stat);
      stat->valid = ZIP_STAT_SIZE;
      stat->size = source.size;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
      // A regular file, rw-r--r--, whatever the scratch file's mode.
      if (length < sizeof(zip_file_attributes_t)) {
        lib.zip_error_set(&source.error, ZIP_ER_INVAL, 0);
        return -1;
      }
      zip_file_attributes_t* attributes = static_cast<zip_file_attributes_t*>(data);
      attributes->valid |=
          ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
      attributes->host_system = ZIP_OPSYS_UNIX;
      attributes->external_file_attributes = zip_uint32_t{S_IFREG | 0644} << 16;
      return 0;
    }
    case ZIP_SOURCE_ERROR:
      return lib.zip_error_to_data(&source.error, data, length);
    case ZIP_SOURCE_FREE:
      if (source.fd >= 0) close(source.fd);
      lib.zip_error_fini(&source.error);
      delete &source;
      return 0;
    default:
      lib.zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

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
  folderFd_ = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd_ < 0) {
    FailErrno();
    return;
  }
  int code = 0;
  zip_ = lib_.zip_open(ScratchFile(kArchiveName).c_str(), ZIP_CREATE | ZIP_EXCL, &code);
  if (!zip_) {
    zip_error_t error;
    lib_.zip_error_init_with_code(&error, code);
    FailWith(&error);
    lib_.zip_error_fini(&error);
  }
}

PackageZip::~PackageZip() {
  if (fd_ >= 0) close(fd_);
  // Discarded, an archive is not written; its sources go with it.
  if (zip_) lib_.zip_discard(zip_);
  if (folderFd_ >= 0) close(folderFd_);
  if (!folder_.empty()) RemoveFolder(folder_);
}

std::string PackageZip::ScratchFile(std::string_view name) const {
  return folder_ + "/" + std::string(name);
}

void PackageZip::Fail(std::string why) {
  if (problem_.empty()) problem_ = std::move(why);
}

void PackageZip::FailErrno() { Fail(std::strerror(errno)); }

// libzip's reason in the system's words where it has them: a full disk
// says "No space left on device", as the rest of the export does.
void PackageZip::FailWith(zip_error_t* error) {
  if (lib_.zip_error_system_type(error) == ZIP_ET_SYS) {
    Fail(std::strerror(lib_.zip_error_code_system(error)));
  } else {
    Fail(lib_.zip_error_strerror(error));
  }
}

void PackageZip::AddScratchFile(const std::string& name, ZipMethod method,
                                const std::string& file) {
  if (!problem_.empty()) return;
  struct stat st;
  if (fstatat(folderFd_, file.c_str(), &st, 0) != 0) {
    FailErrno();
    return;
  }
  auto* state = new ScratchSource{lib_, folderFd_, file, static_cast<zip_uint64_t>(st.st_size)};
  lib_.zip_error_init(&state->error);
  zip_error_t error;
  lib_.zip_error_init(&error);
  zip_source_t* source = lib_.zip_source_function_create(ReadScratch, state, &error);
  if (!source) {
    FailWith(&error);
    lib_.zip_error_fini(&error);
    lib_.zip_error_fini(&state->error);
    delete state;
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
  file_ = std::to_string(members_);  // no other scratch file is named by a number
  fd_ = openat(folderFd_, file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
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
  AddScratchFile(name_, method_, file_);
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
  const std::string archive = ScratchFile(kArchiveName);
  const int fd = open(archive.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || fsync(fd) != 0) {
    FailErrno();
    if (fd >= 0) close(fd);
    return;
  }
  close(fd);
  if (rename(archive.c_str(), path_.c_str()) != 0) FailErrno();
}

}  // namespace zel::zellist
