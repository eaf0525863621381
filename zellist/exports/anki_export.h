// A list as an Anki package (.apkg): a zip of collection.anki2 in the
// collection format that every Anki since 2.1 imports (schema 11: tables
// col, notes, cards, revlog and graves, the note type and the deck as JSON
// in col), a "media" map, and the sound files named in it. Each pair is a
// note of a note type "Zelvora English-Russian" with the fields English
// and Russian (its stress marks as U+0301, and its sound as [sound:NAME]),
// and two cards, English to Russian and Russian to English.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stress/stress_table.h"
#include "wordfile/word_list.h"

namespace zel::zellist {

struct AnkiDeck {
  std::string name;  // the deck's name in Anki
  const WordList& list;
  const stress::StressTable& stress;
  // Per pair, the name and bytes of its sound file; empty without sounds.
  std::vector<std::pair<std::string, std::string>> sounds;
};

// Writes the package at `path`: beside it first, forced to the disk, then
// renamed over it. Empty when done, else why not. `nowMs` gives the ids
// and times (milliseconds since 1970).
std::string WriteAnkiDeck(const std::string& path, const AnkiDeck& deck, int64_t nowMs);

// A sound file's name for Anki's media folder, which all decks share: the
// deck's name (letters, digits, - and _ kept), the pair's number and the
// sound's `extension` ("mp3").
std::string SoundFileName(const std::string& deckName, int number, int count,
                          const std::string& extension);

}  // namespace zel::zellist
