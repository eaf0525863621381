#include "host/window/window_keys.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(WindowKeys, KeyPressesThatAreNotCharacters) {
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    WindowCommand command;
    Key expected;
  };
  // Modifiers matter for some keys: Ctrl changes Backspace while Shift does not, Alt turns Return
  // into the full-screen switch, and Num Lock leaves keypad Enter alone.
  const Case cases[] = {
      {SDLK_RETURN, 0, WindowCommand::Key, CharKey(kEnter)},
      {SDLK_KP_ENTER, KMOD_NUM, WindowCommand::Key, CharKey(kEnter)},
      {SDLK_ESCAPE, 0, WindowCommand::Key, CharKey(kEsc)},
      {SDLK_BACKSPACE, 0, WindowCommand::Key, CharKey(kBackspace)},
      {SDLK_BACKSPACE, KMOD_LSHIFT, WindowCommand::Key, CharKey(kBackspace)},
      {SDLK_BACKSPACE, KMOD_RCTRL, WindowCommand::Key, CharKey(kCtrlBackspace)},
      {SDLK_TAB, 0, WindowCommand::Key, CharKey(kTab)},
      {SDLK_F1, 0, WindowCommand::Key, ExtendedKey(59)},
      {SDLK_F10, 0, WindowCommand::Key, ExtendedKey(68)},
      {SDLK_HOME, 0, WindowCommand::Key, ExtendedKey(71)},
      {SDLK_UP, 0, WindowCommand::Key, ExtendedKey(72)},
      {SDLK_PAGEUP, 0, WindowCommand::Key, ExtendedKey(73)},
      {SDLK_LEFT, 0, WindowCommand::Key, ExtendedKey(75)},
      {SDLK_RIGHT, 0, WindowCommand::Key, ExtendedKey(77)},
      {SDLK_END, 0, WindowCommand::Key, ExtendedKey(79)},
      {SDLK_DOWN, 0, WindowCommand::Key, ExtendedKey(80)},
      {SDLK_PAGEDOWN, 0, WindowCommand::Key, ExtendedKey(81)},
      {SDLK_INSERT, 0, WindowCommand::Key, ExtendedKey(82)},
      {SDLK_DELETE, 0, WindowCommand::Key, ExtendedKey(83)},
      // The keypad: cursor keys without Num Lock, digits (as text) with it.
      {SDLK_KP_8, 0, WindowCommand::Key, ExtendedKey(72)},
      {SDLK_KP_PERIOD, 0, WindowCommand::Key, ExtendedKey(83)},
      {SDLK_KP_8, KMOD_NUM, WindowCommand::None, {}},
      // Characters arrive as text, not here.
      {SDLK_a, KMOD_LSHIFT, WindowCommand::None, {}},
      {SDLK_SPACE, 0, WindowCommand::None, {}},
      {SDLK_F12, 0, WindowCommand::None, {}},
      {SDLK_c, KMOD_LCTRL, WindowCommand::EndProgram, {}},
      {SDLK_F11, 0, WindowCommand::ToggleFullScreen, {}},
      {SDLK_RETURN, KMOD_LALT, WindowCommand::ToggleFullScreen, {}},
  };
  for (const Case& c : cases) {
    const KeyPress press = TranslateKeyPress(c.key, c.modifiers);
    SCOPED_TRACE(testing::Message() << "key code " << c.key);
    EXPECT_EQ(press.command, c.command);
    // For commands other than Key the table expects a default Key, so no stale key may be left in
    // the result.
    EXPECT_EQ(press.key, c.expected);
  }
}

TEST(WindowKeys, TypedTextBecomesCp437BytesOrUnicodeKeys) {
  struct Case {
    std::string_view text;
    std::vector<Key> expected;
  };
  // UTF-8 is decoded first, then looked up in CP437: C3 A9 is U+00E9, byte 130 there. Characters
  // without a usable byte stay Unicode keys, and four bytes can make one key. Malformed input is
  // dropped without losing what follows: in C3 followed by "(", the bracket survives. Control
  // characters give nothing, since those keys arrive as key presses.
  const Case cases[] = {
      {"aB'\"", {CharKey('a'), CharKey('B'), CharKey('\''), CharKey('"')}},
      {"\xC3\xA9\xC2\xAB", {CharKey(static_cast<char>(130)), CharKey(static_cast<char>(174))}},
      // A Russian layout: the console maps these to letter codes.
      {"\xD0\xB4\xD0\x94", {UnicodeKey(U'\u0434'), UnicodeKey(U'\u0414')}},
      // Arrow ← is CP437 byte 27 and house ⌂ byte 127: never Esc or Ctrl+Backspace.
      {"\xE2\x86\x90\xE2\x8C\x82", {UnicodeKey(U'\u2190'), UnicodeKey(U'\u2302')}},
      {"\xF0\x9F\x98\x80", {UnicodeKey(U'\U0001F600')}},
      // Malformed: a cut sequence, a lead byte without continuation, an
      // overlong form, a surrogate.
      {"a\xE2\x82", {CharKey('a')}},
      {"\xC3(", {CharKey('(')}},
      {"\xC0\xAF", {}},
      {"\xED\xA0\x80", {}},
      {"\r\t\x7F", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(KeysForText(c.text), c.expected);
  }
}

}  // namespace
}  // namespace zel
