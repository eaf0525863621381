// Loading the letter images from the template file and the letter table, and
// what a damaged or missing template does.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "letters/letter_codes.h"
#include "tests/support/session.h"
#include "trainer/cyrillic/blank_template.h"
#include "trainer/cyrillic/glyphs.h"

namespace zel {
namespace {

using test::Bytes;
using test::TempDir;

// Rows 0 to 9 of every letter, as hex bytes, by glyph code from 127.
const char* const kShapeRows[kGlyphCount] = {
    "00 00 00 00 7E CC CC 7C 6C CE", "00 FE 66 62 60 7C 66 66 66 FC",
    "00 00 1E 30 7C C6 C6 C6 C6 7C", "00 00 00 FC 66 66 7C 66 66 FC",
    "00 FE 66 62 60 60 60 60 60 F0", "00 00 00 FE 66 62 60 60 60 F0",
    "00 1C 2C 2C 4C 4C 8C 8C FC 86", "00 00 00 00 1C 2C 4C 8C FC 86",
    "66 00 FE 62 60 78 60 60 62 FE", "00 00 6C 00 7C C6 FE C0 C6 7C",
    "00 D6 D6 54 38 38 38 54 D6 D6", "00 00 00 00 D6 54 38 54 D6 D6",
    "00 7C C6 06 06 3C 06 06 E6 7C", "00 00 00 7C C6 06 1C 06 C6 7C",
    "00 00 C6 C6 C6 CE D6 E6 C6 C6", "00 00 00 00 C6 C6 CE D6 E6 C6",
    "00 28 D6 C6 C6 CE D6 E6 C6 C6", "00 00 28 10 C6 C6 CE D6 E6 C6",
    "00 00 00 00 C6 CC F8 F8 CC C6", "00 00 3C 2C 4C 4C 4C 4C CC DE",
    "00 00 00 00 3C 4C 4C 4C CC CE", "00 00 00 00 C6 EE FE D6 D6 C6",
    "00 00 00 00 C6 C6 C6 FE C6 C6", "00 FE 6C 6C 6C 6C 6C 6C 6C 6C",
    "00 00 00 00 FE 6C 6C 6C 6C 6C", "00 00 00 00 7E 5A 18 18 18 18",
    "00 C6 C6 C6 C6 7E 06 06 C6 7C", "00 10 10 7C D6 D6 D6 7C 10 10",
    "00 00 00 00 10 7C D6 D6 7C 10", "00 6C 6C 6C 6C 6C 6C 7C C6 06",
    "00 00 00 00 6C 6C 6C 6C 7C 06", "00 CC CC CC CC 7C 0C 0C 0C 0C",
    "00 00 00 00 66 66 3E 06 06 06", "00 00 D6 D6 D6 D6 D6 D6 D6 FE",
    "00 00 00 00 D6 D6 D6 D6 D6 FE", "00 00 D6 D6 D6 D6 D6 D6 FE 06",
    "00 00 00 00 D6 D6 D6 D6 FE 06", "00 F0 B0 30 30 3C 36 36 36 3C",
    "00 00 00 00 F0 B0 3C 36 36 3C", "00 C6 C6 C6 C6 F6 DE DE DE F6",
    "00 00 00 00 C6 C6 F6 DE DE F6", "00 00 00 00 E0 60 7C 66 66 FC",
    "00 78 CC 86 06 1E 06 86 CC 78", "00 00 00 78 CC 06 1E 06 CC 78",
    "00 8C 92 92 92 F2 92 92 92 8C", "00 00 00 00 8C 92 F2 92 92 8C",
    "00 7E CC CC CC 7C 3C 6C CC CE",
};

// Turns the text for one glyph code into ten numbers, one for each pixel row, with the leftmost
// pixel in bit 7. The code must be from 127 to 173, since it indexes the table after 127 is taken
// off. Code 127 has 7E as its fifth row, which lights columns 1 to 6.
std::vector<int> ShapeRows(int code) {
  std::istringstream in(kShapeRows[code - kFirstGlyphCode]);
  std::vector<int> rows;
  for (int row; in >> std::hex >> row;) rows.push_back(row);
  return rows;
}

// A template: the header with marker and length, then the data.
std::string Template(std::string data, int marker = kTemplateMarker, int length = -1) {
  // A negative length means the true size of the data. A caller can pass another value to make the
  // header claim more than the file holds.
  if (length < 0) length = static_cast<int>(data.size());
  // The header is seven bytes: the marker, four bytes of filler, and the length with its low byte
  // first, so 164 becomes A4 00.
  return Bytes({marker, 0x12, 0x34, 0x56, 0x78, length & 0xFF, length >> 8}) + data;
}

// Makes image data that is zero apart from the width in byte 0 and 13 in byte 2. At least three
// bytes must be asked for, since byte 2 is written without a check; the shortest used here is
// four.
std::string BlankImage(int widthPx, size_t bytes = kGlyphBufferBytes) {
  std::string data(bytes, '\0');
  data[0] = static_cast<char>(widthPx);
  data[2] = 13;
  return data;
}

// Files in a fresh folder that find no shipped files elsewhere; every
// failure is recorded and ends the loading.
struct Loader {
  TempDir dir;
  // Declared after the folder because it is built from the folder's path.
  Files files{dir.path()};
  GlyphStore store;
  int failure = 0;

