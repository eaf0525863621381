// The programs' files, all in one directory (the current one unless a test
// names another). Names are CP437 bytes as the user typed them; on the host
// they are UTF-8. A name that could reach outside the directory, or holds a
// control character, never reaches the file system: it is a file that does
// not exist.
//
// A failure never comes back to the caller as a result: it calls the
// failure handler in force with its code. The handler shows its message and
// transfers control elsewhere; only for a rename whose target exists may it
// return, and then the rename counts as done.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/files/file_lock.h"
#include "host/files/file_version.h"
#include "host/files/replace_if_unchanged.h"

namespace zel {

class FolderNames;

// Failure codes, as the programs' handlers know them.
enum FailureCode : int {
  kDeviceFault = 25,
  kFileNotFound = 53,
  kBadFileFormat = 54,
  kDeviceIoError = 57,
  kFileExists = 58,
  kDiskFull = 61,
  kReadPastEnd = 62,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kPathAccessError = 75,  // any other host failure: no handler knows it
};

int FailureCodeForErrno(int error);

// Thrown when a failure reaches no handler, or a handler returns for a code
// other than a taken rename target.
struct FileFailure {
  int code;
};

using FileId = int;

// The host operations that change the disk, as a fault hook sees them.
enum class HostOperation { Create, Write, Sync, Rename };

// Why a name that is taken was still not opened as a file of the folder.
enum class NotAFile { None, Link, Folder, Pipe, Device, Socket };

struct Refusal {
  NotAFile kind = NotAFile::None;
  std::string name;  // CP437, as the folder has it
};

struct DirectoryEntry {
  std::string name;  // CP437 bytes
  bool isDirectory = false;
};

struct DirectoryListing {
  std::string path;  // CP437 bytes
  std::vector<DirectoryEntry> entries;
  uint64_t freeBytes = 0;
};

class Files {
 public:
  using FailureHandler = std::function<void(int code)>;

  // Removes the temporary files that killed programs left in the folder.
  // Ignores SIGXFSZ for the whole program, so that a write past a file-size
  // limit fails (as a full disk) instead of ending the program.
  explicit Files(std::string directory = ".");
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  void SetFailureHandler(FailureHandler handler) { handler_ = std::move(handler); }
  // For tests of the failure paths: asked before every host operation that
  // changes the disk (a file opened for writing, each write, each fsync, a
  // rename). An errno makes the operation fail with it untried; 0 lets it
  // run. The hook may also change the disk itself (fill it, remount it
  // read-only, take it away) and return 0, so that the operation meets the
  // real failure.
  using FaultHook = std::function<int(HostOperation)>;
  void SetFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }
  // The same for every Files of the process that has no hook of its own,
  // for tests of programs that make their own (zellist's commands).
  static void SetProcessFaultHook(FaultHook hook);
  const std::string& Directory() const { return directory_; }
  // How many times the folder's names have been read to find a name (for
  // tests and benchmarks: a start in a folder of many files reads them once).
  size_t NameScans() const;
  // A last way from a typed name to a name of the folder, for names that a
  // program shows shortened: given the typed name and every name of the
  // folder (CP437), the name it stands for, or empty. Asked only for a
  // name with a "~" that reaches nothing with or without regard to case.
  using ShortNames =
      std::function<std::string(std::string_view typed, const std::vector<std::string>& names)>;
  void SetShortNames(ShortNames shortNames) { shortNames_ = std::move(shortNames); }

