// Key polling with throttled drawing, and the common "wait for one of these
// keys" loop.
#include "screen/console.h"

namespace zel {

Key Console::PollKey() {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastShown_ >= std::chrono::milliseconds(16)) {
    presenter_.Show(screen);
    lastShown_ = now;
  }
  return Translate(presenter_.TakeKey());
}

Key Console::WaitKey() {
  for (;;) {
    const Key key = Translate(presenter_.WaitKey(screen));
    if (!key.empty()) return key;
  }
}

Key Console::Translate(const Key& key) const {
  if (keyFilter_ && !key.empty() && keyFilter_(key)) return {};
  if (!IsUnicodeKey(key)) return key;
  return unicodeKeys_ ? unicodeKeys_(UnicodeOf(key)) : Key{};
}

char Console::WaitForOneOf(std::string_view keys) {
  for (;;) {
    const Key key = WaitKey();
    if (key.size() == 1 && keys.find(key[0]) != std::string_view::npos) return key[0];
  }
}

}  // namespace zel
