// Helpers for the testing-visit tests: a session with letters loaded and a
// fixed random seed, lists as bytes and as loaded state, screen text as
// UTF-8 (Russian letters as the Cyrillic letters they show), and a driver
// that answers questions as they come up.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/terminal/cell_view.h"
#include "letters/letter_codes.h"
#include "screen/cp437.h"
#include "tests/support/session.h"
#include "trainer/cyrillic/glyphs.h"
#include "trainer/testing/testing_state.h"

namespace zel::test {

// The letter codes that the phonetic keys `keys` type ("dom" is дом).
inline std::string Russian(std::string_view keys) {
  std::string codes;
  for (char k : keys) codes.push_back(static_cast<char>(k == ' ' ? ' ' : *CodeForPhoneticKey(k)));
  return codes;
}

// The phonetic keys that type the letter codes `codes`.
inline std::string PhoneticKeys(std::string_view codes) {
  std::string keys;
  for (char c : codes) {
    for (int k = 32; k < 127; ++k) {
      const char key = static_cast<char>(k);
      if (key == ' ' ? c == ' ' : CodeForPhoneticKey(key) == static_cast<LetterCode>(c)) {
        keys.push_back(key);
        break;
      }
    }
  }
  return keys;
}

inline std::string ListBytes(const std::vector<WordEntry>& entries) {
  std::string bytes;
  for (const WordEntry& e : entries) bytes += e.english + "," + e.russian + ",";
  return bytes;
}

// `count` entries: "word1" / Russian "slovo" + letters, all different.
inline std::vector<WordEntry> Entries(int count) {
  std::vector<WordEntry> entries;
  for (int i = 1; i <= count; ++i) {
    std::string keys;
    for (int n = i; n > 0; n /= 10) keys.insert(keys.begin(), static_cast<char>('a' + n % 10));
    entries.push_back({"word" + std::to_string(i), Russian("slovo" + keys)});
  }
  return entries;
}

// Cells from (row, from) to (row, to) as the terminal shows them.
inline std::string ViewText(const Screen& screen, int row, int from, int to) {
  const std::vector<ViewCell> view = CellView(screen);
  std::string text;
  for (int column = from; column <= to; ++column) AppendUtf8(text, ViewAt(view, row, column).ch);
  return text;
}

// The whole row as the terminal shows it, blanks at the end removed.
inline std::string ViewRow(const Screen& screen, int row) {
  std::string text = ViewText(screen, row, 1, kColumns);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// How the cell view shows Russian letter codes: glyph letters as Cyrillic,
// look-alikes as their Latin letters.
inline std::string ShownAs(std::string_view codes) {
  std::string text;
  for (char c : codes) {
    const auto b = static_cast<uint8_t>(c);
    AppendUtf8(text, IsGlyphCode(b) ? UnicodeForGlyphCode(b) : Cp437ToUnicode(b));
  }
  return text;
}

class TestingSession : public TrainerSession {
 public:
  explicit TestingSession(uint32_t seed = 7) {
    AddTemplate();
    LoadGlyphs(files, trainer.glyphs);
    state().fixedSeed = seed;
    state().generator.seed(seed);
  }
  TestingState& state() { return *trainer.testing; }

  // The list as a loaded test leaves it: nothing asked yet.
  void Load(const std::vector<WordEntry>& entries) {
    TestingState& s = state();
    s.list.entries = entries;
    s.remainingRtoE = s.remainingEtoR = s.EntryCount();
    s.markRtoE.fill(Mark::NotAsked);
    s.markEtoR.fill(Mark::NotAsked);
  }

  // A copy of the screen at every wait for a key.
  std::vector<Screen> screens;
  void KeepScreens() {
    presenter.OnWait([this](const Screen& screen) { screens.push_back(screen); });
  }
};

// Answers questions while the cycle runs: at each wait that finds no key
// left in the script, it answers a question on the screen (right, unless
// `answerWrong` says otherwise for its prompt), presses Enter at the
// messages that offer more questions, and otherwise lets the script end.
struct QuizDriver {
  TestingSession& session;
  std::function<bool(const std::string& prompt)> answerWrong = [](const std::string&) { return false; };
  // Pressed at the all-done message; nothing ends the script there.
  std::optional<Key> atAllDone;
  std::vector<std::string> asked;  // the prompts in order
  std::vector<Screen> feedback;    // the screen at every end-of-turn message

  explicit QuizDriver(TestingSession& s) : session(s) {
    session.presenter.OnWait([this](const Screen& screen) { OnWait(screen); });
  }

  void OnWait(const Screen& screen) {
    HeadlessPresenter& p = session.presenter;
    if (p.KeysLeft() > 0) return;
    const TestingState& s = session.state();
    const std::string row22 = Row(screen, 22);
    const std::string row24 = Row(screen, 24);
    if (Row(screen, 13).find("Type your answer:") != std::string::npos) {
      asked.push_back(s.promptText);
      const bool wrong = answerWrong(s.promptText);
      const std::string answer = wrong ? "zzz" : s.rightAnswer;
      p.Type(s.direction == Direction::EnglishToRussian ? PhoneticKeys(answer) : answer);
      p.Press(CharKey(kEnter));
    } else if (row22.find("Which one do you choose?") != std::string::npos) {
      asked.push_back(s.promptText);
      const bool wrong = answerWrong(s.promptText);
      p.Press(CharKey(static_cast<char>('0' + (wrong ? s.rightSlot % 4 + 1 : s.rightSlot))));
    } else if (row24.find("for more vocabulary") != std::string::npos ||
               row24.find("Press <Enter> to change") != std::string::npos) {
      feedback.push_back(screen);
      p.Press(CharKey(kEnter));
    } else if (Row(screen, 23).find("You have been quizzed") != std::string::npos) {
      feedback.push_back(screen);
      if (atAllDone) p.Press(*atAllDone);
    }
  }
};

}  // namespace zel::test