  // Only regular files of the folder are opened: a symbolic link (wherever
  // it leads), a folder, a FIFO or a device under the name is a file that
  // does not exist, and Refused() says what it is. A link that a peer
  // delivers must not bring a file from outside the folder into a list or
  // a history that syncs to every device. No open waits.
  FileId OpenForReading(std::string_view name);
  // What the name was when the last failure is an open for reading or
  // appending that failed (as a file that is not there) although the name
  // was taken; kind None for any other failure.
  const Refusal& Refused() const { return refusal_; }
  // Creates the file, or empties it when it exists. A name that is a link
  // to a file elsewhere gets a new file of its own; the other file stays.
  FileId OpenForWriting(std::string_view name);
  // Writes go to the end of the existing file; nothing already in it
  // changes. Refuses what OpenForReading refuses.
  FileId OpenForAppending(std::string_view name);
  // Writes go to a temporary file beside `name`, which CommitReplacement puts
  // in its place; until then, and if anything fails, the old file stays whole.
  FileId OpenReplacement(std::string_view name);
  void CommitReplacement(FileId file);
  // Puts the replacement in place only while its name still reaches
  // `expected` (a version of none: while the name is free), and says
  // whether it did. Where the file system can swap two names, the swap
  // itself is checked: the file that comes out is the one expected, or it
  // is swapped back, so that no file another program put there in the
  // last moment is ever lost; elsewhere the check comes right before the
  // rename. When the name reaches another version now, nothing is
  // replaced, and the replacement stays open for CommitReplacementAs.
  bool CommitReplacementIfUnchanged(FileId file, const FileVersion& expected);
  // Gives the replacement the name `name` instead, never replacing a file
  // there. False, with the replacement still open, when `name` is taken.
  bool CommitReplacementAs(FileId file, std::string_view name);
  // The files that ship with the programs: the current directory first, then
  // the installed data directory.
  FileId OpenDataForReading(std::string_view name);
  // Where OpenDataForReading looks after the current directory, in place of
  // DataDirectories() (tests that need a shipped file to be missing).
  void SetDataDirectories(std::vector<std::string> directories) {
    dataDirectories_ = std::move(directories);
    dataDirectoriesSet_ = true;
    dataFoundIn_.clear();
  }

  // Takes the advisory lock on the existing file `name` for as long as the
  // lock lives (host/files/file_lock.cpp). Not held when another program holds
  // it; a file that does not exist fails as opening it for reading does.
  FileLock LockForWriting(std::string_view name);
  // Whether `name` still reaches the open `file`: false when another program
  // has removed the file or put another in its place (whatever was written
  // to `file` from then on would be lost with it). True when the folder
  // itself is gone, which the next operation reports.
  bool StillNamed(FileId file, std::string_view name);
  // The version of the file that `name` reaches now (through a link, as a
  // lock is taken), or of none.
  FileVersion VersionOf(std::string_view name);
  // The version of the open `file` (read to its end: the version read).
  FileVersion VersionOfOpen(FileId file);

  // Removes `name` only while it reaches `expected`, the version a
  // program read (see host/files/replace_if_unchanged.h): a file another
  // program put in its place meanwhile, or changed, is kept. A failure to
  // remove is reported to the handler; a version kept goes back under its
  // name, else `keptAs` gives the hidden name it has.
  Removal RemoveIfUnchanged(std::string_view name, const FileVersion& expected,
                            std::string* keptAs = nullptr);

  void Close(FileId file);
  void CloseAll();
  // Fails with kFileExists when `to` exists already.
  void Rename(std::string_view from, std::string_view to);
  // Creates `name` empty, failing with kFileExists when it exists: an empty
  // placeholder of the program's own (hidden, made exclusively, never
  // through a link) is renamed to `name` without replacing. The
  // placeholder never outlives the call, so no file but one made here is
  // ever emptied or renamed. Opens no file.
  void CreateNewFile(std::string_view name);
  bool Exists(std::string_view name);
  // The name of the folder (CP437) that `name` reaches: itself, one that
  // matches it without regard to ASCII case, or the one a short name
  // stands for; `name` itself when it reaches nothing.
  std::string FolderName(std::string_view name);

