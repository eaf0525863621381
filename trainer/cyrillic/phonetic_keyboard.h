// Typing Russian on a Latin keyboard: what one key does inside a Russian
// field, erasing the last letter, and the keyboard legend on rows 17 to 25.
// The field's prompt, Enter, Esc and length limit belong to the caller.
#pragma once

#include "letters/letter_codes.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "trainer/cyrillic/glyphs.h"

namespace zel {

struct RussianField {
  RussianText text;
  int row = 13;
  int column = 40;   // the cell of the next letter, where the "_" stands
  int glyphY = 169;  // 14 * (row - 1) + 1
};

void TypeRussianKey(Screen& screen, const GlyphStore& glyphs, const Key& key, RussianField& field);
void EraseRussianLetter(Screen& screen, RussianField& field);
void DrawKeyboardLegend(Screen& screen, const GlyphStore& glyphs);

// While it lives, Cyrillic letters typed on a Russian keyboard layout reach
// the program as the phonetic keys that type them; elsewhere they are
// ignored.
class RussianLayoutKeys {
 public:
  explicit RussianLayoutKeys(Console& console);
  ~RussianLayoutKeys();
  RussianLayoutKeys(const RussianLayoutKeys&) = delete;
  RussianLayoutKeys& operator=(const RussianLayoutKeys&) = delete;

 private:
  Console& console_;
};

}  // namespace zel
