// Reading and writing whole word-list files.
#include "zellist/pairs/list_file.h"

#include <algorithm>

#include "wordfile/entry_writer.h"
#include "wordfile/field_reader.h"

namespace zel::zellist {

ListEntries::ListEntries(Files& files, std::string_view name)
    : files_(files), file_(files.OpenForReading(name)) {}

ListEntries::~ListEntries() { files_.Close(file_); }

bool ListEntries::Next(WordEntry& entry) {
  if (damagedEntry_ != 0 || !HasMoreFields(files_, file_)) return false;
  if (ReadEntry(files_, file_, entry, &reading_) == EntryRead::EndsInsideEntry) {
    damagedEntry_ = count_ + 1;
    return false;
  }
  ++count_;
  return true;
}

ListRead ReadList(Files& files, std::string_view name) {
  ListEntries entries(files, name);
  ListRead read;
  WordEntry entry;
  while (entries.Next(entry)) read.list.entries.push_back(entry);
  read.damagedEntry = entries.damagedEntry();
  read.version = entries.version();
  read.conflictMarks = entries.conflictMarks();
  return read;
}

namespace {

// Pairs [first, end) to the open replacement `file`, entry by entry: the
// stream writes a piece at a time, so a large list is never held twice.
void WritePairs(Files& files, FileId file, const PairStore& pairs, int first, int end) {
  EntryStream stream(files, file);
  for (int i = first; i < end; ++i) stream.Add(pairs.English(i), pairs.Russian(i));
  stream.Finish();
}

}  // namespace

FileId PrepareList(Files& files, std::string_view name, PairStore& pairs) {
  return PrepareLists(files, {std::string(name)}, pairs, pairs.Count()).front();
}

std::vector<FileId> PrepareLists(Files& files, const std::vector<std::string>& names,
                                 PairStore& pairs, int perList,
                                 const std::function<void(size_t)>& starting) {
  pairs.DropIndex();
  std::vector<FileId> written;
  for (size_t n = 0; n < names.size(); ++n) {
    const int first = static_cast<int>(n) * perList;
    const int end =
        n + 1 == names.size() ? pairs.Count() : std::min(pairs.Count(), first + perList);
    if (starting) starting(n);
    written.push_back(files.OpenReplacement(names[n]));
    WritePairs(files, written.back(), pairs, first, end);
  }
  return written;
}

std::vector<bool> CommitLists(Files& files, const std::vector<FileId>& written,
                              const std::vector<FileVersion>& expected,
                              const std::function<void(size_t)>& starting) {
  std::vector<bool> placed;
  for (size_t n = 0; n < written.size(); ++n) {
    if (starting) starting(n);
    placed.push_back(files.CommitReplacementIfUnchanged(written[n], expected[n]));
  }
  return placed;
}

FileId PrepareList(Files& files, std::string_view name, const WordList& list) {
  const FileId file = files.OpenReplacement(name);
  EntryStream stream(files, file);
  for (const WordEntry& entry : list.entries) stream.Add(entry);
  stream.Finish();
  return file;
}

}  // namespace zel::zellist
