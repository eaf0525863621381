// zellist export, show and speak: a list (and its stress marks) out as
// text, KVTML, an Anki package, a numbered listing or sound files.
#include <sys/stat.h>

#include <ostream>

#include "wordfile/list_name.h"
#include "wordfile/marks_file.h"
#include "zellist/commands/command_files.h"
#include "zellist/commands/commands.h"
#include "zellist/commands/spoken_exports.h"
#include "zellist/formats/kvtml.h"
#include "zellist/formats/pair_text.h"
#include "zellist/pairs/list_file.h"

namespace zel::zellist {
namespace {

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
  if (HasListExtension(name)) name.resize(name.size() - kListExtension.size());
  return name;
}

// The list as text, read and written a piece at a time.
template <typename Write>
void StreamPairText(const std::string& path, ColumnOrder order, Write write, std::ostream& err) {
  ListFile file(path, "read", err);
  const stress::StressTable stress = ReadMarksOf(file, path, err);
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
  if (entries.conflictMarks()) StopConflictMarks(path, err);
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

SoundFormat SoundFormatOf(const CommandLine& command) {
  return command.wav ? SoundFormat::Wav : SoundFormat::Mp3;
}

void ExportAnki(const std::string& listPath, const std::string& outPath, const CommandLine& command,
                std::ostream& err) {
  WriteAnkiPackage(listPath, TitleOf(listPath), outPath, command.audio, SoundFormatOf(command),
                   err);
}

}  // namespace

void Export(const CommandLine& command, std::ostream& out, std::ostream& err) {
  const std::string& listPath = command.operands[0];
  const std::string outPath = command.operands.size() > 1 ? command.operands[1] : "-";
  struct stat st;
  if (outPath != "-" && HasListExtension(outPath) && !command.force &&
      stat(outPath.c_str(), &st) == 0) {
    StopWith(err, outPath + " looks like a word list; not writing text over it (--force would)");
  }
  if (EndsWithApkg(outPath)) {
    ExportAnki(listPath, outPath, command, err);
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
      if (entries.conflictMarks()) StopConflictMarks(listPath, err);
      if (entries.damagedEntry() != 0) StopDamaged(listPath, entries.damagedEntry(), err);
    }
    StreamPairText(
        listPath, command.import.order, [&out](const std::string& piece) { out << piece; }, err);
    out.flush();
    if (!out) StopWithOutputFailure(err);
    return;
  }
  TextReplacement file(outPath, err);
  StreamPairText(
      listPath, command.import.order, [&file](const std::string& piece) { file.Write(piece); },
      err);
  file.Commit();
}

void Show(const CommandLine& command, std::ostream& out, std::ostream& err) {
  stress::StressTable stress;
  const WordList list = ReadWholeList(command.operands[0], err, &stress);
  out << FormatShowText(list, stress);
  out.flush();
  if (!out) StopWithOutputFailure(err);
}

void Speak(const CommandLine& command, std::ostream& out, std::ostream& err) {
  stress::StressTable stress;
  const WordList list = ReadWholeList(command.operands[0], err, &stress);
  WriteSoundFiles(list, stress, command.operands[1], SoundFormatOf(command), err);
  out << "zellist: " << list.Count() << (list.Count() == 1 ? " sound file" : " sound files")
      << " written into " << command.operands[1] << "\n";
}

}  // namespace zel::zellist
