// A history kept in memory: this device's own file, handed over in pieces
// of a chosen size (so that lines cross pieces), with appends that can be
// made to fail, beside other devices' files; and a clock that says what it
// is told.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "trainer/memory/history/history_storage.h"

namespace zel::test {

class StringPieces : public HistoryPieces {
 public:
  StringPieces(std::string_view bytes, size_t pieceSize) : bytes_(bytes), size_(pieceSize) {}
  std::string_view Next() override {
    const std::string_view piece = bytes_.substr(0, size_);
    bytes_.remove_prefix(piece.size());
    return piece;
  }
  bool Failed() const override { return false; }

 private:
  std::string_view bytes_;
  size_t size_;
};

class MemoryStorage : public HistoryStorage {
 public:
  std::string ownName = "history/00000000000000aa.his";
  std::string bytes;
  bool exists = false;
  HistoryRead readResult = HistoryRead::Read;
  bool failAppends = false;
  size_t pieceSize = 7;
  std::optional<UtcSeconds> note;
  // Other files by name: other devices' and the old single file.
  std::map<std::string, std::string> others;

  std::vector<std::string> HistoryNames() override {
    std::vector<std::string> names;
    for (const auto& [name, text] : others) names.push_back(name);
    if (exists || readResult != HistoryRead::Read) names.push_back(ownName);
    return names;
  }
  HistoryRead Open(const std::string& name, std::unique_ptr<HistoryPieces>& pieces) override {
    if (name == ownName) {
      if (readResult != HistoryRead::Read) return readResult;
      if (!exists) return HistoryRead::Missing;
      pieces = std::make_unique<StringPieces>(bytes, pieceSize);
      return HistoryRead::Read;
    }
    auto it = others.find(name);
    if (it == others.end()) return HistoryRead::Missing;
    pieces = std::make_unique<StringPieces>(it->second, pieceSize);
    return HistoryRead::Read;
  }
  std::optional<std::string> OwnName() override { return ownName; }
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
  IdentityStatus identity;
  std::vector<std::string> renewals;  // the names RenewIdentity gave
  IdentityStatus CheckIdentity() override { return identity; }
  std::optional<std::string> RenewIdentity(std::string& why) override {
    if (identity.state == IdentityStatus::State::Unkept) {
      why = identity.why;
      return std::nullopt;
    }
    others[ownName] = exists ? bytes : std::string();
    ownName = "history/00000000000000a" + std::to_string(renewals.size() + 1) + ".his";
    bytes.clear();
    exists = false;
    renewals.push_back(ownName);
    return ownName;
  }
  void NoteUnrecorded(UtcSeconds since) override {
    if (!note) note = since;
  }
  std::optional<UtcSeconds> UnrecordedNote() override { return note; }
  void ClearUnrecordedNote() override { note.reset(); }
  // The note of the memory's last fit, and how often one was kept.
  std::optional<std::string> fitNote;
  int fitNotesKept = 0;
  std::optional<std::string> FitNote() override { return fitNote; }
  void KeepFitNote(std::string_view text) override {
    fitNote = std::string(text);
    ++fitNotesKept;
  }
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(UtcSeconds t) : now(t) {}
  UtcSeconds now;
  UtcSeconds Now() override { return now; }
};

}  // namespace zel::test
