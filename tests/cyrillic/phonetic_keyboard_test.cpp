// Typing into a Russian field: what each key stores and shows, the keys that
// are refused, erasing, and Cyrillic letters from a Russian keyboard layout.
#include <gtest/gtest.h>

#include "host/terminal/cell_view.h"
#include "tests/cyrillic/glyph_screen.h"
#include "tests/support/session.h"
#include "trainer/cyrillic/phonetic_keyboard.h"

namespace zel {
namespace {

using test::Bytes;
using test::CellPixels;
using test::CharacterPixels;
using test::GlyphPixels;
using test::LoadedGlyphs;

// An empty field at row 13, column 40, its underscore drawn.
struct Field {
  Screen screen = test::GraphicsScreen();
  RussianField field;
  Field() { screen.PutChar(field.row, field.column, '_'); }
  void Type(const std::string& keys, const GlyphStore& glyphs = LoadedGlyphs()) {
    for (char k : keys) TypeRussianKey(screen, glyphs, CharKey(k), field);
  }
};

TEST(TypeRussianKey, DomTypedAtRow13Column40) {
  Field f;
  f.Type("DOM");
  EXPECT_EQ(f.field.text, Bytes({133, 79, 77}));
  EXPECT_EQ(f.field.column, 43);
  ASSERT_EQ(f.screen.GlyphMarks().size(), 1u);
  EXPECT_EQ(f.screen.GlyphMarks()[0].xPx, 312);
  EXPECT_EQ(f.screen.GlyphMarks()[0].yPx, 169);
  EXPECT_EQ(f.screen.GlyphMarks()[0].letter, U'Д');
  EXPECT_EQ(CellPixels(f.screen, 13, 40), GlyphPixels(133));
  EXPECT_EQ(test::TextAt(f.screen, 13, 40, 5), " OM_ ");
  EXPECT_EQ(CellPixels(f.screen, 13, 41), CharacterPixels('O'));
  EXPECT_EQ(CellPixels(f.screen, 13, 43), CharacterPixels('_'));
  // The look-alike letters are noted as the Russian they are; erased, not.
  std::u32string noted;
  for (const GlyphMark& mark : f.screen.RussianLetterMarks()) noted += mark.letter;
  EXPECT_EQ(noted, U"ОМ");
  EraseRussianLetter(f.screen, f.field);
  ASSERT_EQ(f.screen.RussianLetterMarks().size(), 1u);
  EXPECT_EQ(f.screen.RussianLetterMarks()[0].Column(), 41);
}

TEST(TypeRussianKey, EachKeyStoresItsCodeAndShowsItsLetter) {
  const struct {
    char key;
    int code;
    char shown;  // the printed character, or 0 for a glyph
  } cases[] = {
      {'V', 66, 'B'},  {'N', 72, 'H'},  {'q', 127, 0},   {'u', 121, 'y'}, {'y', 167, 0},
      {',', 39, '\''}, {'<', 34, '"'},  {'>', 59, ';'},  {'@', 43, '+'},  {'^', 174, '\xAE'},
      {'&', 175, '\xAF'}, {'\'', 138, 0}, {' ', 32, ' '}, {'7', 55, '7'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.key));
    Field f;
    f.Type(std::string(1, c.key));
    EXPECT_EQ(f.field.text, Bytes({c.code}));
    EXPECT_EQ(f.field.column, 41);
    EXPECT_EQ(f.screen.CellAt(13, 41).ch, '_');
    const auto shown = static_cast<uint8_t>(c.shown);
    EXPECT_EQ(CellPixels(f.screen, 13, 40),
              shown ? CharacterPixels(shown) : GlyphPixels(static_cast<uint8_t>(c.code)));
    EXPECT_EQ(f.screen.GlyphMarks().size(), shown ? 0u : 1u);
  }
}

// Control, function and cursor keys, Tab, Ctrl+Backspace and characters the
// table does not know leave the text and every pixel as they were.
TEST(TypeRussianKey, RefusedKeysChangeNothing) {
  const Key refused[] = {ExtendedKey(kScanF1), ExtendedKey(kScanUp),   ExtendedKey(kScanDown),
                         ExtendedKey(kScanLeft), ExtendedKey(kScanRight), CharKey(kTab),
                         CharKey(kCtrlBackspace), CharKey(kEnter),    CharKey('\x82'),
                         UnicodeKey(U'д'),       Key{}};
  Field f;
  f.Type("D");
  const std::vector<uint8_t> pixels = f.screen.Pixels();
  const std::string row = f.screen.RowText(13);
  for (const Key& key : refused) {
    TypeRussianKey(f.screen, LoadedGlyphs(), key, f.field);
    EXPECT_EQ(f.field.text, Bytes({133}));
    EXPECT_EQ(f.field.column, 41);
    EXPECT_EQ(f.screen.RowText(13), row);
    EXPECT_EQ(f.screen.Pixels(), pixels) << "key " << int(FirstByte(key)) << " " << key.size();
  }
}

TEST(EraseRussianLetter, LeavesTheUnderscoreInTheLettersCellAndNoTrace) {
  Field f;
  f.Type("Dq");
  EraseRussianLetter(f.screen, f.field);
  EXPECT_EQ(f.field.text, Bytes({133}));
  EXPECT_EQ(f.field.column, 41);
  EXPECT_EQ(CellPixels(f.screen, 13, 41), CharacterPixels('_'));
  EXPECT_EQ(CellPixels(f.screen, 13, 42), CharacterPixels(' '));
  EraseRussianLetter(f.screen, f.field);
  EXPECT_TRUE(f.field.text.empty());
  EXPECT_EQ(f.field.column, 40);
  EXPECT_TRUE(f.screen.GlyphMarks().empty());

  // Back to the empty field: the screen is as it was before any typing.
  Field fresh;
  EXPECT_EQ(f.screen.Pixels(), fresh.screen.Pixels());
}

// Images that were never loaded (a missing template) draw nothing; the
// letter is still typed.
TEST(TypeRussianKey, UnloadedImagesDrawNothing) {
  const GlyphStore unloaded;
  Field f;
  f.Type("Dd", unloaded);
  EXPECT_EQ(f.field.text, Bytes({133, 134}));
  EXPECT_EQ(CellPixels(f.screen, 13, 40), CharacterPixels(' '));
  EXPECT_EQ(CellPixels(f.screen, 13, 41), CharacterPixels(' '));
  EXPECT_EQ(f.screen.CellAt(13, 42).ch, '_');
  EXPECT_TRUE(f.screen.GlyphMarks().empty());
}

// Through the console: a Cyrillic letter from a Russian keyboard layout
// types what its phonetic key types while a Russian field is open, and is
// dropped elsewhere.
TEST(RussianLayoutKeys, CyrillicLettersActAsTheirPhoneticKeys) {
  HeadlessPresenter presenter;
  Console console(presenter);
  console.screen.SetScreenMode(GraphicsMode);
  RussianField field;
  {
    RussianLayoutKeys russian(console);
    for (char32_t letter : {U'Д', U'о', U'м', U'ё', U'Я', U'ы'}) {
      presenter.Press(UnicodeKey(letter));
      TypeRussianKey(console.screen, LoadedGlyphs(), console.WaitKey(), field);
    }
    presenter.Press(UnicodeKey(U'€'));
    presenter.Press(CharKey('x'));
    EXPECT_EQ(console.WaitKey(), CharKey('x'));
  }
  EXPECT_EQ(field.text, Bytes({133, 111, 148, 136, 173, 167}));
  EXPECT_EQ(ViewAt(CellView(console.screen), 13, 40).ch, U'Д');

  presenter.Press(UnicodeKey(U'д'));
  presenter.Press(CharKey('d'));
  EXPECT_EQ(console.WaitKey(), CharKey('d'));
}

}  // namespace
}  // namespace zel
