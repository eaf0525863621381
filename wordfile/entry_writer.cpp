// Writing entries of a word list in the trainer's arrangement: each field
// spelled so that it reads back as written, each followed by a comma.
#include "wordfile/entry_writer.h"

#include "wordfile/field_writer.h"

namespace zel {

namespace {

constexpr size_t kPieceBytes = 65536;

void AppendEntry(std::string& bytes, std::string_view english, std::string_view russian) {
  AppendField(bytes, english);
  bytes.push_back(',');
  AppendField(bytes, russian);
  bytes.push_back(',');
}

}  // namespace

void WriteEntry(Files& files, FileId file, std::string_view english, std::string_view russian,
                std::string_view closing) {
  // One write for the whole entry: the file layer then either has all of it
  // on the disk or cuts the file back, so no half entry is ever left.
  std::string bytes(closing);
  bytes.reserve(closing.size() + english.size() + russian.size() + 6);
  AppendEntry(bytes, english, russian);
  files.Write(file, bytes);
}

void EntryStream::Add(std::string_view english, std::string_view russian) {
  AppendEntry(pending_, english, russian);
  if (pending_.size() >= kPieceBytes) {
    files_.Write(file_, pending_);
    pending_.clear();
  }
}

void EntryStream::Finish() {
  if (!pending_.empty()) files_.Write(file_, pending_);
  pending_.clear();
}

void WriteEntries(Files& files, FileId file, const std::vector<WordEntry>& entries) {
  EntryStream stream(files, file);
  for (const WordEntry& entry : entries) stream.Add(entry);
  stream.Finish();
}

}  // namespace zel
