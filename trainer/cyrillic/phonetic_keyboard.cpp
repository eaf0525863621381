// What one key does inside a Russian field, and erasing the last letter. The
// field's cursor is an underscore in the cell of the next letter; a letter
// is shown in its cell at once, as a printed character or as a glyph placed
// at the cell's pixel origin.
#include "trainer/cyrillic/phonetic_keyboard.h"

namespace zel {

void TypeRussianKey(Screen& screen, const GlyphStore& glyphs, const Key& key, RussianField& field) {
  if (key.empty() || IsControlKey(key)) return;
  const char k = key[0];
  if (k == ' ' || (k >= '0' && k <= '9')) {
    screen.PutChar(field.row, field.column, static_cast<uint8_t>(k));
    field.text.push_back(k);
  } else {
    // The glyph is combined with the cell by exclusive-or, so the cell is
    // blanked first; a refused key puts the underscore back.
    screen.PutChar(field.row, field.column, ' ');
    screen.MoveCursor(field.row, field.column);
    const std::optional<LetterCode> code = key.size() == 1 ? CodeForPhoneticKey(k) : std::nullopt;
    if (!code) {
      screen.PutChar(field.row, field.column, '_');
      return;
    }
    if (IsGlyphCode(*code)) {
      screen.PlaceGlyph(kCellWidthPx * (field.column - 1), field.glyphY, GlyphFor(glyphs, *code));
    } else {
      screen.PutChar(field.row, field.column, *code);
      screen.MarkRussianLetter(field.row, field.column, CyrillicForLookAlike(*code));
    }
    field.text.push_back(static_cast<char>(*code));
  }
  screen.PutChar(field.row, field.column + 1, '_');
  ++field.column;
}

void EraseRussianLetter(Screen& screen, RussianField& field) {
  if (field.text.empty()) return;
  screen.PutChar(field.row, field.column, ' ');
  --field.column;
  // Printing redraws the whole cell, so the letter goes with it, glyph or not.
  screen.PutChar(field.row, field.column, '_');
  field.text.pop_back();
}

RussianLayoutKeys::RussianLayoutKeys(Console& console) : console_(console) {
  console_.SetUnicodeKeys([](char32_t letter) {
    const std::optional<char> key = PhoneticKeyForLetter(letter);
    return key ? CharKey(*key) : Key{};
  });
}

RussianLayoutKeys::~RussianLayoutKeys() { console_.SetUnicodeKeys({}); }

}  // namespace zel
