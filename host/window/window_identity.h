// What a desktop knows a window of the suite by: the icon it shows and its
// class (X11's WM_CLASS, Wayland's app id), which the desktop entries name
// as their StartupWMClass.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

struct WindowIcon {
  int sizePx;                  // width and height
  std::vector<uint32_t> argb;  // 0xAARRGGBB, row by row
};

// The suite's icon (the one installed for the desktop) at 64 x 64.
WindowIcon SuiteWindowIcon();

// The class of a program's window: the program's name, as in its desktop
// entry ("zelvora2", "zelstart").
std::string WindowClassName(std::string_view program);

}  // namespace zel
