// Reading and writing whole word-list files.
#include "zellist/list_file.h"

#include "wordfile/entry_writer.h"
#include "wordfile/field_reader.h"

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

void WriteList(Files& files, std::string_view name, const WordList& list) {
  const FileId file = files.OpenReplacement(name);
  WriteEntries(files, file, list.entries);
  files.CommitReplacement(file);
}

}  // namespace zel::zellist
