// KVTML, the vocabulary files of KWordQuiz and Parley: read (version 2.0,
// and the older 1.0 form) with libxml2's streaming reader, and written as
// version 2.0 with its text writer.
#pragma once

#include <functional>
#include <string>

#include "stress/stress_table.h"
#include "wordfile/word_list.h"
#include "zellist/pairs/import_options.h"
#include "zellist/pairs/pair_builder.h"

namespace zel::zellist {

// Fills `buffer` with up to `size` bytes of the file; 0 at its end.
using KvtmlFill = std::function<size_t(char* buffer, size_t size)>;

// Each entry to `builder`, the columns chosen by their identifiers' locale
// (en, ru), else by --fields, else by which holds Cyrillic letters.
// Returns why the import cannot go on, or empty.
std::string ImportKvtml(const KvtmlFill& fill, const ImportOptions& options, PairBuilder& builder);

// The identifiers (columns) with an example each, and the choice import
// would make.
std::string DescribeKvtmlFields(const KvtmlFill& fill, const ImportOptions& options,
                                std::string& problem);

// The list as a KVTML 2.0 document titled `title`, its stress marks as
// U+0301; empty, with `problem` set, when libxml2 cannot be loaded.
std::string FormatKvtml(const WordList& list, const stress::StressTable& stress,
                        const std::string& title, ColumnOrder order, std::string& problem);

}  // namespace zel::zellist
