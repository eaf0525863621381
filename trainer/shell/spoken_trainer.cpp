#include "trainer/shell/spoken_trainer.h"

namespace zel {

namespace {
constexpr unsigned char kScanF2 = kScanF1 + 1;
}  // namespace

std::vector<speech::SpokenPair> SpokenOnScreen(const Trainer& t) {
  std::vector<speech::SpokenPair> pairs;
  for (const ShownRussian& shown : RussianOnScreen(t)) {
    pairs.push_back({shown.listName, shown.pair.english, shown.pair.russian});
  }
  return pairs;
}

void AttachSpeaker(Trainer& t, speech::Voice& speaker) {
  t.russianShown = [&speaker](std::string_view listName, const WordEntry& pair) {
    speaker.Say({std::string(listName), pair.english, pair.russian});
  };
  // F2 says the Russian the screen shows; where there is none, it is taken
  // and does nothing.
  t.console.SetKeyFilter([&speaker, &t](const Key& key) {
    if (!IsExtended(key, kScanF2)) return false;
    speaker.Say(SpokenOnScreen(t));
    return true;
  });
}

void DetachSpeaker(Trainer& t) {
  t.russianShown = nullptr;
  t.console.SetKeyFilter(nullptr);
}

}  // namespace zel
