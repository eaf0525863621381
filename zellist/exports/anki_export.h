// A list written as an Anki package (.apkg) as its pairs come: a zip of
// collection.anki2 in the collection format that every Anki since 2.1
// imports, a "media" map, and the sound files named in it. Each pair is a
// note of the note type "Zelvora English-Russian" with the fields English
// and Russian (its stress marks as U+0301, its sound as [sound:NAME]), and
// two cards, English to Russian and Russian to English. The collection is
// made in a scratch file beside the package and each sound is kept in one
// as it comes, until libzip writes them all into the package; so memory
// holds one sound at a time, and a few hundred bytes for each sound made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stress/stress_marks.h"
#include "wordfile/word_list.h"

struct sqlite3_stmt;

namespace zel::zellist {

struct PackageWriting;
class PackageZip;

class AnkiPackageWriter {
 public:
  // The package at `path`, of `count` pairs, its deck named `deckName`;
  // `nowMs` gives the times (milliseconds since 1970). problem() says
  // when it cannot be made.
  AnkiPackageWriter(const std::string& path, const std::string& deckName, int count, int64_t nowMs);
  // A package never finished leaves no file behind.
  ~AnkiPackageWriter();
  AnkiPackageWriter(const AnkiPackageWriter&) = delete;
  AnkiPackageWriter& operator=(const AnkiPackageWriter&) = delete;

  // The next pair, with its marks; `englishShared` when another pair of
  // the list has the same English. A sound (its bytes and the extension
  // of its kind, "mp3") waits in a scratch file for the package.
  void Add(const WordEntry& entry, const stress::StressPositions& stress, bool englishShared,
           std::string_view sound = {}, std::string_view extension = {});
  // The collection and the media map into the package, which is written,
  // forced to the disk and renamed over `path`.
  void Finish();

  // Empty while all is well, else why the package cannot be written.
  const std::string& problem() const { return problem_; }

 private:
  class Collection;
  void Fail(const std::string& why);

  const PackageWriting* lib_ = nullptr;
  std::string deckName_;
  int count_;
  int64_t nowMs_;
  int added_ = 0;
  // The number of the pair of each sound, in the package's order.
  std::vector<int> soundPairs_;
  std::string extension_;
  std::unique_ptr<PackageZip> zip_;
  std::unique_ptr<Collection> collection_;
  ::sqlite3_stmt* note_ = nullptr;  // the statements that add a note and its cards
  ::sqlite3_stmt* card_ = nullptr;
  std::string problem_;
};

// A sound file's name for Anki's media folder, which all decks share: the
// deck's name (letters, digits, - and _ kept), the pair's number and the
// sound's `extension` ("mp3").
std::string SoundFileName(const std::string& deckName, int number, int count,
                          const std::string& extension);

// The level of deflate for the package: the learner waits for the export
// and imports it once, so the fastest level; on a collection of 100,000
// notes it makes a package 1.2 % larger than level 9 does, in a
// twenty-fourth of the time (and smaller than level 6, in a third).
inline constexpr int kAnkiDeflateLevel = 1;

}  // namespace zel::zellist
