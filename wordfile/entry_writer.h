// Writing entries of a word list: English, comma, Russian, comma, each
// write in one piece and forced to the disk (a failure leaves no half entry).
// Each expression is spelled by AppendField, so an entry the reader gave
// reads back the same.
#pragma once

#include <string_view>
#include <vector>

#include "host/files.h"
#include "wordfile/word_list.h"

namespace zel {

void WriteEntry(Files& files, FileId file, std::string_view english, std::string_view russian);

// The entries in order, each as WriteEntry writes it, in one write (a whole
// list written afresh needs its bytes on the disk once, not once an entry).
void WriteEntries(Files& files, FileId file, const std::vector<WordEntry>& entries);

}  // namespace zel
