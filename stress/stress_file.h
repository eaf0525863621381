// The marks file beside a list (NAME.str beside NAME.rus), through the
// programs' file layer: read whole, written as the lists are (a temporary
// file forced to the disk and renamed over the old one), and removed when
// no pair of the list has marks. A list without one has no marks.
#pragma once

#include <string>
#include <string_view>

#include "host/files.h"
#include "stress/stress_table.h"

namespace zel::stress {

// "lesson1.rus" -> "lesson1.str"; a name without ".rus" gets ".str" added.
std::string StressFileName(std::string_view listName);

// The marks of the list `listName`: none when it has no marks file.
// Failures go to the files' handler; lines that are not pairs are passed.
StressTable ReadStressFile(Files& files, std::string_view listName);

// Puts `text` in place of the list's marks file, or removes that file when
// `text` holds no pair.
void WriteStressFile(Files& files, std::string_view listName, const StressFileText& text);

// After a flow of the trainer wrote the list `listName` in `directory`
// again: the marks of pairs that are no longer in it are dropped. Quiet:
// a failure leaves the marks file as it was, whose lines for pairs that
// changed find no pair.
void KeepStressTrue(const std::string& directory, std::string_view listName);

// The marks of the list `listName` (CP437, with or without ".rus") in
// `directory`; none when it has no marks file or it cannot be read. Read
// with POSIX calls and without a failure handler, for the speech thread,
// which never touches the programs' file layer.
StressTable ReadListMarks(const std::string& directory, const std::string& listName);

}  // namespace zel::stress
