// Anki packages (.apkg, .colpkg): a zip holding the collection as an SQLite
// database, either "collection.anki2" / "collection.anki21" with the note
// types as JSON in the `col` table, or "collection.anki21b", compressed with
// zstd, with the note types in the `notetypes` and `fields` tables. Each
// note's fields are one text, separated by the byte 1F.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zellist/pairs/field_choice.h"
#include "zellist/pairs/pair_builder.h"

struct sqlite3;

namespace zel::zellist {

struct NoteType {
  int64_t id = 0;
  std::string name;
  std::vector<std::string> fields;
  int notes = 0;
  std::vector<std::string> examples;  // of each field, as text, from the first note with any
  // The same up to the field's first line break (--first-line), and how
  // many notes have text after one in each field.
  std::vector<std::string> firstLineExamples;
  std::vector<int> multiLine;
  FieldContents contents;  // what its notes hold, for the default choice
};

class AnkiPackage {
 public:
  // The package open as `packageFd` (a regular file, taken over). Nothing,
  // with `error` set, when it is not an Anki package that can be read.
  static std::unique_ptr<AnkiPackage> Open(int packageFd, std::string& error);
  // A collection already open as an SQLite database of `sizeBytes` (one
  // made in memory), taken over and read as a package's collection is.
  static std::unique_ptr<AnkiPackage> OpenDatabase(sqlite3* db, uint64_t sizeBytes,
                                                   std::string& error);
  ~AnkiPackage();
  AnkiPackage(const AnkiPackage&) = delete;
  AnkiPackage& operator=(const AnkiPackage&) = delete;

  const std::vector<NoteType>& NoteTypes() const { return noteTypes_; }

  // Each note in the order the notes were made: its number from 1, the
  // index of its note type (or -1 for an unknown one), its fields, and
  // whether its text is valid UTF-8. Returns why the notes could not all be
  // read (a limit of the reading, a damaged collection), or empty.
  using NoteVisit =
      std::function<void(int number, int noteType, const std::vector<std::u32string>& fields,
                         std::string_view raw, bool valid)>;
  std::string ForEachNote(const NoteVisit& visit);

 private:
  struct Collection;  // the unpacked collection and its database

  AnkiPackage() = default;
  // The note types, then a survey of the notes; why they cannot be read, or empty.
  std::string Read();
  std::string ReadNoteTypes();
  std::string Survey();

  Collection* collection_ = nullptr;
  std::vector<NoteType> noteTypes_;
};

// Every note to `builder`, the fields chosen for each note type. Returns why
// the import cannot go on (no note type has the fields), or empty.
std::string ImportAnkiPackage(AnkiPackage& package, const ImportOptions& options,
                              PairBuilder& builder);

// Each note type's fields with an example and the choice import would make.
std::string DescribeAnkiFields(const AnkiPackage& package, const ImportOptions& options);

}  // namespace zel::zellist
