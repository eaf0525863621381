// Reading and writing whole word-list files.
#include "zellist/list_file.h"

#include "wordfile/entry_writer.h"
#include "wordfile/field_reader.h"

#include <algorithm>
#include <string>

namespace zel::zellist {

ListRead ReadList(Files& files, std::string_view name) {
  const FileId file = files.OpenForReading(name);
  ListRead read;
  while (HasMoreFields(files, file)) {
    WordEntry entry;
    if (ReadEntry(files, file, entry) == EntryRead::EndsInsideEntry) {
      read.damagedEntry = read.list.Count() + 1;
      break;
    }
    read.list.entries.push_back(std::move(entry));
  }
  files.Close(file);
  return read;
}

namespace {

// An expression holding a comma stands in double quotes, which the field
// reader takes as one field (it cannot also hold a double quote).
std::string Field(std::string_view expression) {
  if (expression.find(',') == std::string_view::npos) return std::string(expression);
  return "\"" + std::string(expression) + "\"";
}

// Entries are written in batches, so that writing a large list needs no
// second copy of it in memory.
constexpr int kBatchEntries = 4096;

}  // namespace

void WriteList(Files& files, std::string_view name, const PairStore& pairs) {
  const FileId file = files.OpenReplacement(name);
  for (int first = 0; first < pairs.Count(); first += kBatchEntries) {
    std::vector<WordEntry> entries = pairs.Entries(first, std::min(kBatchEntries, pairs.Count() - first));
    for (WordEntry& entry : entries) {
      entry.english = Field(entry.english);
      entry.russian = Field(entry.russian);
    }
    WriteEntries(files, file, entries);
  }
  files.CommitReplacement(file);
}

}  // namespace zel::zellist
