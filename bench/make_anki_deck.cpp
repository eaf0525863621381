// Writes an Anki package of N notes for the zellist benchmark:
//   make_anki_deck OUT.apkg SCRATCH_DIR N anki2|anki21|anki21b
// Notes of the "Basic" note type, an English front and a Russian back, with
// a little HTML as Anki keeps it.
#include <cstdlib>
#include <iostream>
#include <string>

#include "tests/zellist/anki_fixture.h"

int main(int argc, char** argv) {
  using namespace zel::zellist::fixture;
  if (argc != 5) {
    std::cerr << "usage: make_anki_deck OUT.apkg SCRATCH_DIR N anki2|anki21|anki21b\n";
    return 2;
  }
  static const char* const kRussian[] = {"стол", "са́хар", "дом", "чита́ть", "большо́й",
                                         "щу́ка", "ёлка", "язы́к", "объясня́ть", "хорошо́"};
  const int count = std::atoi(argv[3]);
  FixtureDeck deck{{{1, "Basic", {"Front", "Back"}}}, {}};
  for (int i = 0; i < count; ++i) {
    deck.notes.push_back({1, {"<b>word</b> number " + std::to_string(i),
                              std::string(kRussian[i % 10]) + "&nbsp;" + kRussian[(i / 10) % 10]}});
  }
  const std::string form = argv[4];
  WriteAnkiPackage(argv[1], argv[2], deck,
                   form == "anki21b" ? PackageForm::Anki21b
                   : form == "anki21" ? PackageForm::Anki21
                                      : PackageForm::Anki2);
  return 0;
}
