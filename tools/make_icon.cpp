// make_icon: draws the suite's icon from the trainer's own screen (the
// letter Я from its glyph table, in white on the blue of its menus) and
// writes it out in the forms a desktop and the window need:
//
//   make_icon OUT_DIR
//   make_icon --web OUT_DIR
//
// The web page's form (--web): OUT_DIR/icon-192.png and icon-512.png, the
// sizes a web app's manifest names, and icon-maskable-480.png, the design
// with a blue border of a tenth on each side, so that the letter stays
// whole inside the circle (or any other shape) a launcher cuts from it.
//
// OUT_DIR/hicolor/NxN/apps/zelvora.png for N = 16, 32, 48, 64, 128, 256,
// OUT_DIR/hicolor/scalable/apps/zelvora.svg (one square per pixel), and
// OUT_DIR/icon_design.cpp, the 16 x 16 design for the window's icon.
// Every size is the 16 x 16 design scaled by a whole number, so each stays
// as sharp as the screen it comes from. The output depends on nothing but
// the design: no dates or paths, so builds repeat byte for byte.
#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "screen/render.h"
#include "screen/screen.h"
#include "trainer/cyrillic/letter_shapes.h"

namespace zel {
namespace {

constexpr int kDesignPx = 16;
constexpr uint8_t kLetterCode = 173;  // Я
constexpr int kBackground = 1;        // blue
constexpr int kLetterColour = 15;     // bright white

// The design as 0xRRGGBB values, rendered from a screen model: the letter's
// rows 1 to 9 (a capital's) centred on a blue square.
std::vector<uint32_t> Design() {
  Screen screen;
  screen.SetScreenMode(GraphicsMode);
  screen.DrawFilledBox(0, 0, kDesignPx - 1, kDesignPx - 1, kBackground);
  const LetterShape& shape = ShapeOf(kLetterCode);
  constexpr int left = (kDesignPx - 8) / 2;
  constexpr int top = (kDesignPx - 9) / 2 - 1;  // row 0 of the shape is blank
  for (int row = 1; row < kShapeRows; ++row) {
    for (int bit = 0; bit < 8; ++bit) {
      if (shape[row] & (0x80 >> bit)) {
        screen.DrawLine(left + bit, top + row, left + bit, top + row, kLetterColour);
      }
    }
  }
  const std::vector<uint32_t> rgb = RenderRgb(screen, false);
  std::vector<uint32_t> design;
  for (int y = 0; y < kDesignPx; ++y) {
    for (int x = 0; x < kDesignPx; ++x) design.push_back(rgb[y * kWidthPx + x]);
  }
  return design;
}

bool MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

// The design (a square of `side` pixels) inside a border of `border`
// pixels of its background.
std::vector<uint32_t> Bordered(const std::vector<uint32_t>& design, int side, int border) {
  const int outer = side + 2 * border;
  std::vector<uint32_t> bordered(static_cast<size_t>(outer) * outer, design[0]);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      bordered[static_cast<size_t>((y + border) * outer + x + border)] = design[y * side + x];
    }
  }
  return bordered;
}

bool WritePngScaled(const std::string& path, const std::vector<uint32_t>& design, int scale,
                    int side = kDesignPx) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = false;
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    const int size = side * scale;
    png_init_io(png, out);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> line(static_cast<size_t>(size) * 3);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const uint32_t rgb = design[(y / scale) * side + x / scale];
        line[x * 3] = static_cast<png_byte>(rgb >> 16);
        line[x * 3 + 1] = static_cast<png_byte>(rgb >> 8);
        line[x * 3 + 2] = static_cast<png_byte>(rgb);
      }
      png_write_row(png, line.data());
    }
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(out) == 0 && written;
}

bool WriteSvg(const std::string& path, const std::vector<uint32_t>& design) {
  FILE* out = std::fopen(path.c_str(), "w");
  if (!out) return false;
  std::fprintf(out,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
               "viewBox=\"0 0 %d %d\" shape-rendering=\"crispEdges\">\n",
               kDesignPx, kDesignPx, kDesignPx, kDesignPx);
  std::fprintf(out, "<rect width=\"%d\" height=\"%d\" fill=\"#%06X\"/>\n", kDesignPx, kDesignPx,
               design[0]);
  for (int y = 0; y < kDesignPx; ++y) {
    for (int x = 0; x < kDesignPx; ++x) {
      const uint32_t rgb = design[y * kDesignPx + x];
      if (rgb == design[0]) continue;
      std::fprintf(out, "<rect x=\"%d\" y=\"%d\" width=\"1\" height=\"1\" fill=\"#%06X\"/>\n", x, y,
                   rgb);
    }
  }
  std::fprintf(out, "</svg>\n");
  return std::fclose(out) == 0;
}

bool WriteDesignSource(const std::string& path, const std::vector<uint32_t>& design) {
  FILE* out = std::fopen(path.c_str(), "w");
  if (!out) return false;
  std::fprintf(out,
               "// Generated by tools/make_icon.cpp: the icon's 16 x 16 design, 0xRRGGBB.\n"
               "#include <cstdint>\n\nnamespace zel {\n\n"
               "extern const uint32_t kIconDesign[%d];\n"
               "const uint32_t kIconDesign[%d] = {\n",
               kDesignPx * kDesignPx, kDesignPx * kDesignPx);
  for (int y = 0; y < kDesignPx; ++y) {
    std::fprintf(out, "   ");
    for (int x = 0; x < kDesignPx; ++x) std::fprintf(out, " 0x%06X,", design[y * kDesignPx + x]);
    std::fprintf(out, "\n");
  }
  std::fprintf(out, "};\n\n}  // namespace zel\n");
  return std::fclose(out) == 0;
}

}  // namespace
}  // namespace zel

int main(int argc, char** argv) {
  const bool web = argc == 3 && std::string(argv[1]) == "--web";
  if (argc != 2 && !web) {
    std::fprintf(stderr, "usage: make_icon [--web] OUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[argc - 1];
  const std::vector<uint32_t> design = zel::Design();
  bool ok = true;
  if (web) {
    ok = zel::MakeFolders(dir);
    for (int size : {192, 512}) {
      ok = ok && zel::WritePngScaled(dir + "/icon-" + std::to_string(size) + ".png", design,
                                     size / zel::kDesignPx);
    }
    constexpr int kBorder = 2;
    constexpr int kMaskableSide = zel::kDesignPx + 2 * kBorder;
    ok = ok && zel::WritePngScaled(dir + "/icon-maskable-480.png",
                                   zel::Bordered(design, zel::kDesignPx, kBorder),
                                   480 / kMaskableSide, kMaskableSide);
    if (!ok) std::fprintf(stderr, "make_icon: cannot write the icons in %s\n", dir.c_str());
    return ok ? 0 : 1;
  }
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const std::string folder =
        dir + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    ok = ok && zel::MakeFolders(folder) &&
         zel::WritePngScaled(folder + "/zelvora.png", design, size / zel::kDesignPx);
  }
  const std::string scalable = dir + "/hicolor/scalable/apps";
  ok = ok && zel::MakeFolders(scalable) && zel::WriteSvg(scalable + "/zelvora.svg", design) &&
       zel::WriteDesignSource(dir + "/icon_design.cpp", design);
  if (!ok) {
    std::fprintf(stderr, "make_icon: cannot write the icons in %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
