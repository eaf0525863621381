// A zip archive made by libzip from files that wait in a scratch folder of
// its own beside the archive's place. libzip writes an archive only when it
// is closed, reading each member's file then, one at a time; so the
// members' bytes wait on the disk, not in memory, and all the archive holds
// in memory until then is libzip's entry of each member (a few hundred
// bytes). Each file is removed as soon as libzip has read it, so that the
// disk holds a member's bytes about once, in its file or in the archive.
// The archive is written in the scratch folder, forced to the disk and
// renamed over its place: one that is not finished leaves nothing behind,
// its scratch folder going with it.
#pragma once

#include <string>
#include <string_view>

#include "zellist/exports/package_writing.h"

namespace zel::zellist {

enum class ZipMethod { Stored, Deflated };

class PackageZip {
 public:
  // The archive that will be at `path`; `level` is deflate's (1 fastest to
  // 9 smallest).
  PackageZip(const PackageWriting& lib, const std::string& path, int level);
  ~PackageZip();
  PackageZip(const PackageZip&) = delete;
  PackageZip& operator=(const PackageZip&) = delete;

  // The path of the file `name` of the scratch folder, for a member made
  // by other means (a database) before it is added.
  std::string ScratchFile(std::string_view name) const;
  // The scratch folder's file `file` as the member `name`. It is the
  // archive's from now on: read when the archive is written, then removed.
  void AddScratchFile(const std::string& name, ZipMethod method, const std::string& file);
  // A member from bytes: begun, its bytes written in any number of pieces,
  // ended. Its bytes wait in a scratch file.
  void Begin(std::string_view name, ZipMethod method);
  void Write(std::string_view bytes);
  void End();
  // A whole member at once.
  void Add(std::string_view name, ZipMethod method, std::string_view bytes);
  // The archive written, forced to the disk and renamed over `path`.
  void Finish();

  // Empty while everything went well, else the first reason it did not
  // (every call after a failure does nothing).
  const std::string& problem() const { return problem_; }

 private:
  void Fail(std::string why);
  void FailErrno();
  void FailWith(zip_error_t* error);
  void Flush();

  const PackageWriting& lib_;
  std::string path_;
  int level_;
  std::string folder_;  // the scratch folder, empty until made
  int folderFd_ = -1;
  zip_t* zip_ = nullptr;
  size_t members_ = 0;
  // The member being written into its scratch file.
  std::string name_, file_;
  ZipMethod method_ = ZipMethod::Stored;
  int fd_ = -1;
  std::string waiting_;  // its bytes not yet written
  std::string problem_;
};

}  // namespace zel::zellist
