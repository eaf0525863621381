// The files of zellist's commands: lists through the file layer, input and
// output text files as ordinary files of the host, and the one-line reasons
// of their failures.
#include "zellist/commands/command_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <istream>
#include <ostream>

#include "host/program/standard_output.h"
#include "screen/cp437.h"
#include "wordfile/conflict_copy.h"
#include "wordfile/marks_file.h"
#include "zellist/pairs/list_file.h"

namespace zel::zellist {

std::string FailureText(int code, bool writing) {
  switch (code) {
    case kFileNotFound:
      return writing ? "the name cannot be used for a file there" : "there is no such file";
    case kFileExists:
      return "the file exists already";
    case kDiskFull:
      return "the disk is full";
    case kPermissionDenied:
      return "permission denied";
    case kDiskNotReady:
      return "the drive is not ready";
    case kDeviceIoError:
    case kDeviceFault:
    case kDeviceUnavailable:
      return "the device failed";
    default:
      return "failure " + std::to_string(code);
  }
}

std::string RefusalText(NotAFile kind) {
  switch (kind) {
    case NotAFile::Link:
      return "it is a symbolic link (a list, its copy and its marks are read only as files of "
             "their folder, never through a link)";
    case NotAFile::Folder:
      return "it is a directory";
    case NotAFile::Pipe:
      return "it is a named pipe, not a file";
    case NotAFile::Socket:
      return "it is a socket, not a file";
    default:
      return "it is a device, not a file";
  }
}

std::string ErrnoText(int error, bool writing) {
  if (error == EISDIR) return "it is a directory";
  if (error == ENOTDIR || (writing && error == ENOENT)) return "there is no such directory";
  return FailureText(FailureCodeForErrno(error), writing);
}

void StopWith(std::ostream& err, const std::string& message) {
  err << "zellist: " << message << "\n";
  throw Stop{};
}

void StopWithOutputFailure(std::ostream& err) {
  err << StandardOutputFailure("zellist", errno);
  throw Stop{};
}

void StopDamaged(const std::string& path, int entry, std::ostream& err) {
  StopWith(err, "cannot read " + path + ": the list ends inside entry " + std::to_string(entry) +
                    " (an odd number of fields)");
}

void StopConflictMarks(const std::string& path, std::ostream& err) {
  StopWith(err, "cannot read " + path +
                    ": it holds the lines of a version-control conflict (<<<<<<<, =======, "
                    ">>>>>>>), not a list; docs/devices.md says how to keep both sides, under "
                    "\"A list with conflict marks\"");
}

void StopUnlessSound(const std::string& path, const ListRead& read, std::ostream& err) {
  if (read.conflictMarks) StopConflictMarks(path, err);
  if (read.damagedEntry != 0) StopDamaged(path, read.damagedEntry, err);
}

WordList ReadWholeList(const std::string& path, std::ostream& err, stress::StressTable* stress,
                       FileVersion* version) {
  ListFile file(path, "read", err);
  ListRead read = ReadList(file.files(), file.name());
  StopUnlessSound(path, read, err);
  if (version) *version = read.version;
  if (stress) *stress = ReadMarksOf(file, path, err);
  return std::move(read.list);
}

stress::StressTable ReadMarksOf(ListFile& file, const std::string& path, std::ostream& err) {
  std::string problem;
  stress::StressTable marks = stress::ReadStressFile(file.files(), file.name(), &problem);
  if (!problem.empty()) {
    err << "zellist: note: " << stress::StressFileName(path) << " " << problem << "; " << path
        << " is read without stress marks\n";
  }
  return marks;
}

void NoteMarksNotWritten(const std::string& listPath, const std::string& problem,
                         std::ostream& err) {
  if (problem.empty()) return;
  err << "zellist: note: " << stress::StressFileName(listPath) << " " << problem
      << "; it is left as it is, and the stress marks of " << listPath << " are not written\n";
}

std::string KeepAsConflictCopy(Files& files, FileId file, std::string_view listName) {
  const std::time_t now = std::time(nullptr);
  const std::string list = files.FolderName(listName);
  for (int attempt = 1;; ++attempt) {
    const std::string copy = OwnConflictCopyName(list, "zellist", now, attempt);
    if (files.CommitReplacementAs(file, copy)) return copy;
  }
}

std::string PathBeside(const std::string& listPath, const std::string& name) {
  const size_t slash = listPath.rfind('/');
  return (slash == std::string::npos ? std::string() : listPath.substr(0, slash + 1)) +
         Cp437ToUtf8(name);
}

std::string ConflictCopyNote(const std::string& listPath, const std::string& copyName) {
  const std::string copy = PathBeside(listPath, copyName);
  return listPath +
         " changed on the disk meanwhile (a sync engine or another program wrote it): it is "
         "left as it is, and the new list is kept as " +
         copy + " (zellist merge " + listPath + " " + copy + " joins the two)";
}

ListFile::ListFile(const std::string& path, const std::string& verb, std::ostream& err) {
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "."
                                : slash == 0               ? "/"
                                                           : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string prefix = "cannot " + verb + " " + path + ": ";
  struct stat st;
  if (stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    StopWith(err, prefix + "there is no such directory");
  }
  if (!Cp437FromUtf8(name, name_)) {
    StopWith(err, prefix + "a list's name must be in the PC character set (code page 437)");
  }
  files_ = std::make_unique<Files>(directory);
  const bool writing = verb == "write";
  // A name that is taken by something else than a file of the folder is
  // named with what it is (the list's marks file has a name of its own).
  files_->SetFailureHandler([&err, prefix, writing, verb, path, files = files_.get()](int code) {
    const Refusal& refusal = files->Refused();
    if (refusal.kind != NotAFile::None) {
      StopWith(err, "cannot " + verb + " " + PathBeside(path, refusal.name) + ": " +
                        RefusalText(refusal.kind));
    }
    StopWith(err, prefix + FailureText(code, writing));
  });
}

InputFile::InputFile(const std::string& path, std::istream& in, std::ostream& err)
    : path_(path), in_(in), err_(err) {
  if (path == "-") {
    head_.resize(1 << 12);
    head_.resize(FillFromFile(head_.data(), head_.size()));
    return;
  }
  // Only a regular file is read by name: a FIFO would block the open, and a
  // device (/dev/zero, a terminal) gives bytes without end. Standard input
  // may be anything.
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) StopWith(err, "cannot read " + path + ": " + ErrnoText(errno, false));
  struct stat st;
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool directory = S_ISDIR(st.st_mode);
    close(fd_);
    fd_ = -1;
    StopWith(err,
             "cannot read " + path + ": " +
                 (directory ? "it is a directory"
                            : "it is not a regular file (a device, a pipe or a socket; give it "
                              "on standard input as -)"));
  }
  size_ = static_cast<uint64_t>(st.st_size);
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  head_.resize(1 << 12);
  head_.resize(FillFromFile(head_.data(), head_.size()));
}

