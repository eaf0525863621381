// Writing one entry of a word list: English, comma, Russian, comma, written
// in one piece and forced to the disk (a failure leaves no half entry).
#pragma once

#include <string_view>

#include "host/files.h"

namespace zel {

void WriteEntry(Files& files, FileId file, std::string_view english, std::string_view russian);

}  // namespace zel
