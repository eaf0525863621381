// Helpers for the word-list flow tests: running a flow until it goes to a
// menu or its script ends, typing names and pairs, and list bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/support/session.h"
#include "trainer/wordlists/flows.h"
#include "wordfile/word_list.h"

namespace zel::test {

// Where the flow went, or nothing when the script ended at a wait (the
// screen then shows that wait).
template <typename Procedure>
std::optional<EntryPoint> RunFlow(Procedure procedure) {
  try {
    procedure();
  } catch (const Transfer& transfer) {
    return transfer.to;
  } catch (const ScriptEnded&) {
  }
  return std::nullopt;
}

inline std::optional<EntryPoint> RunFlow(TrainerSession& s, void (&flow)(Trainer&)) {
  return RunFlow([&] { flow(s.trainer); });
}

// A copy of the screen at every wait for a key: screens[k] is what the
// user saw after the first k keys of the script.
struct ScreensAtWaits {
  std::vector<Screen> screens;
  explicit ScreensAtWaits(HeadlessPresenter& p) {
    p.OnWait([this](const Screen& screen) { screens.push_back(screen); });
  }
};

// A name typed at a prompt and Enter.
inline void TypeName(HeadlessPresenter& p, std::string_view name) {
  p.Type(name);
  p.Press(CharKey(kEnter));
}

// One pair typed and confirmed; the Russian line is typed as phonetic keys.
inline void TypePair(HeadlessPresenter& p, std::string_view english, std::string_view russianKeys) {
  TypeName(p, english);
  TypeName(p, russianKeys);
  p.Press(CharKey(kEnter));
}

// The bytes of a list in the trainer's arrangement.
inline std::string ListBytes(const std::vector<WordEntry>& entries) {
  std::string bytes;
  for (const WordEntry& e : entries) bytes += e.english + "," + e.russian + ",";
  return bytes;
}

// A list of `count` entries "e1","a1", "e2","a2", ... (the Russian side
// typed with the same keys).
inline std::vector<WordEntry> NumberedEntries(int count, int first = 1) {
  std::vector<WordEntry> entries;
  for (int i = first; i < first + count; ++i) {
    entries.push_back({"e" + std::to_string(i), "a" + std::to_string(i)});
  }
  return entries;
}

// A flow run on one existing list: `fileName` holds `bytes`, and the name
// "list" is typed at the flow's prompt.
class ExistingListSession : public TrainerSession {
 public:
  ExistingListSession(const std::string& bytes, void (&flow)(Trainer&),
                      const std::string& fileName = "list.rus")
      : flow_(flow), fileName_(fileName) {
    dir.Write(fileName_, bytes);
    TypeName(presenter, "list");
  }
  std::optional<EntryPoint> Run() { return RunFlow(*this, flow_); }
  std::string List() { return dir.Read(fileName_); }

 private:
  void (&flow_)(Trainer&);
  std::string fileName_;
};

}  // namespace zel::test
