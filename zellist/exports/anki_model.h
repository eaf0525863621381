// What an Anki collection made by zellist holds besides its notes: the
// tables of the collection format every Anki since 2.1 imports (schema 11),
// the note type "Zelvora English-Russian" and the deck as the JSON of col,
// and the ids that make a package update what an earlier one brought in.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zel::zellist {

// The tables, and their indexes (made once the rows are in).
extern const std::string_view kAnkiSchema;
extern const std::string_view kAnkiIndexes;

// Text as an Anki field holds it: & < > as character references.
std::string AnkiHtml(std::string_view text);

// The JSON columns of col: the note type, a deck, the deck options.
nlohmann::json AnkiModels(int64_t modelId, int64_t deckId, int64_t seconds);
nlohmann::json AnkiDeckJson(int64_t id, const std::string& name, int64_t seconds);
nlohmann::json AnkiDeckOptions();

// Anki takes an imported note as one it has when their guids match, and a
// note type as its own when the ids do: so both come from what they are,
// never from the time of the export. The note type's id is the same in
// every package; a deck's follows its name.
int64_t AnkiNoteTypeId();
int64_t AnkiDeckId(const std::string& deckName);
// A note's guid follows the deck and the pair's English, so that a pair
// whose Russian is mended keeps its note (and what Anki learnt of it);
// when another pair of the list has the same English, the Russian tells
// them apart.
std::string AnkiNoteGuid(const std::string& deckName, std::string_view english,
                         std::string_view russian, bool englishShared);

}  // namespace zel::zellist
