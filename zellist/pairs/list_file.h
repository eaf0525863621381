// Word-list files through the programs' file layer: read with the field
// reader every reader of lists uses, written whole in one replacement.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/files/files.h"
#include "wordfile/word_list.h"
#include "zellist/pairs/pair_store.h"

namespace zel::zellist {

struct ListRead {
  WordList list;
  // The number of the entry the file ends inside (an odd number of
  // fields), or 0 for a sound list; `list` then holds the entries before it.
  int damagedEntry = 0;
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

 private:
  Files& files_;
  FileId file_;
  int count_ = 0;
  int damagedEntry_ = 0;
};

// Writes `list` in place of the file `name`: a temporary file, forced to the
// disk, then renamed over it, so a failure leaves the old file (or none).
// The store's index is dropped first: writing needs none.
void WriteList(Files& files, std::string_view name, PairStore& pairs);
// The same for entries held as a list.
void WriteList(Files& files, std::string_view name, const WordList& list);

// Writes the pairs in order to the lists `names`, `perList` pairs to each
// (the last takes the rest), in two steps: every list is written whole to
// its temporary file (PrepareLists) before CommitLists puts any in place, so
// a failure while writing leaves every old file (or none), and a writer can
// put other files (the lists' marks) in place with them.
// `starting`, when given, is told the number of each list before it is
// written or put in place (so that a failure can name that list).
std::vector<FileId> PrepareLists(Files& files, const std::vector<std::string>& names,
                                 PairStore& pairs, int perList,
                                 const std::function<void(size_t)>& starting = {});
void CommitLists(Files& files, const std::vector<FileId>& written,
                 const std::function<void(size_t)>& starting = {});

}  // namespace zel::zellist
