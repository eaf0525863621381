// The three commands. Word lists go through the programs' file layer, whose
// failures become one line on standard error and exit status 1; the UTF-8
// text files are ordinary files of the host.
#include "zellist/zellist.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <istream>
#include <iterator>
#include <memory>
#include <new>
#include <ostream>

#include "host/files.h"
#include "screen/cp437.h"
#include "stress/stress_file.h"
#include "zellist/anki_collection.h"
#include "zellist/anki_package.h"
#include "zellist/command_files.h"
#include "zellist/command_line.h"
#include "zellist/kvtml.h"
#include "zellist/line_reader.h"
#include "zellist/list_file.h"
#include "zellist/list_merge.h"
#include "zellist/pair_text.h"
#include "zellist/spoken_exports.h"
#include "zellist/text_import.h"

namespace zel::zellist {
namespace {

bool EndsWithRus(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return end == ".rus";
}

enum class InputFormat { Text, AnkiPackage, Kvtml };

InputFormat FormatOf(std::string_view head) {
  if (head.starts_with("PK\x03\x04")) return InputFormat::AnkiPackage;
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  while (!head.empty() && (head.front() == ' ' || head.front() == '\n' || head.front() == '\r' ||
                           head.front() == '\t')) {
    head.remove_prefix(1);
  }
  if (head.starts_with("<?xml") || head.starts_with("<kvtml") || head.starts_with("<!DOCTYPE kvtml")) {
    return InputFormat::Kvtml;
  }
  return InputFormat::Text;
}

// The whole list, or a message for one that ends inside an entry: a
// partial export would pass for the whole list.
WordList ReadWholeList(const std::string& path, std::ostream& err,
                       stress::StressTable* stress = nullptr) {
  ListFile file(path, "read", err);
  ListRead read = ReadList(file.files(), file.name());
  if (read.damagedEntry != 0) {
    StopWith(err, "cannot read " + path + ": the list ends inside entry " +
                      std::to_string(read.damagedEntry) + " (an odd number of fields)");
  }
  if (stress) *stress = stress::ReadStressFile(file.files(), file.name());
  return std::move(read.list);
}

bool EndsWithKvtml(const std::string& path) {
  std::string end = path.size() >= 6 ? path.substr(path.size() - 6) : "";
  for (char& c : end) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return end == ".kvtml";
}

// The list's name without folder and extension, a KVTML file's title.
std::string TitleOf(const std::string& path) {
  std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  if (EndsWithRus(name)) name.resize(name.size() - 4);
  return name;
}

// The list as text, read and written a piece at a time.
template <typename Write>
void StreamPairText(const std::string& path, ColumnOrder order, Write write, std::ostream& err) {
  ListFile file(path, "read", err);
  const stress::StressTable stress = stress::ReadStressFile(file.files(), file.name());
  ListEntries entries(file.files(), file.name());
  constexpr size_t kPieceBytes = 1 << 16;
  std::string piece;
  piece.reserve(kPieceBytes + 512);
  WordEntry entry;
  bool first = true;
  while (entries.Next(entry)) {
    AppendPairLine(piece, entry, order, first, stress.Find(entry.english, entry.russian));
    first = false;
    if (piece.size() >= kPieceBytes) {
      write(piece);
      piece.clear();
    }
  }
  if (entries.damagedEntry() != 0) StopDamaged(path, entries.damagedEntry(), err);
  write(piece);
}

bool EndsWithApkg(const std::string& path) {
  std::string end = path.size() >= 5 ? path.substr(path.size() - 5) : "";
  for (char& c : end) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return end == ".apkg";
}

void ExportAnki(const std::string& listPath, const std::string& outPath, bool audio, std::ostream& err) {
  stress::StressTable stress;
  const WordList list = ReadWholeList(listPath, err, &stress);
  WriteAnkiPackage(list, stress, TitleOf(listPath), outPath, audio, err);
}

void Export(const CommandLine& command, std::ostream& out, std::ostream& err) {
  const std::string& listPath = command.operands[0];
  const std::string outPath = command.operands.size() > 1 ? command.operands[1] : "-";
  struct stat st;
  if (outPath != "-" && EndsWithRus(outPath) && !command.force && stat(outPath.c_str(), &st) == 0) {
    StopWith(err, outPath + " looks like a word list; not writing text over it (--force would)");
  }
  if (EndsWithApkg(outPath)) {
    ExportAnki(listPath, outPath, command.audio, err);
    return;
  }
  if (command.audio) StopWith(err, "--audio goes only with an Anki package (OUT ending in .apkg)");
  if (EndsWithKvtml(outPath)) {
    std::string problem;
    stress::StressTable stress;
    const WordList list = ReadWholeList(listPath, err, &stress);
    const std::string text =
        FormatKvtml(list, stress, TitleOf(listPath), command.import.order, problem);
    if (!problem.empty()) StopWith(err, "cannot write " + outPath + ": " + problem);
    TextReplacement file(outPath, err);
    file.Write(text);
    file.Commit();
    return;
  }
  if (outPath == "-") {
    // Nothing reaches standard output from a damaged list: a part of it
    // would pass for the whole. The list is read twice instead of held.
    {
      ListFile file(listPath, "read", err);
      ListEntries entries(file.files(), file.name());
      WordEntry entry;
      while (entries.Next(entry)) {
      }
      if (entries.damagedEntry() != 0) StopDamaged(listPath, entries.damagedEntry(), err);
    }
    StreamPairText(listPath, command.import.order, [&out](const std::string& piece) { out << piece; }, err);
    out.flush();
    if (!out) StopWith(err, "cannot write standard output");
    return;
  }
  TextReplacement file(outPath, err);
  StreamPairText(listPath, command.import.order, [&file](const std::string& piece) { file.Write(piece); },
                 err);
  file.Commit();
}

void Show(const CommandLine& command, std::ostream& out, std::ostream& err) {
  stress::StressTable stress;
  const WordList list = ReadWholeList(command.operands[0], err, &stress);
  out << FormatShowText(list, stress);
  out.flush();
  if (!out) StopWith(err, "cannot write standard output");
}

void Speak(const CommandLine& command, std::ostream& out, std::ostream& err) {
  stress::StressTable stress;
  const WordList list = ReadWholeList(command.operands[0], err, &stress);
  WriteSoundFiles(list, stress, command.operands[1], err);
  out << "zellist: " << list.Count() << (list.Count() == 1 ? " sound file" : " sound files")
      << " written into " << command.operands[1] << "\n";
}

// The trainer opens a list by a typed name of at most 8 characters and the
// extension ".rus".
bool TrainerCanOpen(const std::string& name) {
  return EndsWithRus(name) && name.size() >= 5 && name.size() - 4 <= 8;
}

std::unique_ptr<AnkiPackage> OpenPackage(InputFile& input, std::ostream& err) {
  // libzip reads a package from a file: standard input is copied to one
  // first, which is removed at once and lives while it is open.
  std::string error;
  int fd = -1;
  if (input.IsStandardInput()) {
    TemporaryFile spool;
    error = SpoolToFile([&input](char* buffer, size_t size) { return input.Fill(buffer, size); },
                        kMaxCollectionBytes, spool);
    spool.Unlink();
    if (error.empty()) fd = fcntl(spool.fd(), F_DUPFD_CLOEXEC, 0);
  } else {
    fd = fcntl(input.Descriptor(), F_DUPFD_CLOEXEC, 0);
  }
  if (error.empty() && fd < 0) error = ErrnoText(errno, false);
  std::unique_ptr<AnkiPackage> package = error.empty() ? AnkiPackage::Open(fd, error) : nullptr;
  if (!package) StopWith(err, "cannot read " + input.Shown() + ": " + error);
  return package;
}

// The rows of the input, whatever its format, handed to `builder`; the
// naming of its rows in the report.
void ReadPairs(InputFile& input, const ImportOptions& options, PairBuilder& builder,
               std::ostream& err) {
  std::string problem;
  switch (FormatOf(input.Head())) {
    case InputFormat::AnkiPackage: {
      std::unique_ptr<AnkiPackage> package = OpenPackage(input, err);
      problem = ImportAnkiPackage(*package, options, builder);
      break;
    }
    case InputFormat::Kvtml:
      problem = ImportKvtml([&input](char* buffer, size_t size) { return input.Fill(buffer, size); },
                            options, builder);
      break;
    case InputFormat::Text: {
      LineReader lines([&input](char* buffer, size_t size) { return input.Fill(buffer, size); });
      problem = ImportDelimitedText(lines, options, builder);
      break;
    }
  }
  if (!problem.empty()) StopWith(err, "cannot import " + input.Shown() + ": " + problem);
}

RowNaming NamingOf(InputFormat format) {
  switch (format) {
    case InputFormat::AnkiPackage:
      return RowNaming::Note;
    case InputFormat::Kvtml:
      return RowNaming::Entry;
    default:
      return RowNaming::Line;
  }
}

// `name` with `number` before its ".rus" (or at its end without one):
// words.rus, 2 -> words2.rus.
std::string Numbered(const std::string& name, int number) {
  const size_t end = EndsWithRus(name) ? name.size() - 4 : name.size();
  return name.substr(0, end) + std::to_string(number) + name.substr(end);
}

std::string RowsRefused(RowNaming naming, int count) {
  const bool one = count == 1;
  switch (naming) {
    case RowNaming::Note:
      return std::to_string(count) + (one ? " note refused" : " notes refused");
    case RowNaming::Entry:
      return std::to_string(count) + (one ? " entry refused" : " entries refused");
    default:
      return std::to_string(count) + (one ? " line refused" : " lines refused");
  }
}

// The lists --split writes: as many as the pairs need, one at least.
struct SplitLists {
  std::vector<std::string> names;  // in the file layer's bytes
  std::vector<std::string> shown;  // as the user named them
};

SplitLists SplitNames(const ListFile& list, const std::string& listPath, int pairs) {
  SplitLists lists;
  const int count = std::max(1, (pairs + kMaxListEntries - 1) / kMaxListEntries);
  for (int n = 1; n <= count; ++n) {
    lists.names.push_back(Numbered(list.name(), n));
    lists.shown.push_back(Numbered(listPath, n));
  }
  return lists;
}

void WarnIfTrainerCannotOpen(const std::string& name, const std::string& shown, std::ostream& err) {
  if (!TrainerCanOpen(name)) {
    err << "zellist: note: the trainer opens only lists named with at most 8 characters and "
           ".rus, so it will not find "
        << shown << "\n";
  }
}

// The marks file of a list written from the pairs [first, first + count):
// an import that replaces a list replaces (or removes) its marks too.
void WriteMarks(Files& files, std::string_view name, const PairBuilder& builder, int first, int count) {
  stress::StressFileText marks;
  const PairStore& pairs = builder.Pairs();
  for (int i = first; i < first + count; ++i) {
    if (const stress::StressPositions* stress = builder.Stress().Find(pairs.English(i), pairs.Russian(i))) {
      marks.Add(pairs.English(i), pairs.Russian(i), *stress);
    }
  }
  stress::WriteStressFile(files, name, marks);
}

void Import(const CommandLine& command, std::istream& in, std::ostream& out, std::ostream& err) {
  const std::string& inPath = command.operands[0];
  const std::string& listPath = command.operands[1];
  ListFile list(listPath, "write", err);
  if (!command.split && !command.force && list.files().Exists(list.name())) {
    StopWith(err, listPath + " exists already; nothing written (--force replaces it)");
  }
  // A list that a trainer is writing is locked by it: replacing it would
  // lose what the trainer goes on to write. The lock is held until the new
  // list is in place.
  FileLock lock;
  if (list.files().Exists(list.name())) {
    lock = list.files().LockForWriting(list.name());
    if (!lock.Held()) StopWith(err, listPath + " is in use by another program; nothing written");
  }
  InputFile input(inPath, in, err);
  PairBuilder builder(command.import, NamingOf(FormatOf(input.Head())));
  ReadPairs(input, command.import, builder, err);
  const ImportReport& report = builder.Report();
  const std::string shownIn = input.Shown();
  if (report.refusalCount > 0) {
    err << FormatRefusals(report, shownIn);
    std::string message = listPath +
                          " not written: " + RowsRefused(report.naming, report.refusalCount) +
                          (report.refusalCount == 1 ? " (--skip-refused skips it and imports the rest)"
                                                    : " (--skip-refused skips them and imports the rest)");
    if (report.laterLineRefusals > 0) {
      message += "; " + std::to_string(report.laterLineRefusals) + " of them " +
                 (report.laterLineRefusals == 1 ? "has" : "have") +
                 " a field of more than one line (--first-line takes only its first line)";
    }
    StopWith(err, message);
  }
  const int imported = builder.Pairs().Count();
  if (imported == 0) {
    // An empty list would pass for a successful import.
    err << FormatSkips(report, shownIn);
    StopWith(err, listPath + " not written: " +
                      (SkippedRows(report) == 0 ? shownIn + " holds no pairs"
                                                : "no pair is left to import from " + shownIn));
  }
  if (!command.split) {
    WriteList(list.files(), list.name(), builder.Pairs());
    WriteMarks(list.files(), list.name(), builder, 0, imported);
    out << FormatSummary(report, imported, shownIn, listPath);
    if (report.stressedPairs > 0) {
      out << "zellist: stress marks of " << report.stressedPairs
          << (report.stressedPairs == 1 ? " pair" : " pairs") << " kept in "
          << stress::StressFileName(listPath) << "\n";
    }
    out.flush();
    WarnIfTrainerCannotOpen(list.name(), listPath, err);
    return;
  }
  const SplitLists lists = SplitNames(list, listPath, imported);
  if (!command.force) {
    for (size_t n = 0; n < lists.names.size(); ++n) {
      if (list.files().Exists(lists.names[n])) {
        StopWith(err, lists.shown[n] + " exists already; no list written (--force replaces it)");
      }
    }
  }
  WriteLists(list.files(), lists.names, builder.Pairs(), kMaxListEntries);
  for (size_t n = 0; n < lists.names.size(); ++n) {
    const int first = static_cast<int>(n) * kMaxListEntries;
    WriteMarks(list.files(), lists.names[n], builder, first, std::min(kMaxListEntries, imported - first));
  }
  const std::string into =
      std::to_string(lists.names.size()) + (lists.names.size() == 1 ? " list" : " lists");
  out << FormatSummary(report, imported, shownIn, into);
  for (size_t n = 0; n < lists.names.size(); ++n) {
    const int first = static_cast<int>(n) * kMaxListEntries + 1;
    const int last = std::min(imported, first + kMaxListEntries - 1);
    out << "zellist: " << lists.shown[n] << ": " << (last - first + 1)
        << (last == first ? " pair" : " pairs") << " (" << first << " to " << last << ")\n";
  }
  if (report.stressedPairs > 0) {
    out << "zellist: stress marks of " << report.stressedPairs
        << (report.stressedPairs == 1 ? " pair" : " pairs") << " kept beside the lists\n";
  }
  out.flush();
  // A list of an earlier, longer split is not one of these.
  const int after = static_cast<int>(lists.names.size()) + 1;
  if (list.files().Exists(Numbered(list.name(), after))) {
    err << "zellist: note: " << Numbered(listPath, after)
        << " is left from before and is not one of these lists\n";
  }
  WarnIfTrainerCannotOpen(lists.names.back(), lists.shown.back(), err);
}

void Fields(const CommandLine& command, std::istream& in, std::ostream& out, std::ostream& err) {
  InputFile input(command.operands[0], in, err);
  std::string text;
  switch (FormatOf(input.Head())) {
    case InputFormat::AnkiPackage:
      text = DescribeAnkiFields(*OpenPackage(input, err), command.import);
      break;
    case InputFormat::Kvtml:
    {
      std::string problem;
      text = DescribeKvtmlFields([&input](char* buffer, size_t size) { return input.Fill(buffer, size); },
                                 command.import, problem);
      if (!problem.empty()) StopWith(err, "cannot read " + input.Shown() + ": " + problem);
    }
      break;
    case InputFormat::Text: {
      LineReader lines([&input](char* buffer, size_t size) { return input.Fill(buffer, size); });
      const TextColumns columns = ReadTextColumns(lines, command.import);
      text = columns.names.empty() ? "text with no header row: columns are numbered from 1\n"
                                   : "text with a header row\n";
      const size_t count = std::max(columns.names.size(), columns.examples.size());
      size_t width = 0;
      for (const std::string& name : columns.names) width = std::max(width, name.size());
      for (size_t i = 0; i < count; ++i) {
        text += "  " + std::to_string(i + 1);
        const std::string name = i < columns.names.size() ? columns.names[i] : "";
        if (width > 0) text += "  " + name + std::string(width - name.size(), ' ');
        if (i < columns.examples.size() && !columns.examples[i].empty()) text += "  e.g. " + columns.examples[i];
        text += "\n";
      }
      break;
    }
  }
  out << text;
  out.flush();
  if (!out) StopWith(err, "cannot write standard output");
}

// The list's write lock, or the message that another program holds it.
FileLock LockList(ListFile& file, const std::string& path, std::ostream& err) {
  FileLock lock = file.files().LockForWriting(file.name());
  if (!lock.Held()) StopWith(err, path + " is in use by another program; nothing written");
  return lock;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

void Merge(const CommandLine& command, std::ostream& out, std::ostream& err) {
  const std::string& listPath = command.operands[0];
  const std::string& copyPath = command.operands[1];
  ListFile list(listPath, "write", err);
  ListFile copy(copyPath, "read", err);
  if (SameFile(listPath, copyPath))
    StopWith(err, copyPath + " is the list itself; nothing written");
  // Held until the merged list is in place, so that no trainer adds to the
  // list (or to the copy about to go) in the meantime.
  const FileLock listLock = LockList(list, listPath, err);
  FileLock copyLock;
  if (command.removeCopy) copyLock = LockList(copy, copyPath, err);
  const MergedLists merged = MergeLists(ReadWholeList(listPath, err), ReadWholeList(copyPath, err));
  const size_t count = merged.list.entries.size();
  if (count > static_cast<size_t>(kMaxListEntries) && !command.import.noLimit) {
    StopWith(err, listPath + " not written: with the pairs of " + copyPath + " it would hold " +
                      std::to_string(count) + " pairs, more than the trainer's " +
                      std::to_string(kMaxListEntries) + " (--no-limit writes them all)");
  }
  std::string report;
  if (merged.added.empty()) {
    report = listPath + " holds every pair of " + copyPath + " already; nothing written\n";
  } else {
    WriteList(list.files(), list.name(), merged.list);
    const size_t added = merged.added.size();
    report = listPath + ": " + std::to_string(added) + (added == 1 ? " pair" : " pairs") +
             " added from " + copyPath + " (" + std::to_string(count) + " in all)\n";
    for (const WordEntry& pair : merged.added) {
      report += "  + ";
      AppendPairLine(report, pair, ColumnOrder::EnglishFirst, false);
    }
  }
  if (command.removeCopy) {
    if (unlink(copyPath.c_str()) != 0) {
      out << report;
      StopWith(err, "cannot remove " + copyPath + ": " + ErrnoText(errno, true));
    }
    report += copyPath + " removed\n";
  }
  out << report;
  out.flush();
  if (!out) StopWith(err, "cannot write standard output");
}

}  // namespace

int RunZellist(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
  CommandKind kind = CommandKind::Help;
  try {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    if (!parsed.usageError.empty()) {
      err << "zellist: " << parsed.usageError << "\nTry 'zellist --help' for more information.\n";
      return 2;
    }
    const CommandLine& command = parsed.command;
    kind = command.kind;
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
        Import(command, in, out, err);
        break;
      case CommandKind::Fields:
        Fields(command, in, out, err);
        break;
      case CommandKind::Show:
        Show(command, out, err);
        break;
      case CommandKind::Merge:
        Merge(command, out, err);
        break;
      case CommandKind::Speak:
        Speak(command, out, err);
        break;
    }
  } catch (const Stop&) {
    return 1;
  } catch (const std::bad_alloc&) {
    // Import and export write their files whole at the end, or not at all.
    err << "zellist: out of memory"
        << (kind == CommandKind::Import || kind == CommandKind::Export || kind == CommandKind::Merge
                ? "; nothing written"
                : "") << "\n";
    return 1;
  }
  return 0;
}

}  // namespace zel::zellist
