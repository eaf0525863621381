// Pictures of the screen model as PNG files (the 640 x 350 pixels a PC
// monitor showed).
#pragma once

#include <string>

#include "screen/screen.h"

namespace zel {

// False when the file cannot be written.
bool WritePng(const std::string& path, const Screen& screen);

}  // namespace zel