  Loader() {
    // With no data directories left, a test without a template in its own folder really has none,
    // instead of picking up the shipped one.
    files.SetDataDirectories({});
    // The handler only notes the code. FileFailure then leaves LoadGlyphs and is caught in Load,
    // so a failure of 0 after Load means success.
    files.SetFailureHandler([this](int code) { failure = code; });
  }
  void Load() {
    try {
      LoadGlyphs(files, store);
    } catch (const FileFailure&) {
    }
  }
};

// The picture of every image, placed side by side on a graphics screen.
std::vector<uint8_t> PictureOf(const GlyphStore& store) {
  Screen screen;
  screen.SetScreenMode(GraphicsMode);
  for (int code = kFirstGlyphCode; code <= kLastGlyphCode; ++code) {
    const int i = code - kFirstGlyphCode;
    // A grid of 20 images a row at steps of 20 pixels keeps neighbours from overlapping. Code 150
    // has index 23, so it lands at x 60, y 20, and the last code, 173, at x 120, y 40.
    screen.PlaceGlyph(20 * (i % 20), 20 * (i / 20), GlyphFor(store, static_cast<uint8_t>(code)));
  }
  return screen.Pixels();
}

TEST(BlankTemplate, CommittedFileIsWhatTheGeneratorMakes) {
  // Binary mode matters, because translated line ends would change the bytes being compared.
  std::ifstream in(std::string(ZELVORA_SOURCE_DIR) + "/data/blank1.rus", std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  const std::string bytes = BlankTemplateBytes();
  EXPECT_EQ(content.str(), bytes);

  // A blank image with a width byte from 9 to 16 and at most 164 bytes.
  ASSERT_GE(bytes.size(), static_cast<size_t>(kTemplateHeaderBytes));
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), kTemplateMarker);
  // Both bytes are made unsigned first; a plain char of 128 or more could be negative and spoil
  // the sum.
  const size_t length = static_cast<uint8_t>(bytes[5]) | static_cast<uint8_t>(bytes[6]) << 8;
  EXPECT_EQ(bytes.size(), kTemplateHeaderBytes + length);
  EXPECT_LE(length, static_cast<size_t>(kGlyphBufferBytes));
  EXPECT_GE(bytes[7], 9);
  EXPECT_LE(bytes[7], 16);
  // Data bytes from index 83 on must be zero, so the template itself adds nothing to that part of
  // an image.
  for (size_t i = kTemplateHeaderBytes + 83; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << i;
}

TEST(LoadGlyphs, EveryImageIsItsLetterInColour15OnABlankFrame) {
  Loader loader;
  loader.dir.Write("blank1.rus", BlankTemplateBytes());
  loader.Load();
  ASSERT_EQ(loader.failure, 0);
  for (int code = kFirstGlyphCode; code <= kLastGlyphCode; ++code) {
    // Adds the glyph code to any failure message, since the checks inside are the same for all 47
    // images.
    SCOPED_TRACE(code);
    const GlyphImage& image = GlyphFor(loader.store, static_cast<uint8_t>(code));
    // Width and height fields must come through from the template unchanged, with only the letter
    // drawn into the image.
    EXPECT_EQ(image.bytes[0], BlankTemplateBytes()[7]);
    EXPECT_EQ(image.bytes[1], 0);
    EXPECT_EQ(image.bytes[2] | image.bytes[3] << 8, 13);
    EXPECT_EQ(image.letter, UnicodeForGlyphCode(static_cast<uint8_t>(code)));

    Screen screen;
    screen.SetScreenMode(GraphicsMode);
    screen.PlaceGlyph(0, 0, image);
    const std::vector<int> rows = ShapeRows(code);
    for (int y = 0; y < 14; ++y) {
      // The area checked is wider and taller than the 8 by 10 letter, so stray pixels in the frame
      // around it are caught as well.
      for (int x = 0; x < 17; ++x) {
        // The bounds are tested first, because row 10 would read past the vector and column 8
        // would shift by a negative count. In row value 7E, x 0 looks at bit 7 and is dark, x 1
        // looks at bit 6 and is lit.
        const bool lit = y < 10 && x < 8 && ((rows[static_cast<size_t>(y)] >> (7 - x)) & 1);
        // ASSERT ends the test at the first wrong pixel instead of reporting up to 238 for one
        // letter.
        ASSERT_EQ(screen.PixelAt(x, y), lit ? 15 : 0) << "x " << x << " y " << y;
      }
    }
  }
}

TEST(LoadGlyphs, AnyTemplateWidthFrom9To16GivesTheSamePicture) {
  Loader reference;
  // Width 16 serves as the reference that the other seven widths are compared with.
  reference.dir.Write("blank1.rus", Template(BlankImage(16)));
  reference.Load();
  const std::vector<uint8_t> expected = PictureOf(reference.store);
  for (int width = 9; width <= 15; ++width) {
    Loader loader;
    loader.dir.Write("blank1.rus", Template(BlankImage(width)));
    loader.Load();
    // The stored width must be the template's own, which shows that the equal pictures come from
    // differing images and not from a width forced to one value.
    EXPECT_EQ(GlyphFor(loader.store, 133).bytes[0], width);
    EXPECT_EQ(PictureOf(loader.store), expected) << "width " << width;
  }
}

// A short template leaves the rest of each buffer zero; a longer one fills
// the buffer and its excess is ignored.
TEST(LoadGlyphs, TemplateLengthsShorterAndLongerThanTheBuffer) {
  for (size_t length : {size_t{4}, size_t{108}, size_t{200}}) {
    Loader loader;
    std::string data = BlankImage(16, length);
    // Only the length of 200 goes past the buffer, so only there does this loop write. The FF
    // bytes mark the excess and would be seen if any of it reached an image.
    for (size_t i = kGlyphBufferBytes; i < length; ++i) data[i] = '\xFF';
    loader.dir.Write("blank1.rus", Template(data));
    loader.Load();
    EXPECT_EQ(loader.failure, 0) << length;
    const GlyphImage& image = GlyphFor(loader.store, 173);
    EXPECT_EQ(image.bytes[0], 16);
    EXPECT_EQ(image.bytes[2], 13);
    // Holds for all three lengths: a short template leaves zeros here, and the long one must not
    // spill its FF bytes.
    for (size_t i = 84; i < image.bytes.size(); ++i) ASSERT_EQ(image.bytes[i], 0) << i;
  }
}

TEST(LoadGlyphs, DamagedTemplatesFailWithCode54) {
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"header cut short", Bytes({0xFD, 0, 0, 0, 0, 164})},
      {"wrong marker", Template(BlankImage(16), 0xFE)},
      {"fewer data bytes than the length says", Template(BlankImage(16, 100), 0xFD, 164)},
  };
  // Each file exists but cannot be used, so the code must be the bad-format one and not
  // file-not-found, even for the empty file. The cut header has six of its seven bytes, and the
  // last case promises 164 data bytes but brings 100.
  for (const auto& c : cases) {
    Loader loader;
    loader.dir.Write("blank1.rus", c.file);
    loader.Load();
    EXPECT_EQ(loader.failure, kBadFileFormat) << c.name;
  }
}

