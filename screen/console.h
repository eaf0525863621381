// The screen model together with the presenter that shows it: the one object
// through which a program draws, reads keys and beeps.
#pragma once

#include <chrono>
#include <functional>

#include "screen/presenter.h"
#include "screen/screen.h"

namespace zel {

class Console {
 public:
  explicit Console(Presenter& presenter) : presenter_(presenter) {}

  Screen screen;

  // Returns at once: a waiting key, or an empty key. The screen is shown at
  // most about 60 times a second from here, so loops that poll while they
  // work are not slowed by drawing.
  Key PollKey();
  // Shows the screen and waits for a key.
  Key WaitKey();
  // Waits until one of the given single-byte keys arrives, ignoring others.
  char WaitForOneOf(std::string_view keys);
  void Beep() { presenter_.Beep(); }
  // Ends the program when it has been asked to end; takes no key.
  void EndIfAsked() { presenter_.EndIfAsked(); }
  void Show() { presenter_.Show(screen); }
  Presenter& presenter() { return presenter_; }
  // How characters without a CP437 byte (UnicodeKey) are taken: mapped to
  // another key, or (no mapping, or an empty result) dropped. A mapping is
  // set while a Russian field takes keys, which the presenter is told.
  void SetUnicodeKeys(std::function<Key(char32_t)> mapping) {
    unicodeKeys_ = std::move(mapping);
    presenter_.TypingRussian(static_cast<bool>(unicodeKeys_));
  }
  // Keys a feature beside the screens answers itself (--speak's F2): a key
  // for which the filter returns true is taken there and never delivered.
  void SetKeyFilter(std::function<bool(const Key&)> filter) { keyFilter_ = std::move(filter); }

 private:
  Presenter& presenter_;
  Key Translate(const Key& key) const;

  std::chrono::steady_clock::time_point lastShown_{};
  std::function<Key(char32_t)> unicodeKeys_;
  std::function<bool(const Key&)> keyFilter_;
};

}  // namespace zel
