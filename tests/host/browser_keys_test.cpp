#include "host/browser/browser_keys.h"

#include <gtest/gtest.h>

#include "host/window/window_keys.h"

namespace zel {
namespace {

BrowserCommand AsBrowserCommand(WindowCommand command) {
  switch (command) {
    case WindowCommand::Key:
      return BrowserCommand::Key;
    case WindowCommand::EndProgram:
      return BrowserCommand::EndProgram;
    case WindowCommand::ToggleFullScreen:
      return BrowserCommand::ToggleFullScreen;
    case WindowCommand::None:
      break;
  }
  return BrowserCommand::None;
}

// The same presses give the same keys in the page as in the window.
TEST(BrowserKeys, NamedKeysAsTheWindowGivesThem) {
  struct Case {
    std::string_view domKey;
    BrowserModifiers modifiers;
    SDL_Keycode sdlKey;
    Uint16 sdlModifiers;
  };
  const BrowserModifiers none, ctrl{true, false, false}, alt{false, true, false};
  const Case cases[] = {
      {"Enter", none, SDLK_RETURN, 0},
      {"Escape", none, SDLK_ESCAPE, 0},
      {"Backspace", none, SDLK_BACKSPACE, 0},
      {"Backspace", ctrl, SDLK_BACKSPACE, KMOD_LCTRL},
      {"Tab", none, SDLK_TAB, 0},
      {"F1", none, SDLK_F1, 0},
      {"F5", none, SDLK_F5, 0},
      {"F10", none, SDLK_F10, 0},
      {"Home", none, SDLK_HOME, 0},
      {"ArrowUp", none, SDLK_UP, 0},
      {"PageUp", none, SDLK_PAGEUP, 0},
      {"ArrowLeft", none, SDLK_LEFT, 0},
      {"ArrowRight", none, SDLK_RIGHT, 0},
      {"End", none, SDLK_END, 0},
      {"ArrowDown", none, SDLK_DOWN, 0},
      {"PageDown", none, SDLK_PAGEDOWN, 0},
      {"Insert", none, SDLK_INSERT, 0},
      {"Delete", none, SDLK_DELETE, 0},
      {"F12", none, SDLK_F12, 0},
      {"F11", none, SDLK_F11, 0},
      {"Enter", alt, SDLK_RETURN, KMOD_LALT},
      {"c", ctrl, SDLK_c, KMOD_LCTRL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.domKey));
    const BrowserKeyPress browser = TranslateBrowserKey(c.domKey, c.modifiers);
    const KeyPress window = TranslateKeyPress(c.sdlKey, c.sdlModifiers);
    EXPECT_EQ(browser.command, AsBrowserCommand(window.command));
    EXPECT_EQ(browser.key, window.key);
  }
}

TEST(BrowserKeys, CharactersAsTheWindowTypesThem) {
  // Letters of both layouts, a CP437 letter, a character whose CP437 byte
  // is a control code (the arrow at byte 27 must not act as Esc), one that
  // CP437 lacks, and a character outside the basic plane.
  for (std::string_view text : {"a", "Q", " ", "7", "{", "é", "д", "Д", "ё", "←", "€", "😀"}) {
    SCOPED_TRACE(std::string(text));
    const BrowserKeyPress press = TranslateBrowserKey(text, {});
    const std::vector<Key> typed = KeysForText(text);
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(press.command, BrowserCommand::Key);
    EXPECT_EQ(press.key, typed[0]);
  }
}

TEST(BrowserKeys, ShortcutsAndNamesWithoutAKeyAreLeftAlone) {
  struct Case {
    std::string_view domKey;
    BrowserModifiers modifiers;
    BrowserCommand command;
    Key key;
  };
  const Case cases[] = {
      // The browser's own: closing or opening a tab, reloading.
      {"w", {true, false, false}, BrowserCommand::None, {}},
      {"t", {true, false, false}, BrowserCommand::None, {}},
      {"r", {false, false, true}, BrowserCommand::None, {}},
      {"C", {true, false, false}, BrowserCommand::EndProgram, {}},
      // AltGr reports Ctrl and Alt together and still types.
      {"@", {true, true, false}, BrowserCommand::Key, CharKey('@')},
      {"a", {false, true, false}, BrowserCommand::Key, CharKey('a')},
      {"Dead", {}, BrowserCommand::None, {}},
      {"Shift", {}, BrowserCommand::None, {}},
      {"Unidentified", {}, BrowserCommand::None, {}},
      {"", {}, BrowserCommand::None, {}},
      {"\x7f", {}, BrowserCommand::None, {}},
      {"\xd0", {}, BrowserCommand::None, {}},
      {"\xed\xa0\x80", {}, BrowserCommand::None, {}},  // a lone surrogate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.domKey));
    const BrowserKeyPress press = TranslateBrowserKey(c.domKey, c.modifiers);
    EXPECT_EQ(press.command, c.command);
    EXPECT_EQ(press.key, c.key);
  }
}

}  // namespace
}  // namespace zel
