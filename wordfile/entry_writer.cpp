// Writing entries of a word list in the trainer's arrangement: each field
// spelled so that it reads back as written, each followed by a comma.
#include "wordfile/entry_writer.h"

#include <string>

#include "wordfile/field_writer.h"

namespace zel {

namespace {

void AppendEntry(std::string& bytes, std::string_view english, std::string_view russian) {
  AppendField(bytes, english);
  bytes.push_back(',');
  AppendField(bytes, russian);
  bytes.push_back(',');
}

}  // namespace

void WriteEntry(Files& files, FileId file, std::string_view english, std::string_view russian) {
  // One write for the whole entry: the file layer then either has all of it
  // on the disk or cuts the file back, so no half entry is ever left.
  std::string bytes;
  bytes.reserve(english.size() + russian.size() + 6);
  AppendEntry(bytes, english, russian);
  files.Write(file, bytes);
}

void WriteEntries(Files& files, FileId file, const std::vector<WordEntry>& entries) {
  std::string bytes;
  for (const WordEntry& entry : entries) AppendEntry(bytes, entry.english, entry.russian);
  files.Write(file, bytes);
}

}  // namespace zel
