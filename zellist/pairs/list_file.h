// Word-list files through the programs' file layer: read with the field
// reader every reader of lists uses, written whole in one replacement.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/files/files.h"
#include "wordfile/field_reader.h"
#include "wordfile/word_list.h"
#include "zellist/pairs/pair_store.h"

namespace zel::zellist {

struct ListRead {
  WordList list;
  // The number of the entry the file ends inside (an odd number of
  // fields), or 0 for a sound list; `list` then holds the entries before it.
  int damagedEntry = 0;
  FileVersion version;  // of the file read
  // The file holds the lines of a version-control conflict: its entries
  // are no list.
  bool conflictMarks = false;
};

// Every entry of the list `name`. Failures go to the files' handler.
ListRead ReadList(Files& files, std::string_view name);

// The entries of the list `name` one at a time, for reading a large list
// without holding it.
class ListEntries {
 public:
  ListEntries(Files& files, std::string_view name);
  ~ListEntries();
  ListEntries(const ListEntries&) = delete;
  ListEntries& operator=(const ListEntries&) = delete;

  // The next entry; false at the end of the list, or at an entry the file
  // ends inside, whose number `damagedEntry` then gives (0 otherwise).
  bool Next(WordEntry& entry);
  int damagedEntry() const { return damagedEntry_; }
  // Whether the file holds the lines of a version-control conflict; final
  // once Next gave false.
  bool conflictMarks() const { return reading_.conflictMarks.Found(); }
  // The version of the file being read (read to its end: the one read).
  FileVersion version() { return files_.VersionOfOpen(file_); }

 private:
  Files& files_;
  FileId file_;
  FieldReading reading_;
  int count_ = 0;
  int damagedEntry_ = 0;
};

// Writing lists in two steps, so that a writer can put other files (the
// lists' marks) in place with them: each list is written whole to its
// temporary file, forced to the disk (Prepare...), before Commit... puts
// any in place. A failure while writing leaves every old file (or none).
// A list goes in place only while its name still reaches the version the
// writer expects (the list it locked or read; none for a new name), so
// that a list a sync engine brought meanwhile is never lost: one that
// cannot go in place stays open, for a conflict copy's name.
// The store's index is dropped first: writing needs none.
FileId PrepareList(Files& files, std::string_view name, PairStore& pairs);
FileId PrepareList(Files& files, std::string_view name, const WordList& list);
// The pairs in order to the lists `names`, `perList` pairs to each (the
// last takes the rest). `starting`, when given, is told the number of each
// list before it is written or put in place (so that a failure can name
// that list).
std::vector<FileId> PrepareLists(Files& files, const std::vector<std::string>& names,
                                 PairStore& pairs, int perList,
                                 const std::function<void(size_t)>& starting = {});
// Whether each list went in place.
std::vector<bool> CommitLists(Files& files, const std::vector<FileId>& written,
                              const std::vector<FileVersion>& expected,
                              const std::function<void(size_t)>& starting = {});

}  // namespace zel::zellist
