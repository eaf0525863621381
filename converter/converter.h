// zelconv, the converter: turns the word files of version 1.1 ("Russ" +
// number + ".dat") into word lists of version 2.0 (number + ".rus"), one
// after another, on the 80 x 25 text screen in white on blue.
#pragma once

#include <string>
#include <string_view>

#include "host/files/files.h"
#include "screen/console.h"

namespace zel {

// The whole run, from the introduction until an empty answer.
void RunConverter(Console& console, Files& files);

// Version 1.1 kept small я as 174, which is « now; it becomes 127.
std::string MendVersion11Field(std::string field);

// Whether a field read from an old file can be written into the one-line
// list and read back as the same one field: a field that was quoted in the
// old file because it held a comma or a line end cannot, since lists have
// no quoting.
bool FieldFitsWordList(std::string_view field);

// The name with the letters a to z in capitals.
std::string InCapitals(std::string_view name);

}  // namespace zel
