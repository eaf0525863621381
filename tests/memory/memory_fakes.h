// A history kept in memory, handed over in pieces of a chosen size (so that
// lines cross pieces), with appends that can be made to fail; and a clock
// that says what it is told.
#pragma once

#include <optional>
#include <string>

#include "trainer/memory/history_storage.h"

namespace zel::test {

class MemoryStorage : public HistoryStorage {
 public:
  std::string bytes;
  bool exists = false;
  HistoryRead readResult = HistoryRead::Read;
  bool failAppends = false;
  size_t pieceSize = 7;
  std::optional<UtcSeconds> note;

  HistoryRead Read(const std::function<void(std::string_view)>& piece) override {
    if (!exists) return readResult == HistoryRead::Read ? HistoryRead::Missing : readResult;
    for (size_t at = 0; at < bytes.size(); at += pieceSize) {
      piece(std::string_view(bytes).substr(at, pieceSize));
    }
    return readResult;
  }
  bool Append(std::string_view line, std::string_view header) override {
    if (failAppends) return false;
    if (!exists || bytes.empty())
      bytes = header;
    else if (bytes.back() != '\n')
      bytes += '\n';
    exists = true;
    bytes += line;
    return true;
  }
  void NoteUnrecorded(UtcSeconds since) override {
    if (!note) note = since;
  }
  std::optional<UtcSeconds> UnrecordedNote() override { return note; }
  void ClearUnrecordedNote() override { note.reset(); }
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(UtcSeconds t) : now(t) {}
  UtcSeconds now;
  UtcSeconds Now() override { return now; }
};

}  // namespace zel::test
