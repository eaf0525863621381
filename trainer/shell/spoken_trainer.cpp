#include "trainer/shell/spoken_trainer.h"

namespace zel {

namespace {
constexpr unsigned char kScanF2 = kScanF1 + 1;
}  // namespace

void AttachSpeaker(Trainer& t, speech::Speaker& speaker) {
  t.russianShown = [&speaker](std::string_view listName, const WordEntry& pair) {
    speaker.Say({std::string(listName), pair.english, pair.russian});
  };
  // Placed glyphs are Russian on the screen; where there is none, F2 is
  // taken and does nothing.
  t.console.SetKeyFilter([&speaker, &screen = t.screen](const Key& key) {
    if (!IsExtended(key, kScanF2)) return false;
    if (!screen.GlyphMarks().empty()) speaker.Repeat();
    return true;
  });
}

void DetachSpeaker(Trainer& t) {
  t.russianShown = nullptr;
  t.console.SetKeyFilter(nullptr);
}

}  // namespace zel
