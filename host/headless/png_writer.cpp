#include "host/headless/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "screen/render.h"

namespace zel {

bool WritePng(const std::string& path, const Screen& screen) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kWidthPx, kHeightPx, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::vector<uint32_t> rgb = RenderRgb(screen, false);
  std::vector<png_byte> row(static_cast<size_t>(kWidthPx) * 3);
  for (int y = 0; y < kHeightPx; ++y) {
    for (int x = 0; x < kWidthPx; ++x) {
      const uint32_t c = rgb[static_cast<size_t>(y * kWidthPx + x)];
      row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(c >> 16);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(c >> 8);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

}  // namespace zel
