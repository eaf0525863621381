// Keydown events of the page to program keys.
#include "host/browser/browser_keys.h"

#include <array>
#include <string>
#include <utility>

#include "screen/cp437.h"

namespace zel {
namespace {

// The one character that `text` (UTF-8, as the page passes event keys)
// holds, or -1 when it holds none, several, or a malformed sequence. Key
// names such as "Enter" or "Dead" are several characters.
long SingleCharacter(std::string_view text) {
  if (text.empty()) return -1;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  const size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
  if (length == 0 || text.size() != length) return -1;
  long c = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) >> 6) != 0x2) return -1;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  static constexpr std::array<long, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  return c;
}

Key NamedKey(std::string_view name, bool ctrl) {
  static const std::pair<std::string_view, unsigned char> kScanCodes[] = {
      {"Home", kScanHome},      {"ArrowUp", kScanUp},        {"PageUp", kScanPageUp},
      {"ArrowLeft", kScanLeft}, {"ArrowRight", kScanRight},  {"End", kScanEnd},
      {"ArrowDown", kScanDown}, {"PageDown", kScanPageDown}, {"Insert", kScanInsert},
      {"Delete", kScanDelete},
  };
  if (name == "Enter") return CharKey(kEnter);
  if (name == "Escape") return CharKey(kEsc);
  if (name == "Backspace") return CharKey(ctrl ? kCtrlBackspace : kBackspace);
  if (name == "Tab") return CharKey(kTab);
  for (int n = 1; n <= 10; ++n) {
    if (name == "F" + std::to_string(n))
      return ExtendedKey(static_cast<unsigned char>(kScanF1 + n - 1));
  }
  for (const auto& [keyName, scan] : kScanCodes) {
    if (name == keyName) return ExtendedKey(scan);
  }
  return {};
}

BrowserKeyPress Deliver(Key key) { return {BrowserCommand::Key, std::move(key)}; }

}  // namespace

BrowserKeyPress TranslateBrowserKey(std::string_view key, BrowserModifiers modifiers) {
  if (key == "F11" || (modifiers.alt && key == "Enter"))
    return {BrowserCommand::ToggleFullScreen, {}};
  const long c = SingleCharacter(key);
  const bool shortcut = modifiers.meta || (modifiers.ctrl && !modifiers.alt);
  if (c >= 0) {
    if (modifiers.ctrl && !modifiers.alt && (c == 'c' || c == 'C'))
      return {BrowserCommand::EndProgram, {}};
    if (shortcut) return {};
    const int byte = UnicodeToCp437(static_cast<char32_t>(c));
    if (byte >= 32 && byte != 127) return Deliver(CharKey(static_cast<char>(byte)));
    if (c >= 32 && c != 127) return Deliver(UnicodeKey(static_cast<char32_t>(c)));
    return {};
  }
  if (Key named = NamedKey(key, modifiers.ctrl); !named.empty()) return Deliver(std::move(named));
  return {};
}

}  // namespace zel
