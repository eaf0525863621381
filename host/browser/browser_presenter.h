// The browser presenter: the trainer compiled to WebAssembly shows the exact
// 640 x 350 picture of the screen model on the page's canvas, stretched to
// the 4:3 frame of a PC monitor as the window does (see window_frame.h), with
// the blinking text cursor and a flash for a beep. Keys come from the page's
// keydown events (see browser_keys.h).
//
// Waiting for a key suspends the program on a promise of the page until a
// key arrives or the picture must change (a blink, the end of a flash), so
// a waiting program uses no CPU. A program that works without waiting hands
// the browser its turn at most every 16 ms from its polls for a key, so the
// page stays responsive and shows what is drawn.
#pragma once

#include <memory>

#include "screen/presenter.h"

namespace zel {

std::unique_ptr<Presenter> MakeBrowserPresenter();

}  // namespace zel