  bool AtEnd(FileId file);
  int ReadByte(FileId file);  // -1 at the end of the file
  int PeekByte(FileId file);  // -1 at the end of the file
  // The bytes read ahead and not yet taken, refilled when none are left;
  // empty at the end of the file. Skip takes the first `count` of them.
  // Readers of long runs of bytes scan these instead of going byte by byte.
  std::string_view Ahead(FileId file);
  void Skip(FileId file, size_t count);
  // Reads one line without its line end (CR LF, LF or a lone CR); false at
  // the end of the file.
  bool ReadLine(FileId file, std::string& line);
  // The bytes go out whole and are forced to the disk before this returns
  // (a replacement's at CommitReplacement); when that fails, the file is
  // cut back to what it held before.
  void Write(FileId file, std::string_view bytes);

  // The entries whose names end in `suffix` (without regard to ASCII case),
  // sorted by name; fails with kFileNotFound when there are none.
  DirectoryListing List(std::string_view suffix);

  // Reports a failure to the handler in force (for readers of file formats
  // that find a file damaged).
  void Fail(int code);

 private:
  struct OpenFile;
  // Lock opens for reading as lists were opened before links were
  // refused: the lock is taken on the file a name leads to.
  enum class OpenMode { Read, Write, Append, Replace, Lock };
  OpenFile* Find(FileId file);
  // The host descriptor of an open file, or -1.
  int Descriptor(FileId file);
  FileId Open(std::string_view name, OpenMode mode);
  FileId OpenForLocking(std::string_view name);
  // Forces a replacement to the disk and names it by `rename`, which gives
  // 0, an errno (reported, and the replacement dropped) or kNotNamed (the
  // replacement stays open, and the result is false).
  static constexpr int kNotNamed = -1;
  bool NameReplacement(FileId file, const std::function<int(OpenFile&)>& rename);
  FileId OpenReplacementFile(const std::string& host);
  FileId Adopt(int fd, std::string target, std::string temporary);
  // The host name for a typed name: the name itself when it exists, else an
  // existing name that matches without regard to ASCII case, else the name
  // itself. Empty for a name that must not reach the file system. The
  // folder's names are read once and again only when they have changed.
  std::string HostName(std::string_view name);
  // Where OpenDataForReading looks after the folder, found once.
  const std::vector<std::string>& DataDirectoryList();
  bool Refill(OpenFile& file);
  // The errno the fault hook gives for `operation`, or 0.
  int InjectedError(HostOperation operation);
  // Whether the directory went away under the program: removed, or no
  // longer what its path names (a drive unmounted).
  bool DirectoryGone();
  // Makes sure the directory is there: when it went away and something is
  // again at its path (a folder made anew, a disk mounted again), that is
  // taken up, once no file of the old one is open. False when there is no
  // directory to work in.
  bool Reattach();
  // Reports a name that is taken but no regular file of the folder, as a
  // file that is not there, with what it is.
  void Refuse(NotAFile kind, std::string name);
  // Calls the handler in force and throws when it returns (but for a
  // taken rename target).
  void Report(int code);
  // The failure code for a host errno; a directory that went away is a
  // drive that is not ready, whatever the errno says.
  int FailureCodeFor(int error);

  std::string directory_;
  std::string absoluteDirectory_;  // resolved once, to tell a drive gone
  int directoryFd_ = -1;
  bool mountTop_ = false;  // the directory was the top of a mounted disk
  FailureHandler handler_;
  FaultHook faultHook_;
  std::unique_ptr<FolderNames> names_;
  ShortNames shortNames_;
  std::vector<std::string> dataDirectories_;
  bool dataDirectoriesSet_ = false;
  // For each shipped file found there, the data directory that held it.
  std::map<std::string, size_t> dataFoundIn_;
  std::vector<std::unique_ptr<OpenFile>> open_;
  FileId nextId_ = 1;
  Refusal refusal_;
};

// Where the files that ship with the programs are found, in order.
std::vector<std::string> DataDirectories();
// The file that a build writes beside the programs it makes, naming the
// source tree's data folder (one line, an absolute path).
inline constexpr const char* kBuildDataMarker = "zelvora-build-data";

}  // namespace zel
