// Building the 47 letter images at start-up. Each image buffer first takes
// the data of the template file, read afresh for every image; then bytes 1
// to 82 are written from the letter table: the width's high byte, the
// height 13, and rows 0 to 9 with the letter's row byte in all four colour
// planes, so that every letter pixel has colour 15. The template's width
// byte and its blank rows 10 to 12 remain.
#include "trainer/cyrillic/glyphs.h"

#include <vector>

#include "letters/letter_codes.h"
#include "trainer/cyrillic/blank_template.h"
#include "trainer/cyrillic/letter_shapes.h"

namespace zel {
namespace {

constexpr size_t kPlanes = 4;
constexpr size_t kBytesPerPlane = 2;
constexpr size_t kRowsStart = 4;
constexpr size_t kLastTableByte = 82;
constexpr uint8_t kGlyphHeightPx = 13;

GlyphImage& ImageOf(GlyphStore& store, LetterCode code) {
  return store.images[static_cast<size_t>(code - kFirstGlyphCode)];
}

// The glyph codes, capitals first and then the small letters, each in the
// order of the alphabet.
std::vector<LetterCode> LoadingOrder() {
  std::vector<LetterCode> capitals;
  std::vector<LetterCode> smalls;
  for (int i = 0; i < kRussianLetterCount; ++i) {
    const RussianLetter& letter = RussianLetters()[i];
    if (IsGlyphCode(letter.capitalCode)) capitals.push_back(letter.capitalCode);
    if (IsGlyphCode(letter.smallCode)) smalls.push_back(letter.smallCode);
  }
  capitals.insert(capitals.end(), smalls.begin(), smalls.end());
  return capitals;
}

// Reads one byte of the template; a file that ends early is damaged.
uint8_t TemplateByte(Files& files, FileId file) {
  const int byte = files.ReadByte(file);
  if (byte < 0) {
    files.Close(file);
    files.Fail(kBadFileFormat);
  }
  return static_cast<uint8_t>(byte);
}

// Copies the template's data to the start of the image buffer. A template
// longer than the buffer must still hold all the data it declares, but only
// the buffer's worth is kept.
void CopyTemplate(Files& files, GlyphImage& image) {
  const FileId file = files.OpenDataForReading(kTemplateFileName);
  uint8_t header[kTemplateHeaderBytes];
  for (uint8_t& byte : header) byte = TemplateByte(files, file);
  if (header[0] != kTemplateMarker) {
    files.Close(file);
    files.Fail(kBadFileFormat);
  }
  const int length = header[5] | (header[6] << 8);
  for (int i = 0; i < length; ++i) {
    const uint8_t byte = TemplateByte(files, file);
    if (i < kGlyphBufferBytes) image.bytes[static_cast<size_t>(i)] = byte;
  }
  files.Close(file);
}

// Writes bytes 1 to 82 of an image: the width's high byte, the height, and
// rows 0 to 9 as R, 0 in each of the four planes. The zero after the last
// plane of row 9 would be byte 83, which stays the template's.
void WriteLetter(GlyphImage& image, const LetterShape& shape) {
  auto& bytes = image.bytes;
  bytes[1] = 0;
  bytes[2] = kGlyphHeightPx;
  bytes[3] = 0;
  for (size_t row = 0; row < shape.size(); ++row) {
    for (size_t plane = 0; plane < kPlanes; ++plane) {
      const size_t at = kRowsStart + (row * kPlanes + plane) * kBytesPerPlane;
      bytes[at] = shape[row];
      if (at + 1 <= kLastTableByte) bytes[at + 1] = 0;
    }
  }
}

}  // namespace

void LoadGlyphs(Files& files, GlyphStore& store) {
  const std::vector<LetterCode> order = LoadingOrder();
  for (LetterCode code : order) {
    GlyphImage& image = ImageOf(store, code);
    CopyTemplate(files, image);
    image.letter = UnicodeForGlyphCode(code);
  }
  for (LetterCode code : order) WriteLetter(ImageOf(store, code), ShapeOf(code));
}

const GlyphImage& GlyphFor(const GlyphStore& store, uint8_t code) {
  static const GlyphImage kNone{};
  if (!IsGlyphCode(code)) return kNone;
  return store.images[static_cast<size_t>(code - kFirstGlyphCode)];
}

}  // namespace zel
