// zellist import and fields: text, KVTML or an Anki package read into one
// list or several (--split), with the stress marks beside each; and the
// fields an input offers.
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "wordfile/list_name.h"
#include "wordfile/marks_file.h"
#include "zellist/commands/command_files.h"
#include "zellist/commands/commands.h"
#include "zellist/formats/anki_collection.h"
#include "zellist/formats/anki_package.h"
#include "zellist/formats/kvtml.h"
#include "zellist/formats/line_reader.h"
#include "zellist/formats/pair_text.h"
#include "zellist/formats/temporary_file.h"
#include "zellist/formats/text_import.h"
#include "zellist/pairs/list_file.h"

namespace zel::zellist {
namespace {

enum class InputFormat { Text, AnkiPackage, Kvtml };

InputFormat FormatOf(std::string_view head) {
  if (head.starts_with("PK\x03\x04")) return InputFormat::AnkiPackage;
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  while (!head.empty() && (head.front() == ' ' || head.front() == '\n' || head.front() == '\r' ||
                           head.front() == '\t')) {
    head.remove_prefix(1);
  }
  if (head.starts_with("<?xml") || head.starts_with("<kvtml") ||
      head.starts_with("<!DOCTYPE kvtml")) {
    return InputFormat::Kvtml;
  }
  return InputFormat::Text;
}

// The trainer opens a list by a typed name of at most 8 characters and the
// extension ".rus".
bool TrainerCanOpen(const std::string& name) {
  return HasListExtension(name) && name.size() >= 5 && name.size() - 4 <= 8;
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
      problem =
          ImportKvtml([&input](char* buffer, size_t size) { return input.Fill(buffer, size); },
                      options, builder);
      break;
    case InputFormat::Text: {
      // A line of a pair is rarely shorter than 24 bytes.
      builder.Pairs().Reserve(std::min<uint64_t>(input.Size() / 24, uint64_t{1} << 24));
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
  const size_t end = WithoutListExtension(name).size();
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

// One note for all the lists written whose names the trainer cannot open.
void WarnIfTrainerCannotOpen(const std::vector<std::string>& names,
                             const std::vector<std::string>& shown, std::ostream& err) {
  std::vector<std::string> unseen;
  for (size_t n = 0; n < names.size(); ++n) {
    if (!TrainerCanOpen(names[n])) unseen.push_back(shown[n]);
  }
  if (unseen.empty()) return;
  err << "zellist: note: the trainer opens only lists named with at most 8 characters and "
         ".rus, so it will not find ";
  for (size_t n = 0; n < unseen.size(); ++n) {
    err << (n == 0 ? "" : n + 1 == unseen.size() ? " and " : ", ") << unseen[n];
  }
  err << "\n";
}

// The marks file of a list written from the pairs [first, first + count),
// written to its temporary file: an import that replaces a list replaces
// (or removes) its marks too, once the list is in place.
std::unique_ptr<stress::StressFileReplacement> PrepareMarks(Files& files, std::string_view name,
                                                            const PairBuilder& builder, int first,
                                                            int count) {
  auto marks = std::make_unique<stress::StressFileReplacement>(files, name);
  const PairStore& pairs = builder.Pairs();
  stress::StressPositions stress;
  for (int i = first; i < first + count; ++i) {
    pairs.MarksOf(i, stress);
    marks->Add(pairs.English(i), pairs.Russian(i), stress);
  }
  marks->WriteAdded();
  return marks;
}

// The trainer's lock on each of the lists that exist, or the message that
// one is in use; `versions` gets the version of each list locked (none for
// a list that is new), which is the one it may replace.
std::vector<FileLock> LockExisting(Files& files, const std::vector<std::string>& names,
                                   const std::vector<std::string>& shown, size_t& current,
                                   std::ostream& err, std::vector<FileVersion>& versions) {
  std::vector<FileLock> locks;
  versions.assign(names.size(), FileVersion{});
  for (size_t n = 0; n < names.size(); ++n) {
    current = n;
    if (!files.Exists(names[n])) continue;
    locks.push_back(files.LockForWriting(names[n]));
    if (!locks.back().Held()) {
      StopWith(err, shown[n] + " is in use by another program; no list written");
    }
    versions[n] = locks.back().version();
  }
  return locks;
}

}  // namespace

void Import(const CommandLine& command, std::istream& in, std::ostream& out, std::ostream& err) {
  const std::string& inPath = command.operands[0];
  const std::string& listPath = command.operands[1];
  ListFile list(listPath, "write", err);
  if (!command.split && !command.force && list.files().Exists(list.name())) {
    StopWith(err, listPath + " exists already; nothing written (--force replaces it)");
  }
  // A list that a trainer is writing is locked by it: replacing it would
  // lose what the trainer goes on to write. The lock is held until the new
  // list and its marks are in place. The lists of --split are locked once
  // their names are known.
  FileLock lock;
  FileVersion replaced;  // none: a new list, which replaces nothing
  if (!command.split && list.files().Exists(list.name())) {
    lock = list.files().LockForWriting(list.name());
    if (!lock.Held()) StopWith(err, listPath + " is in use by another program; nothing written");
    replaced = lock.version();
  }
  InputFile input(inPath, in, err);
  PairBuilder builder(command.import, NamingOf(FormatOf(input.Head())));
  ReadPairs(input, command.import, builder, err);
  const ImportReport& report = builder.Report();
  const std::string shownIn = input.Shown();
  if (report.refusalCount > 0) {
    err << FormatRefusals(report, shownIn);
    std::string message =
        listPath + " not written: " + RowsRefused(report.naming, report.refusalCount) +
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
    // The marks are on the disk before the list goes in place, so that
    // only a rename stands between the new list and its own marks: the old
    // marks file never outlives the list whose pairs it names.
    const auto marks = PrepareMarks(list.files(), list.name(), builder, 0, imported);
    const FileId written = PrepareList(list.files(), list.name(), builder.Pairs());
    if (!CommitLists(list.files(), {written}, {replaced}).front()) {
      const std::string copy = KeepAsConflictCopy(list.files(), written, list.name());
      marks->CommitAs(copy);
      out << FormatSummary(report, imported, shownIn, PathBeside(listPath, copy));
      out.flush();
      StopWith(err, ConflictCopyNote(listPath, copy));
    }
    marks->Commit();
    NoteMarksNotWritten(listPath, marks->problem(), err);
    out << FormatSummary(report, imported, shownIn, listPath);
    if (report.stressedPairs > 0) {
      out << "zellist: stress marks of " << report.stressedPairs
          << (report.stressedPairs == 1 ? " pair" : " pairs") << " kept in "
          << stress::StressFileName(listPath) << "\n";
    }
    out.flush();
    WarnIfTrainerCannotOpen({list.name()}, {listPath}, err);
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
  // A failure names the list it met (verbs2.rus, not verbs.rus).
  size_t current = 0;
  list.files().SetFailureHandler([&err, &lists, &current](int code) {
    StopWith(err, "cannot write " + lists.shown[current] + ": " + FailureText(code, true));
  });
  std::vector<FileVersion> versions;
  const std::vector<FileLock> locks =
      LockExisting(list.files(), lists.names, lists.shown, current, err, versions);
  const auto starting = [&current](size_t n) { current = n; };
  // Every list and every marks file is written whole before any is put in
  // place: a failure leaves all the old files, or none.
  const std::vector<FileId> written =
      PrepareLists(list.files(), lists.names, builder.Pairs(), kMaxListEntries, starting);
  std::vector<std::unique_ptr<stress::StressFileReplacement>> marks;
  for (size_t n = 0; n < lists.names.size(); ++n) {
    current = n;
    const int first = static_cast<int>(n) * kMaxListEntries;
    marks.push_back(PrepareMarks(list.files(), lists.names[n], builder, first,
                                 std::min(kMaxListEntries, imported - first)));
  }
  // A list that changed on the disk meanwhile stays, and its new version
  // goes beside it; the others are in place.
  const std::vector<bool> placed = CommitLists(list.files(), written, versions, starting);
  std::vector<std::string> writtenAs = lists.shown;
  std::vector<std::string> conflicts;
  for (size_t n = 0; n < lists.names.size(); ++n) {
    if (placed[n]) {
      marks[n]->Commit();
      NoteMarksNotWritten(lists.shown[n], marks[n]->problem(), err);
      continue;
    }
    const std::string copy = KeepAsConflictCopy(list.files(), written[n], lists.names[n]);
    marks[n]->CommitAs(copy);
    writtenAs[n] = PathBeside(lists.shown[n], copy);
    conflicts.push_back(ConflictCopyNote(lists.shown[n], copy));
  }
  const std::string into =
      std::to_string(lists.names.size()) + (lists.names.size() == 1 ? " list" : " lists");
  out << FormatSummary(report, imported, shownIn, into);
  for (size_t n = 0; n < lists.names.size(); ++n) {
    const int first = static_cast<int>(n) * kMaxListEntries + 1;
    const int last = std::min(imported, first + kMaxListEntries - 1);
    out << "zellist: " << writtenAs[n] << ": " << (last - first + 1)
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
  WarnIfTrainerCannotOpen(lists.names, lists.shown, err);
  if (!conflicts.empty()) {
    for (size_t n = 0; n + 1 < conflicts.size(); ++n) err << "zellist: " << conflicts[n] << "\n";
    StopWith(err, conflicts.back());
  }
}

void Fields(const CommandLine& command, std::istream& in, std::ostream& out, std::ostream& err) {
  InputFile input(command.operands[0], in, err);
  std::string text;
  switch (FormatOf(input.Head())) {
    case InputFormat::AnkiPackage:
      text = DescribeAnkiFields(*OpenPackage(input, err), command.import);
      break;
    case InputFormat::Kvtml: {
      std::string problem;
      text = DescribeKvtmlFields(
          [&input](char* buffer, size_t size) { return input.Fill(buffer, size); }, command.import,
          problem);
      if (!problem.empty()) StopWith(err, "cannot read " + input.Shown() + ": " + problem);
    } break;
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
        if (i < columns.examples.size() && !columns.examples[i].empty())
          text += "  e.g. " + columns.examples[i];
        text += "\n";
      }
      break;
    }
  }
  out << text;
  out.flush();
  if (!out) StopWithOutputFailure(err);
}

}  // namespace zel::zellist
