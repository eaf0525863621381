// Builds the 8 x 14 font for the CP437 bytes from PSF console fonts with a
// Unicode table (gzip-compressed, as Debian ships them), and writes it as a
// C++ source file.
//
// Usage: make_font OUT.cpp BASE.psf.gz [--range FIRST-LAST FONT]... [--fallback FONT]...
//
// Each CP437 byte is drawn with the glyph of its Unicode character: from the
// font named by a --range that holds the character (hexadecimal code points),
// else from BASE, else from the first --fallback font that has it. No console
// font draws every CP437 character as the PC does (the VGA-shaped ones draw
// the double box lines with their single-line glyphs, for one), so the table
// is put together from several; a byte that none of them has stops the build.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "screen/cp437.h"

namespace {

constexpr size_t kHeight = 14;

struct Font {
  std::string path;
  std::vector<unsigned char> data;
  std::map<char32_t, size_t> glyphOf;

  // The glyph the font draws `c` with; a blank glyph for a character that
  // is not a blank counts as none (some fonts map characters they do not
  // draw, such as the pilcrow, to an empty glyph).
  const unsigned char* Glyph(char32_t c) const {
    auto found = glyphOf.find(c);
    if (found == glyphOf.end()) return nullptr;
    const unsigned char* glyph = data.data() + 4 + found->second * kHeight;
    bool blank = true;
    for (size_t row = 0; row < kHeight; ++row) blank = blank && glyph[row] == 0;
    const bool blankCharacter = c == 0x20 || c == 0xA0 || c == 0x3000;
    return blank && !blankCharacter ? nullptr : glyph;
  }
};

struct Range {
  char32_t first;
  char32_t last;
  size_t font;
};

std::vector<unsigned char> ReadGzip(const char* path) {
  std::vector<unsigned char> data;
  gzFile file = gzopen(path, "rb");
  if (!file) return data;
  unsigned char buffer[65536];
  int n;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) data.insert(data.end(), buffer, buffer + n);
  gzclose(file);
  return data;
}

std::optional<Font> LoadFont(const char* path) {
  Font font{path, ReadGzip(path), {}};
  const std::vector<unsigned char>& psf = font.data;
  if (psf.size() < 4 || psf[0] != 0x36 || psf[1] != 0x04) {
    std::fprintf(stderr, "make_font: %s is not a PSF1 font\n", path);
    return std::nullopt;
  }
  const int mode = psf[2];
  const size_t count = (mode & 1) ? 512 : 256;
  if (psf[3] != kHeight || !(mode & 2) || psf.size() < 4 + count * kHeight) {
    std::fprintf(stderr, "make_font: %s is not an 8 x 14 PSF1 font with a Unicode table\n", path);
    return std::nullopt;
  }
  // The Unicode table: per glyph, 16-bit code points up to 0xFFFF; 0xFFFE
  // starts sequences, which a single-character lookup does not need.
  size_t at = 4 + count * kHeight;
  for (size_t glyph = 0; glyph < count && at + 1 < psf.size(); ++glyph) {
    bool inSequence = false;
    for (;;) {
      if (at + 1 >= psf.size()) break;
      const unsigned value = psf[at] | (psf[at + 1] << 8);
      at += 2;
      if (value == 0xFFFF) break;
      if (value == 0xFFFE) inSequence = true;
      if (!inSequence && !font.glyphOf.count(value)) font.glyphOf[value] = glyph;
    }
  }
  return font;
}

// Characters that fonts map under a near twin: the PC's pointers 16 and 17
// are the triangles U+25B6 and U+25C0 in most fonts, and its byte 255 is a
// blank.
char32_t Twin(char32_t c) {
  switch (c) {
    case 0x25BA:
      return 0x25B6;
    case 0x25C4:
      return 0x25C0;
    case 0x00A0:
      return 0x0020;
    default:
      return c;
  }
}

bool ParseRange(const char* text, char32_t& first, char32_t& last) {
  char* end = nullptr;
  first = static_cast<char32_t>(std::strtoul(text, &end, 16));
  if (end == text || *end != '-') return false;
  const char* second = end + 1;
  last = static_cast<char32_t>(std::strtoul(second, &end, 16));
  return end != second && *end == '\0' && first <= last;
}

int Usage() {
  std::fprintf(stderr,
               "usage: make_font OUT.cpp BASE.psf.gz [--range FIRST-LAST FONT]... "
               "[--fallback FONT]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::vector<Font> fonts;
  std::vector<Range> ranges;
  std::vector<size_t> fallbacks;
  auto add = [&](const char* path) -> std::optional<size_t> {
    std::optional<Font> font = LoadFont(path);
    if (!font) return std::nullopt;
    fonts.push_back(std::move(*font));
    return fonts.size() - 1;
  };
  if (!add(argv[2])) return 1;
  for (int i = 3; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--range" && i + 2 < argc) {
      Range range{};
      if (!ParseRange(argv[i + 1], range.first, range.last)) return Usage();
      const std::optional<size_t> font = add(argv[i + 2]);
      if (!font) return 1;
      range.font = *font;
      ranges.push_back(range);
      i += 2;
    } else if (option == "--fallback" && i + 1 < argc) {
      const std::optional<size_t> font = add(argv[i + 1]);
      if (!font) return 1;
      fallbacks.push_back(*font);
      i += 1;
    } else {
      return Usage();
    }
  }

  // The fonts to ask for a character, in order.
  auto sourcesFor = [&](char32_t c) {
    std::vector<size_t> order;
    for (const Range& range : ranges) {
      if (c >= range.first && c <= range.last) order.push_back(range.font);
    }
    order.push_back(0);
    order.insert(order.end(), fallbacks.begin(), fallbacks.end());
    return order;
  };

  FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "// Generated by tools/make_font.cpp; do not edit. From:\n");
  for (const Font& font : fonts) std::fprintf(out, "//   %s\n", font.path.c_str());
  std::fprintf(out,
               "#include \"screen/font.h\"\n\nnamespace zel {\nnamespace {\n"
               "const uint8_t kFont[256][14] = {\n");
  int missing = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t u = zel::Cp437ToUnicode(static_cast<uint8_t>(byte));
    const unsigned char* glyph = nullptr;
    size_t from = 0;
    for (size_t source : sourcesFor(u)) {
      glyph = fonts[source].Glyph(u);
      if (!glyph && Twin(u) != u) glyph = fonts[source].Glyph(Twin(u));
      if (glyph) {
        from = source;
        break;
      }
    }
    if (!glyph) {
      std::fprintf(stderr, "make_font: no font has U+%04X for CP437 byte %d\n", static_cast<unsigned>(u), byte);
      ++missing;
      continue;
    }
    std::fprintf(out, "    {");
    for (size_t row = 0; row < kHeight; ++row) std::fprintf(out, "0x%02X%s", glyph[row], row + 1 < kHeight ? ", " : "");
    std::fprintf(out, "},  // %d%s\n", byte, from == 0 ? "" : " (from another font)");
  }
  std::fprintf(out,
               "};\n}  // namespace\n\n"
               "const uint8_t* FontGlyph(uint8_t byte) { return kFont[byte]; }\n\n"
               "}  // namespace zel\n");
  std::fclose(out);
  if (missing > 0) {
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
