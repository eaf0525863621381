// Reading and writing whole word-list files.
#include "zellist/list_file.h"

#include "wordfile/entry_writer.h"
#include "wordfile/field_reader.h"

#include <algorithm>
#include <string>

namespace zel::zellist {

// Word lists pass through the file layer here one entry at a time, both ways. The constructor
// opens the file, Next hands out entries until the fields end or the file stops inside an entry,
// and the destructor closes it; ReadList runs that loop into a list. Writing sends entries through
// an EntryStream to an open replacement, which takes the list's name only at CommitReplacement, so
// Finish has to come before the commit.
ListEntries::ListEntries(Files& files, std::string_view name)
    : files_(files), file_(files.OpenForReading(name)) {}

ListEntries::~ListEntries() { files_.Close(file_); }

bool ListEntries::Next(WordEntry& entry) {
  if (damagedEntry_ != 0 || !HasMoreFields(files_, file_)) return false;
  // With five fields in the file, two entries are returned and the third ends inside, so
  // damagedEntry_ becomes 3; it stays set, which stops later calls from reading on.
  if (ReadEntry(files_, file_, entry) == EntryRead::EndsInsideEntry) {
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
  return read;
}

namespace {

// An expression holding a comma stands in double quotes, which the field
// reader takes as one field (it cannot also hold a double quote).
void QuoteIfNeeded(std::string& expression) {
  if (expression.find(',') == std::string::npos) return;
  expression.insert(0, 1, '"');
  expression.push_back('"');
}

// Entries are written in batches, so that writing a large list needs no
// second copy of it in memory; each batch is forced to the disk, so they
// are not small either.
constexpr int kBatchEntries = 16384;

}  // namespace

void WriteList(Files& files, std::string_view name, PairStore& pairs) {
  pairs.DropIndex();
  const FileId file = files.OpenReplacement(name);
  std::vector<WordEntry> entries;
  for (int first = 0; first < pairs.Count(); first += kBatchEntries) {
    pairs.Entries(first, std::min(kBatchEntries, pairs.Count() - first), entries);
    for (WordEntry& entry : entries) {
      QuoteIfNeeded(entry.english);
      QuoteIfNeeded(entry.russian);
    }
    WriteEntries(files, file, entries);
  }
  files.CommitReplacement(file);
}

}  // namespace zel::zellist