InputFile::~InputFile() {
  if (fd_ >= 0) close(fd_);
}

size_t InputFile::Fill(char* buffer, size_t size) {
  if (headAt_ < head_.size()) {
    const size_t count = std::min(size, head_.size() - headAt_);
    std::copy_n(head_.data() + headAt_, count, buffer);
    headAt_ += count;
    return count;
  }
  return FillFromFile(buffer, size);
}

size_t InputFile::FillFromFile(char* buffer, size_t size) {
  if (fd_ < 0) {
    in_.read(buffer, static_cast<std::streamsize>(size));
    if (in_.bad()) StopWith(err_, "cannot read standard input");
    return static_cast<size_t>(in_.gcount());
  }
  while (true) {
    const ssize_t n = read(fd_, buffer, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) StopWith(err_, "cannot read " + path_ + ": " + ErrnoText(errno, false));
  }
}

TextReplacement::TextReplacement(const std::string& path, std::ostream& err)
    : path_(path), err_(err) {
  const size_t slash = path.rfind('/');
  temporary_ =
      (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".zellist-XXXXXX";
  fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) StopWith(err, "cannot write " + path + ": " + ErrnoText(errno, true));
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd_, 0666 & ~mask);
}

TextReplacement::~TextReplacement() {
  if (fd_ >= 0) close(fd_);
  if (!committed_) unlink(temporary_.c_str());
}

void TextReplacement::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void TextReplacement::Commit() {
  const int fd = fd_;
  fd_ = -1;
  // On the disk before its name: a crash never leaves the name on an
  // empty or partial file.
  if (fsync(fd) != 0) {
    const int error = errno;
    close(fd);
    Fail(error);
  }
  if (close(fd) != 0) Fail(errno);
  if (rename(temporary_.c_str(), path_.c_str()) != 0) Fail(errno);
  committed_ = true;
}

void TextReplacement::Fail(int error) {
  StopWith(err_, "cannot write " + path_ + ": " + ErrnoText(error, true));
}

}  // namespace zel::zellist
