// The keyboard legend on rows 17 to 25: four staggered rows of key boxes in
// light grey, what each key types in white, and the capital glyphs placed
// in their boxes by pixel position. Boxes are three columns wide between
// bars four columns apart; each key row is shifted right against the one
// above it, as on a keyboard.
#include <string>
#include <string_view>

#include "letters/letter_codes.h"
#include "trainer/cyrillic/phonetic_keyboard.h"

namespace zel {
namespace {

// The box-drawing characters of the PC character set.
constexpr uint8_t kHorizontal = 196;
constexpr uint8_t kVertical = 179;
constexpr uint8_t kDownRight = 218;
constexpr uint8_t kDownLeft = 191;
constexpr uint8_t kUpRight = 192;
constexpr uint8_t kUpLeft = 217;
constexpr uint8_t kTeeDown = 194;
constexpr uint8_t kTeeUp = 193;

// One line of the grid between two columns. A line of bars has a bar every
// four columns and blanks between; a dividing line has a corner at either
// end, tees down where the row below has its bars and tees up where the row
// above has its bars, and horizontal strokes elsewhere.
struct GridLine {
  int row;
  int first;
  int last;
  uint8_t leftEnd;
  uint8_t rightEnd;
  int barsAboveFrom, barsAboveTo;  // tees up, every four columns
  int barsBelowFrom, barsBelowTo;  // tees down, every four columns
};

bool OnBar(int column, int from, int to) {
  return from > 0 && column >= from && column <= to && (column - from) % 4 == 0;
}

std::string DividerText(const GridLine& line) {
  std::string text;
  for (int column = line.first; column <= line.last; ++column) {
    uint8_t ch = kHorizontal;
    if (column == line.first) {
      ch = line.leftEnd;
    } else if (column == line.last) {
      ch = line.rightEnd;
    } else if (OnBar(column, line.barsBelowFrom, line.barsBelowTo)) {
      ch = kTeeDown;
    } else if (OnBar(column, line.barsAboveFrom, line.barsAboveTo)) {
      ch = kTeeUp;
    }
    text.push_back(static_cast<char>(ch));
  }
  return text;
}

std::string BarsText(int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text.push_back(static_cast<char>((column - first) % 4 == 0 ? kVertical : ' '));
  }
  return text;
}

// Row 19 closes the top row's boxes (ending at 62) and opens the second
// row's (ending at 68), so it has two right-hand corners. The bar rows are
// printed whole, blanks between the bars, so that every box is empty before
// its label or glyph goes in, even over a legend drawn before: glyphs are
// placed by exclusive-or and would otherwise cancel out.
void DrawGrid(Screen& screen) {
  const GridLine dividers[] = {
      {17, 10, 62, kDownRight, kDownLeft, 0, 0, 14, 58},
      {19, 10, 68, kUpRight, kDownLeft, 14, 58, 16, 64},
      {21, 16, 68, kUpRight, kUpLeft, 20, 64, 18, 62},
      {23, 18, 62, kUpRight, kUpLeft, 22, 58, 20, 60},
      {25, 20, 60, kUpRight, kUpLeft, 24, 56, 0, 0},
  };
  for (const GridLine& line : dividers) screen.PrintAt(line.row, line.first, DividerText(line));
  screen.PutChar(19, 62, kUpLeft);
  screen.PrintAt(18, 10, BarsText(10, 62));
  screen.PrintAt(20, 16, BarsText(16, 68));
  screen.PrintAt(22, 18, BarsText(18, 62));
  screen.PrintAt(24, 20, BarsText(20, 60));
}

struct Label {
  int row;
  int column;
  const char* text;
};

// What the keys give with Shift held; on the comma, full-stop and slash keys
// both signs, and on the minus key the underscore beside the minus.
constexpr Label kLabels[] = {
    {18, 16, "!"},    {18, 20, "+"}, {18, 24, "="}, {18, 28, "$"}, {18, 32, "%"}, {18, 36, "\xAE"},
    {18, 40, "\xAF"}, {18, 44, ":"}, {18, 48, "("}, {18, 52, ")"}, {18, 55, "_"}, {18, 57, "-"},
    {20, 26, "E"},    {20, 30, "P"}, {20, 34, "T"}, {20, 50, "O"}, {22, 20, "A"}, {22, 24, "C"},
    {22, 48, "K"},    {22, 56, "b"}, {24, 26, "X"}, {24, 34, "B"}, {24, 42, "H"}, {24, 46, "M"},
    {24, 49, "\""},   {24, 51, "'"}, {24, 53, ";"}, {24, 55, "."}, {24, 57, "?"}, {24, 59, "/"},
};

struct GlyphPlace {
  LetterCode code;
  int xPx;
  int yPx;
};

// The capital letters that have glyphs, at the pixel positions that put each
// in the middle of its key box.
constexpr GlyphPlace kGlyphPlaces[] = {
    {128, 297, 323}, {131, 281, 295}, {133, 215, 295}, {135, 520, 267}, {137, 472, 295},
    {139, 168, 323}, {141, 360, 267}, {143, 344, 295}, {146, 409, 295}, {150, 424, 267},
    {154, 248, 295}, {156, 232, 323}, {158, 313, 295}, {160, 168, 267}, {162, 488, 267},
    {164, 472, 240}, {166, 296, 267}, {169, 88, 240},  {171, 458, 267}, {173, 136, 267},
    {153, 331, 267},
};

}  // namespace

void DrawKeyboardLegend(Screen& screen, const GlyphStore& glyphs) {
  const std::string blankRow(kColumns, ' ');
  screen.PrintAt(23, 1, blankRow);
  screen.PrintAt(24, 1, blankRow);
  screen.SetColors(7, 1);
  DrawGrid(screen);
  screen.SetColors(15, 1);
  for (const Label& label : kLabels) {
    screen.PrintAt(label.row, label.column, label.text);
    // A capital printed as its Latin look-alike is noted as the letter it is.
    const std::string_view text = label.text;
    if (text.size() == 1) {
      screen.MarkRussianLetter(label.row, label.column,
                               CyrillicForLookAlike(static_cast<LetterCode>(text[0])));
    }
  }
  for (const GlyphPlace& place : kGlyphPlaces) {
    screen.PlaceGlyph(place.xPx, place.yPx, GlyphFor(glyphs, place.code));
  }
}

}  // namespace zel
