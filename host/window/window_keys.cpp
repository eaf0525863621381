// Window key events to program keys.
#include "host/window/window_keys.h"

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
    char32_t c;
    if (!NextUtf8Character(utf8, at, c)) {
      ++at;  // a malformed sequence: its first byte is passed over
      continue;
    }
    const int byte = UnicodeToCp437(c);
    if (byte >= 32 && byte != 127) {
      keys.push_back(CharKey(static_cast<char>(byte)));
    } else if (c >= 32 && c != 127) {
      keys.push_back(UnicodeKey(c));
    }
  }
  return keys;
}

}  // namespace zel
