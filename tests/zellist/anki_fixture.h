// Anki packages made in the test, in both forms Anki writes, from the
// documented layout of its collection:
//
// legacy (collection.anki2 / collection.anki21):
//   col(id, crt, mod, scm, ver, dty, usn, ls, conf, models, decks, dconf, tags)
//     models: JSON {"<id>": {"id": <id>, "name": "...", "flds": [{"name": "...", "ord": 0}, ...]}}
//   notes(id, guid, mid, mod, usn, tags, flds, sfld, csum, flags, data)
//     flds: the note's fields joined by the byte 1F; mid: its note type's id
// current (collection.anki21b, the database compressed with zstd; the
// package also holds a legacy collection.anki2 with one note asking to
// update Anki, for older versions):
//   notetypes(id, name, mtime_secs, usn, config)
//   fields(ntid, ord, name, config)
//   notes as above; col with its models left empty
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zel::zellist::fixture {

struct FixtureNoteType {
  int64_t id;
  std::string name;
  std::vector<std::string> fields;
};

struct FixtureNote {
  int64_t noteType;
  std::vector<std::string> fields;
};

struct FixtureDeck {
  std::vector<FixtureNoteType> noteTypes;
  std::vector<FixtureNote> notes;
};

enum class PackageForm { Anki2, Anki21, Anki21b };

// Writes the deck as a package at `path`; `scratch` is a folder for the
// database while it is made.
void WriteAnkiPackage(const std::string& path, const std::string& scratch, const FixtureDeck& deck,
                      PackageForm form);

// A package whose collection is the database that `sql` makes, whatever it
// holds (hostile packages): stored as collection.anki2, or compressed as
// collection.anki21b.
void WriteSqlPackage(const std::string& path, const std::string& scratch,
                     const std::vector<std::string>& sql, PackageForm form);

// A zip of the members given, by name.
void WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& members);
// The bytes of the member `name` of the zip at `path`; "missing" without
// it, "no zip" when the file is none.
std::string ZipMember(const std::string& path, const std::string& name);

// `head` and then `zeros` bytes 0, compressed as one zstd frame that does
// not say its size (as a stream is), without holding the zeros.
std::string ZstdStreamOfZeros(const std::string& head, size_t zeros);

}  // namespace zel::zellist::fixture
