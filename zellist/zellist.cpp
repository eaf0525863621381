// The three commands. Word lists go through the programs' file layer, whose
// failures become one line on standard error and exit status 1; the UTF-8
// text files are ordinary files of the host.
#include "zellist/zellist.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <istream>
#include <iterator>
#include <memory>
#include <ostream>

#include "host/files.h"
#include "screen/cp437.h"
#include "zellist/command_line.h"
#include "zellist/list_file.h"
#include "zellist/pair_text.h"

namespace zel::zellist {
namespace {

// Thrown once the reason for stopping is on standard error.
struct Stop {};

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

std::string ErrnoText(int error, bool writing) {
  if (error == EISDIR) return "it is a directory";
  if (error == ENOTDIR || (writing && error == ENOENT)) return "there is no such directory";
  return FailureText(FailureCodeForErrno(error), writing);
}

[[noreturn]] void StopWith(std::ostream& err, const std::string& message) {
  err << "zellist: " << message << "\n";
  throw Stop{};
}

// A list given on the command line: the folder it lies in and its name in
// the CP437 bytes of the file layer, with a handler that reports failures
// as "cannot <verb> <path>: <reason>".
class ListFile {
 public:
  ListFile(const std::string& path, const std::string& verb, std::ostream& err) {
    const size_t slash = path.rfind('/');
    const std::string directory =
        slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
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
    files_->SetFailureHandler([&err, prefix, writing](int code) {
      StopWith(err, prefix + FailureText(code, writing));
    });
  }
  Files& files() { return *files_; }
  const std::string& name() const { return name_; }

 private:
  std::unique_ptr<Files> files_;
  std::string name_;
};

bool EndsWithRus(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return end == ".rus";
}

std::string ReadText(const std::string& path, std::istream& in, std::ostream& err) {
  if (path == "-") {
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) StopWith(err, "cannot read standard input");
    return text;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    StopWith(err, "cannot read " + path + ": it is a directory");
  }
  if (fd < 0) StopWith(err, "cannot read " + path + ": " + ErrnoText(errno, false));
  std::string text;
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      close(fd);
      StopWith(err, "cannot read " + path + ": " + ErrnoText(error, false));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return text;
}

void WriteText(const std::string& path, const std::string& text, std::ostream& err) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) StopWith(err, "cannot write " + path + ": " + ErrnoText(errno, true));
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      close(fd);
      StopWith(err, "cannot write " + path + ": " + ErrnoText(error, true));
    }
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0) StopWith(err, "cannot write " + path + ": " + ErrnoText(errno, true));
}

// The whole list, or a message for one that ends inside an entry: a
// partial export would pass for the whole list.
WordList ReadWholeList(const std::string& path, std::ostream& err) {
  ListFile file(path, "read", err);
  ListRead read = ReadList(file.files(), file.name());
  if (read.damagedEntry != 0) {
    StopWith(err, "cannot read " + path + ": the list ends inside entry " +
                      std::to_string(read.damagedEntry) + " (an odd number of fields)");
  }
  return std::move(read.list);
}

void Export(const CommandLine& command, std::ostream& out, std::ostream& err) {
  const std::string text = FormatPairText(ReadWholeList(command.operands[0], err), command.import.order);
  const std::string outPath = command.operands.size() > 1 ? command.operands[1] : "-";
  if (outPath == "-") {
    out << text;
    out.flush();
    if (!out) StopWith(err, "cannot write standard output");
    return;
  }
  struct stat st;
  if (EndsWithRus(outPath) && !command.force && stat(outPath.c_str(), &st) == 0) {
    StopWith(err, outPath + " looks like a word list; not writing text over it (--force would)");
  }
  WriteText(outPath, text, err);
}

void Show(const CommandLine& command, std::ostream& out, std::ostream& err) {
  out << FormatShowText(ReadWholeList(command.operands[0], err));
  out.flush();
  if (!out) StopWith(err, "cannot write standard output");
}

// The trainer opens a list by a typed name of at most 8 characters and the
// extension ".rus".
bool TrainerCanOpen(const std::string& name) {
  return EndsWithRus(name) && name.size() >= 5 && name.size() - 4 <= 8;
}

void Import(const CommandLine& command, std::istream& in, std::ostream& err) {
  const std::string& inPath = command.operands[0];
  const std::string& listPath = command.operands[1];
  ListFile list(listPath, "write", err);
  if (!command.force && list.files().Exists(list.name())) {
    StopWith(err, listPath + " exists already; nothing written (--force replaces it)");
  }
  const std::string text = ReadText(inPath, in, err);
  const ImportResult result = ParsePairText(text, command.import);
  const std::string shownIn = inPath == "-" ? "standard input" : inPath;
  if (!result.refusals.empty()) {
    const int count = static_cast<int>(result.refusals.size());
    for (int i = 0; i < count && i < kMaxReportedRefusals; ++i) {
      const Refusal& refusal = result.refusals[static_cast<size_t>(i)];
      err << "zellist: " << shownIn << ":" << refusal.line << ": " << refusal.reason << "\n";
    }
    if (count > kMaxReportedRefusals) {
      err << "zellist: " << shownIn << ": " << count - kMaxReportedRefusals
          << " more lines refused\n";
    }
    StopWith(err, listPath + " not written: " + std::to_string(count) +
                      (count == 1 ? " line refused" : " lines refused"));
  }
  if (result.list.Count() > kMaxListEntries && !command.noLimit) {
    StopWith(err, shownIn + " holds " + std::to_string(result.list.Count()) +
                      " pairs, more than the " + std::to_string(kMaxListEntries) +
                      " of a word list; " + listPath + " not written (--no-limit writes them all)");
  }
  WriteList(list.files(), list.name(), result.list);
  if (!TrainerCanOpen(list.name())) {
    err << "zellist: note: the trainer opens only lists named with at most 8 characters and "
           ".rus, so it will not find "
        << listPath << "\n";
  }
}

}  // namespace

int RunZellist(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
  const ParsedCommandLine parsed = ParseCommandLine(args);
  if (!parsed.usageError.empty()) {
    err << "zellist: " << parsed.usageError << "\nTry 'zellist --help' for more information.\n";
    return 2;
  }
  const CommandLine& command = parsed.command;
  try {
    switch (command.kind) {
      case CommandKind::Help:
        out << HelpText();
        break;
      case CommandKind::Version:
        out << VersionText();
        break;
      case CommandKind::Export:
        Export(command, out, err);
        break;
      case CommandKind::Import:
        Import(command, in, err);
        break;
      case CommandKind::Show:
        Show(command, out, err);
        break;
    }
  } catch (const Stop&) {
    return 1;
  }
  return 0;
}

}  // namespace zel::zellist