TEST(LoadGlyphs, MissingTemplateFailsWithCode53AndLoadsNothing) {
  Loader loader;
  loader.Load();
  EXPECT_EQ(loader.failure, kFileNotFound);
  for (const GlyphImage& image : loader.store.images) {
    // Images equal to freshly made ones show that the failure came before any of them was drawn or
    // filled.
    EXPECT_EQ(image.bytes, GlyphImage{}.bytes);
  }
}

TEST(LoadGlyphs, TemplateIsFoundInTheDataDirectory) {
  Loader loader;
  TempDir data;
  data.Write("blank1.rus", BlankTemplateBytes());
  // The loader's own folder stays empty, so the template can only come from this directory.
  loader.files.SetDataDirectories({data.path()});
  loader.Load();
  EXPECT_EQ(loader.failure, 0);
  EXPECT_EQ(GlyphFor(loader.store, 127).bytes[2], 13);
}

// At start-up a missing template shows the file-not-found screen, whose Esc
// leads to the file-management menu; a damaged one ends the trainer.
TEST(LoadGlyphs, TrainerStartUpWithoutAUsableTemplate) {
  {
    test::TrainerSession session;
    session.files.SetDataDirectories({});
    std::vector<std::string> seen;
    // Two rows of each screen are joined in one string, so each message is found in whichever of
    // the two rows holds it.
    session.presenter.OnWait([&](const Screen& s) { seen.push_back(test::Row(s, 9) + "|" + test::Row(s, 7)); });
    session.presenter.Press(CharKey(kEnter));
    session.presenter.Press(CharKey(kEsc));
    EXPECT_EQ(session.RunTrainer().end, test::SessionEnd::ScriptEnded);
    // Two keys give three waits: the opening screen, the not-found screen after Enter, and the
    // menu after Esc.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[1].find("There is no file with that number."), std::string::npos) << seen[1];
    EXPECT_NE(seen[2].find("Do you want to"), std::string::npos) << seen[2];
    for (const GlyphImage& image : session.trainer.glyphs.images) {
      EXPECT_EQ(image.bytes, GlyphImage{}.bytes);
    }
  }
  {
    test::TrainerSession session;
    // The file is complete and has the right length; the marker of 0 is its one defect.
    session.dir.Write("blank1.rus", Template(BlankImage(16), 0x00));
    session.presenter.Press(CharKey(kEnter));
    const test::SessionResult result = session.RunTrainer();
    // Here the program ends by itself, with a status other than 0 and the code in its reason,
    // whereas the missing template above left the trainer waiting at a menu.
    EXPECT_EQ(result.end, test::SessionEnd::ProgramEnded);
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.reason.find("54"), std::string::npos) << result.reason;
  }
}

}  // namespace
}  // namespace zel
