// The failure codes of the file layer: a host errno mapped to the code the
// programs' handlers know, and the report of a failure to the handler in
// force.
#include <cerrno>

#include "host/files/files.h"

namespace zel {

int FailureCodeForErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case EISDIR:
      return kFileNotFound;
    case EEXIST:
      return kFileExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return kPermissionDenied;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ETIMEDOUT:
      return kDiskNotReady;
    case EIO:
      return kDeviceIoError;
    default:
      return kPathAccessError;
  }
}

int Files::FailureCodeFor(int error) {
  return DirectoryGone() ? kDiskNotReady : FailureCodeForErrno(error);
}

void Files::Fail(int code) {
  // A refusal belongs to the failure that reports it, and to no later one.
  refusal_ = {};
  Report(code);
}

void Files::Refuse(NotAFile kind, std::string name) {
  refusal_ = {kind, std::move(name)};
  Report(kFileNotFound);
}

void Files::Report(int code) {
  if (handler_) handler_(code);
  // A handler returns only to let a taken rename target count as done.
  if (code != kFileExists || !handler_) throw FileFailure{code};
}

}  // namespace zel
