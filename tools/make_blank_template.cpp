// Writes the glyph template "blank1.rus" that ships in data/.
//
// The file is a 7-byte header and a blank image: the marker 0xFD; the
// segment and offset words of the address the image was saved from (both 0,
// never read); the data length L = 164 as a 16-bit little-endian word; then
// the L bytes of a blank image 16 pixels wide and 13 high, in the graphics
// screen's image format: width 16 (byte 0, the one byte of the template the
// letters keep), 0, height 13, 0, and zeros for all thirteen rows and the
// rest of the 164-byte image buffer. The width byte may lie anywhere from 9
// to 16 (the letters are 8 pixels wide, the columns beyond stay blank) and
// the data may be at most 164 bytes long.
//
// Usage: make_blank_template OUT   (normally data/blank1.rus)
#include <cstdio>
#include <string>

#include "trainer/cyrillic/blank_template.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_blank_template OUT\n");
    return 2;
  }
  const std::string bytes = zel::BlankTemplateBytes();
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
