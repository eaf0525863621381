// What changes on a drawn picture of the screen by itself: the text
// cursor's blink (on for half a second's first half, restarted by every
// key) and the flash of a beep. The window and the web page share it.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>

#include "screen/screen.h"

namespace zel {

class PictureChanges {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr std::chrono::milliseconds kBlinkHalfPeriod{250};
  static constexpr std::chrono::milliseconds kFlashLength{120};

  // The cursor shows at once after a key, as it does while typing on a PC.
  void KeyTaken() { blinkStart_ = Clock::now(); }
  void Flash() { flashUntil_ = Clock::now() + kFlashLength; }

  static bool CursorBlinks(const Screen& screen) {
    return screen.Mode() == TextMode && screen.CursorVisible();
  }
  bool CursorOn(const Screen& screen, Clock::time_point now) const {
    return CursorBlinks(screen) && ((now - blinkStart_) / kBlinkHalfPeriod) % 2 == 0;
  }
  bool Flashing(Clock::time_point now) const { return flashUntil_ > now; }

  // How long until the picture next changes by itself; nothing when it
  // never does.
  std::optional<Clock::duration> UntilNextChange(const Screen& screen,
                                                 Clock::time_point now) const {
    std::optional<Clock::duration> left;
    if (CursorBlinks(screen)) left = kBlinkHalfPeriod - (now - blinkStart_) % kBlinkHalfPeriod;
    if (Flashing(now)) {
      const Clock::duration flash = flashUntil_ - now;
      left = left ? std::min(*left, flash) : flash;
    }
    return left;
  }

 private:
  Clock::time_point blinkStart_ = Clock::now();
  Clock::time_point flashUntil_{};
};

}  // namespace zel
