// Keys from the page's keydown events, as the programs read them. The page
// hands over each event's `key` value (a name such as "Enter", "F1" or
// "ArrowUp", or the character that the keyboard layout typed, so Shift, dead
// keys and a Russian layout all work) with its modifiers. The mapping is the
// window's: both presenters deliver the same keys for the same presses.
#pragma once

#include <string_view>

#include "screen/keys.h"

namespace zel {

// What a key press asks of the page.
enum class BrowserCommand { None, Key, EndProgram, ToggleFullScreen };

struct BrowserKeyPress {
  BrowserCommand command = BrowserCommand::None;
  Key key;
};

struct BrowserModifiers {
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

// Enter, Esc, Backspace (Ctrl+Backspace 127), Tab, F1-F10 and the cursor
// keys become keys (the keypad without Num Lock already arrives as cursor
// keys); Ctrl+C ends the program; F11 and Alt+Enter switch the full screen.
// A character becomes its CP437 byte, or a UnicodeKey when CP437 has none
// (or only a control code for it). A character typed with Ctrl or the
// system key is a shortcut of the browser, not typing; AltGr (Ctrl and Alt
// together) still types. Anything else is None.
BrowserKeyPress TranslateBrowserKey(std::string_view key, BrowserModifiers modifiers);

}  // namespace zel
