// The Russian of pairs as the screens show it: drawn at a pen through one
// routine, which keeps where each expression stands, so that F2 says what
// the screen shows (and not what was heard last, on a screen before).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "trainer/cyrillic/russian_text.h"
#include "wordfile/word_list.h"

namespace zel {

struct Trainer;

// A pair's Russian drawn on the screen: `shown` is the part drawn (a long
// expression is cut to its place), from (row, column).
struct ShownRussian {
  std::string listName;
  WordEntry pair;
  std::string shown;
  int row = 0;
  int column = 0;
};

// Draws `shown` (the Russian of `pair`, of the list `listName`, or as much
// of it as fits) at the pen, as DrawRussianText does, and keeps it as on
// the screen.
void DrawPairRussian(Trainer& t, std::string_view listName, const WordEntry& pair,
                     std::string_view shown, TextPen& pen);

// Whether the screen still shows `russian` where it was drawn: every
// printed byte in its cell, every glyph placed there (and not taken away).
bool StillShown(const Screen& screen, const GlyphStore& glyphs, const ShownRussian& russian);

// The pairs whose Russian the screen shows now, from the top row down and
// left to right.
std::vector<ShownRussian> RussianOnScreen(const Trainer& t);

}  // namespace zel
