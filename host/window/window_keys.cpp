// Window key events to program keys.
#include "host/window_keys.h"

#include "screen/cp437.h"

namespace zel {
namespace {

Key NavigationKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_HOME: return ExtendedKey(kScanHome);
    case SDLK_UP: return ExtendedKey(kScanUp);
    case SDLK_PAGEUP: return ExtendedKey(kScanPageUp);
    case SDLK_LEFT: return ExtendedKey(kScanLeft);
    case SDLK_RIGHT: return ExtendedKey(kScanRight);
    case SDLK_END: return ExtendedKey(kScanEnd);
    case SDLK_DOWN: return ExtendedKey(kScanDown);
    case SDLK_PAGEDOWN: return ExtendedKey(kScanPageDown);
    case SDLK_INSERT: return ExtendedKey(kScanInsert);
    case SDLK_DELETE: return ExtendedKey(kScanDelete);
    default: return {};
  }
}

// The keypad's digits without Num Lock are the cursor keys printed on them.
SDL_Keycode KeypadNavigation(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_7: return SDLK_HOME;
    case SDLK_KP_8: return SDLK_UP;
    case SDLK_KP_9: return SDLK_PAGEUP;
    case SDLK_KP_4: return SDLK_LEFT;
    case SDLK_KP_6: return SDLK_RIGHT;
    case SDLK_KP_1: return SDLK_END;
    case SDLK_KP_2: return SDLK_DOWN;
    case SDLK_KP_3: return SDLK_PAGEDOWN;
    case SDLK_KP_0: return SDLK_INSERT;
    case SDLK_KP_PERIOD: return SDLK_DELETE;
    default: return SDLK_UNKNOWN;
  }
}

KeyPress Deliver(Key key) { return {WindowCommand::Key, std::move(key)}; }

// One code point from the front of `text`, or -1 for a malformed sequence
// (one byte is then skipped).
long DecodeUtf8(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + static_cast<size_t>(length) > text.size()) {
    ++at;
    return -1;
  }
  long c = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(at + static_cast<size_t>(i));
    if ((next >> 6) != 0x2) {
      ++at;
      return -1;
    }
    c = (c << 6) | (next & 0x3F);
  }
  static constexpr long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  at += static_cast<size_t>(length);
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  return c;
}

}  // namespace

KeyPress TranslateKeyPress(SDL_Keycode key, Uint16 modifiers) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
    return {WindowCommand::ToggleFullScreen, {}};
  }
  if (ctrl && key == SDLK_c) return {WindowCommand::EndProgram, {}};
  if (key >= SDLK_F1 && key <= SDLK_F10) {
    return Deliver(ExtendedKey(static_cast<unsigned char>(kScanF1 + (key - SDLK_F1))));
  }
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Deliver(CharKey(kEnter));
    case SDLK_ESCAPE: return Deliver(CharKey(kEsc));
    case SDLK_BACKSPACE: return Deliver(CharKey(ctrl ? kCtrlBackspace : kBackspace));
    case SDLK_TAB: return Deliver(CharKey(kTab));
    default: break;
  }
  if ((modifiers & KMOD_NUM) == 0) {
    if (const SDL_Keycode moved = KeypadNavigation(key); moved != SDLK_UNKNOWN) key = moved;
  }
  if (Key navigation = NavigationKey(key); !navigation.empty()) return Deliver(std::move(navigation));
  return {};
}

std::vector<Key> KeysForText(std::string_view utf8) {
  std::vector<Key> keys;
  size_t at = 0;
  while (at < utf8.size()) {
    const long c = DecodeUtf8(utf8, at);
    if (c < 0) continue;
    const int byte = UnicodeToCp437(static_cast<char32_t>(c));
    if (byte >= 32 && byte != 127) {
      keys.push_back(CharKey(static_cast<char>(byte)));
    } else if (c >= 32 && c != 127) {
      keys.push_back(UnicodeKey(static_cast<char32_t>(c)));
    }
  }
  return keys;
}

}  // namespace zel
