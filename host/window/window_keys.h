// Keys from the window's events, as the programs read them. Characters come
// from the text the window system composed (so Shift, dead keys, compose and
// a Russian layout all work); every other key comes from the key press.
#pragma once

#include <SDL.h>

#include <string_view>
#include <vector>

#include "screen/keys.h"

namespace zel {

// What a key press that is not a character asks of the window.
enum class WindowCommand { None, Key, EndProgram, ToggleFullScreen };

struct KeyPress {
  WindowCommand command = WindowCommand::None;
  Key key;
};

// Enter, Esc, Backspace (Ctrl+Backspace 127), Tab, F1-F10 and the cursor
// keys (also on the keypad with Num Lock off) become keys; Ctrl+C ends the
// program as it does in a terminal; F11 and Alt+Enter switch between a
// window and the full screen. Anything else is None: characters arrive as
// text instead.
KeyPress TranslateKeyPress(SDL_Keycode key, Uint16 modifiers);

// The keys for a piece of typed text (UTF-8): a character with a CP437 byte
// as that byte, any other as a UnicodeKey. Characters whose CP437 byte is a
// control code (such as the arrow ← at byte 27) also arrive as UnicodeKeys,
// so typing one can never act as Esc or Enter. Malformed bytes are dropped.
std::vector<Key> KeysForText(std::string_view utf8);

}  // namespace zel
