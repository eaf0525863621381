// What the shipped instructions say about typing Russian, checked against
// the keyboard of the programs: every key of the letter table types the
// letter it names, Shift and the capitals paragraph give the capitals, the
// signs table gives its signs, and a Cyrillic key gives the letter of its
// phonetic key. (tests/e2e/instructions_claims.sh checks the options,
// commands and folders the document names.)
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "letters/letter_codes.h"

namespace zel::test {
namespace {

std::vector<std::string> DocumentLines() {
  std::ifstream in(std::string(ZELVORA_SOURCE_DIR) + "/data/zelvora2.doc", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The lines after the one that begins with `heading` (after its margin), up
// to the next empty line.
std::vector<std::string> Block(const std::vector<std::string>& lines, const std::string& heading) {
  std::vector<std::string> block;
  size_t at = 0;
  while (at < lines.size() && lines[at].find(heading) == std::string::npos) ++at;
  for (++at; at < lines.size() && !lines[at].empty(); ++at) block.push_back(lines[at]);
  return block;
}

// The names the document gives the letters, and the small letters they are.
const std::map<std::string, char32_t> kLetterNames = {
    {"a", U'а'},       {"be", U'б'},    {"ve", U'в'},        {"ge", U'г'},   {"de", U'д'},
    {"ye", U'е'},      {"yo", U'ё'},    {"zhe", U'ж'},       {"ze", U'з'},   {"i", U'и'},
    {"short i", U'й'}, {"ka", U'к'},    {"el", U'л'},        {"em", U'м'},   {"en", U'н'},
    {"o", U'о'},       {"pe", U'п'},    {"er", U'р'},        {"es", U'с'},   {"te", U'т'},
    {"u", U'у'},       {"ef", U'ф'},    {"kha", U'х'},       {"tse", U'ц'},  {"che", U'ч'},
    {"sha", U'ш'},     {"shcha", U'щ'}, {"hard sign", U'ъ'}, {"yery", U'ы'}, {"soft sign", U'ь'},
    {"e", U'э'},       {"yu", U'ю'},    {"ya", U'я'},
};

// The letter a phonetic key types, or 0 for a key that types no letter.
char32_t LetterTyped(char key) {
  const std::optional<LetterCode> code = CodeForPhoneticKey(key);
  if (!code) return 0;
  return IsGlyphCode(*code) ? UnicodeForGlyphCode(*code) : CyrillicForLookAlike(*code);
}

char32_t CapitalOf(char32_t small) {
  for (int i = 0; i < kRussianLetterCount; ++i) {
    if (RussianLetters()[i].small == small) return RussianLetters()[i].capital;
  }
  return 0;
}

// A name as the table writes it, without what follows in brackets.
std::string LetterName(std::string text) {
  if (const size_t bracket = text.find(" ("); bracket != std::string::npos) text.resize(bracket);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(ShippedInstructions, KeyboardTableTypesTheLettersItNames) {
  const std::vector<std::string> lines = DocumentLines();
  std::vector<std::string> rows = Block(lines, "key  letter (name)");
  ASSERT_GE(rows.size(), 2u);
  rows.erase(rows.begin());  // the rule under the heading
  std::map<char32_t, char> keyOf;
  for (const std::string& row : rows) {
    // Two columns: a key at column 5 and its name from column 10, and the
    // same from columns 35 and 40.
    for (size_t column : {4u, 34u}) {
      if (row.size() <= column + 5 || row[column] == ' ') continue;
      const char key = row[column];
      const std::string name = LetterName(row.substr(column + 5, 25));
      ASSERT_EQ(kLetterNames.count(name), 1u) << "no letter is called \"" << name << "\"";
      const char32_t letter = kLetterNames.at(name);
      EXPECT_EQ(LetterTyped(key), letter) << key << " " << name;
      EXPECT_EQ(PhoneticKeyForLetter(letter), key) << name << " on a Russian layout";
      EXPECT_EQ(keyOf.count(letter), 0u) << name << " twice";
      keyOf[letter] = key;
      // With Shift, a letter key gives the capital.
      if (std::islower(static_cast<unsigned char>(key))) {
        const char shifted = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
        EXPECT_EQ(LetterTyped(shifted), CapitalOf(letter)) << "Shift " << key;
        EXPECT_EQ(PhoneticKeyForLetter(CapitalOf(letter)), shifted);
      }
    }
  }
  EXPECT_EQ(keyOf.size(), 33u);

  // "Capitals: ... use | for yo, " for zhe, ..." : the keys of the capitals
  // of the letters whose small letter is not on a letter key.
  std::string capitals;
  for (size_t at = 0; at < lines.size(); ++at) {
    if (lines[at].find("Capitals:") == std::string::npos) continue;
    for (size_t more = at; more < lines.size() && !lines[more].empty(); ++more) {
      capitals += lines[more].substr(lines[more].find_first_not_of(' ')) + " ";
    }
  }
  const size_t use = capitals.find(" use ");
  ASSERT_NE(use, std::string::npos) << capitals;
  std::stringstream pairs(capitals.substr(use + 5));
  int named = 0;
  for (std::string pair; std::getline(pairs, pair, ',');) {
    while (!pair.empty() && pair.front() == ' ') pair.erase(0, 1);
    if (pair.starts_with("and ")) pair.erase(0, 4);
    const size_t forAt = pair.find(" for ");
    ASSERT_EQ(forAt, 1u) << "\"" << pair << "\"";
    std::string name = pair.substr(forAt + 5);
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    if (name.starts_with("the ")) name.erase(0, 4);
    ASSERT_EQ(kLetterNames.count(name), 1u) << "\"" << name << "\"";
    const char32_t capital = CapitalOf(kLetterNames.at(name));
    EXPECT_EQ(LetterTyped(pair[0]), capital) << pair;
    EXPECT_EQ(PhoneticKeyForLetter(capital), pair[0]) << pair;
    ++named;
  }
  int withoutShift = 0;
  for (const auto& [letter, key] : keyOf) withoutShift += std::islower(key) ? 0 : 1;
  EXPECT_EQ(named, withoutShift);
}

TEST(ShippedInstructions, SignsTableGivesItsSigns) {
  // The rows under "key   gives": two columns, at columns 5 and 28, each a
  // key and, six columns on, the sign it gives.
  const std::vector<std::string> table = Block(DocumentLines(), "key   gives");
  ASSERT_EQ(table.size(), 4u);
  int checked = 0;
  for (const std::string& row : table) {
    for (size_t column : {4u, 27u}) {
      ASSERT_GT(row.size(), column + 6) << row;
      const std::string cell = row.substr(column);
      if (cell.starts_with("^ &")) {
        EXPECT_NE(cell.find("the Russian quotation marks"), std::string::npos) << row;
        EXPECT_EQ(CodeForPhoneticKey('^'), LetterCode{174});  // «
        EXPECT_EQ(CodeForPhoneticKey('&'), LetterCode{175});  // »
      } else if (cell.starts_with("blank, digits and ")) {
        const size_t end = cell.find(" as usual");
        ASSERT_NE(end, std::string::npos) << row;
        std::string usual = " 0123456789";
        for (char c : cell.substr(18, end - 18)) {
          if (c != ' ') usual.push_back(c);
        }
        for (char c : usual) EXPECT_EQ(CodeForPhoneticKey(c), LetterCode(c)) << "'" << c << "'";
      } else {
        EXPECT_EQ(CodeForPhoneticKey(cell[0]), LetterCode(cell[6])) << row;
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, 8);
}

}  // namespace
}  // namespace zel::test
