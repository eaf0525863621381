// Writing entries of a word list: English, comma, Russian, comma, each
// write in one piece and forced to the disk (a failure leaves no half entry).
// Each expression is spelled by AppendField, so an entry the reader gave
// reads back the same.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/files/files.h"
#include "wordfile/word_list.h"

namespace zel {

// `closing` goes first in the same write: what closes the file's last field
// when it was left open (ClosingBytes), so that the entry does not join it.
void WriteEntry(Files& files, FileId file, std::string_view english, std::string_view russian,
                std::string_view closing = {});

// Entries written one after another as a whole list is written afresh (to
// a replacement file): the bytes go out in pieces of about 64 KiB while the
// entries are given, so a long list is never built whole in memory.
class EntryStream {
 public:
  EntryStream(Files& files, FileId file) : files_(files), file_(file) {}
  void Add(const WordEntry& entry) { Add(entry.english, entry.russian); }
  void Add(std::string_view english, std::string_view russian);
  // Writes what is still held; call it after the last entry.
  void Finish();

 private:
  Files& files_;
  FileId file_;
  std::string pending_;
};

// The entries in order, each as WriteEntry writes it.
void WriteEntries(Files& files, FileId file, const std::vector<WordEntry>& entries);

}  // namespace zel
