// The window's icon is the 16 x 16 design that the build draws from the
// trainer's screen (generated icon_design.cpp), scaled by four.
#include "host/window/window_identity.h"

namespace zel {

extern const uint32_t kIconDesign[16 * 16];

WindowIcon SuiteWindowIcon() {
  constexpr int kDesignPx = 16;
  constexpr int kScale = 4;
  WindowIcon icon{kDesignPx * kScale, {}};
  icon.argb.reserve(static_cast<size_t>(icon.sizePx) * icon.sizePx);
  for (int y = 0; y < icon.sizePx; ++y) {
    for (int x = 0; x < icon.sizePx; ++x) {
      icon.argb.push_back(0xFF000000u | kIconDesign[(y / kScale) * kDesignPx + x / kScale]);
    }
  }
  return icon;
}

std::string WindowClassName(std::string_view program) { return std::string(program); }

}  // namespace zel
