// The shipped glyph template, built byte by byte (see blank_template.h for
// the file layout). The image is all blank: only its width and height are
// set, so that the letter table alone decides which pixels are lit.
#include "trainer/cyrillic/blank_template.h"

#include "screen/screen.h"

namespace zel {
namespace {

constexpr int kBlankWidthPx = 16;
constexpr int kBlankHeightPx = 13;

void PutWord(std::string& bytes, int value) {
  bytes.push_back(static_cast<char>(value & 0xFF));
  bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace

std::string BlankTemplateBytes() {
  std::string bytes;
  bytes.push_back(static_cast<char>(kTemplateMarker));
  PutWord(bytes, 0);  // segment saved from
  PutWord(bytes, 0);  // offset saved from
  PutWord(bytes, kGlyphBufferBytes);
  std::string image(kGlyphBufferBytes, '\0');
  image[0] = static_cast<char>(kBlankWidthPx);
  image[2] = static_cast<char>(kBlankHeightPx);
  return bytes + image;
}

}  // namespace zel
