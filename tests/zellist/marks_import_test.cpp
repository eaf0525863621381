// Stress marks through an import never go without a word: decomposed
// letters, look-alikes, the sign notations and the typography's changes
// keep every mark on its vowel, and what is not kept is counted in the
// report, for any text.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "tests/support/session.h"
#include "tests/zellist/anki_fixture.h"
#include "tests/zellist/run_zellist.h"

namespace zel::zellist {
namespace {

using test::TempDir;

// "зa" with a Latin a, and the same decomposed forms Unicode's NFD gives.
constexpr const char* kBreve = "\xCC\x86";      // U+0306
constexpr const char* kDiaeresis = "\xCC\x88";  // U+0308

std::string Decomposed(std::string text) {
  for (auto [composed, decomposed] :
       {std::pair<std::string, std::string>{"й", std::string("и") + kBreve},
        {"Й", std::string("И") + kBreve},
        {"ё", std::string("е") + kDiaeresis},
        {"Ё", std::string("Е") + kDiaeresis}}) {
    for (size_t at = text.find(composed); at != std::string::npos; at = text.find(composed, at)) {
      text.replace(at, composed.size(), decomposed);
    }
  }
  return text;
}

// The counts of the report's "changed:" line by what they name.
std::map<std::string, int> ChangeCountsIn(const std::string& out) {
  std::map<std::string, int> counts;
  const size_t at = out.find("zellist: changed: ");
  if (at == std::string::npos) return counts;
  std::string line = out.substr(at + 18, out.find('\n', at) - at - 18);
  for (size_t start = 0; start < line.size();) {
    const size_t end = std::min(line.find(", ", start), line.size());
    const std::string part = line.substr(start, end - start);
    const size_t blank = part.find(' ');
    const std::string what = part.substr(blank + 1);
    // "1 stress mark removed" and "2 stress marks removed" count as one kind.
    std::string kind = what.substr(0, what.rfind(' '));
    static const std::map<std::string, std::string> kSingular = {
        {"stress marks", "stress mark"},
        {"numero signs", "numero sign"},
        {"dashes", "dash"},
        {"ellipses", "ellipsis"},
        {"non-breaking spaces", "non-breaking space"}};
    if (const auto found = kSingular.find(kind); found != kSingular.end()) kind = found->second;
    counts[kind] += std::stoi(part.substr(0, blank));
    start = end + 2;
  }
  return counts;
}

TEST(MarksImport, EveryMarkReachesItsVowel) {
  struct Case {
    std::vector<std::string> options;
    std::string russian;  // as imported
    std::string marked;   // as exported
  } cases[] = {
      // Decomposed text is read as composed before its marks are.
      {{}, Decomposed("до́брый ве́чер"), "до́брый ве́чер"},
      {{}, Decomposed("Йо́гурт и ёлка́ Ёжи́к"), "Йо́гурт и ёлка́ Ёжи́к"},
      {{}, Decomposed("трёхэта́жный"), "трёхэта́жный"},
      // A Latin look-alike is its Cyrillic letter, marks and all.
      {{"--latin-lookalikes"}, "зaмо́к", "замо́к"},
      {{"--latin-lookalikes"}, "зa\xCC\x81мок", "за́мок"},
      {{"--latin-lookalikes"}, "мoлокo\xCC\x81", "молоко́"},
      // Apostrophes after a stressed capital and two in one word.
      {{"--apostrophe-stress"}, "Э'то моя' кни'га", "Э́то моя́ кни́га"},
      {{"--apostrophe-stress"}, "Я'блоко", "Я́блоко"},
      {{"--apostrophe-stress"}, "тре'хэта'жный", "тре́хэта́жный"},
      {{"--apostrophe-stress"}, "О'Коннор", "О'Коннор"},
      // A change that adds vowels comes before the marks are counted.
      {{}, "№ 5 до́ма", "номер 5 до́ма"},
      {{}, "до́м — ко́т…", "до́м - ко́т..."},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::vector<std::string> args = {"import", "-f"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"-", dir.File("w.rus")});
    const Outcome run = Zellist(args, "word\t" + c.russian + "\n");
    ASSERT_EQ(run.status, 0) << c.russian << ": " << run.err;
    EXPECT_EQ(ChangeCountsIn(run.out).count("stress mark"), 0u) << c.russian << ": " << run.out;
    EXPECT_EQ(Zellist({"export", dir.File("w.rus")}).out, "word\t" + c.marked + "\n") << c.russian;
  }
}

TEST(MarksImport, ADecomposedAnkiDeckKeepsItsMarks) {
  TempDir dir;
  fixture::FixtureDeck deck;
  deck.noteTypes = {{1, "Basic", {"Front", "Back"}}};
  deck.notes = {{1, {"good evening", Decomposed("до́брый ве́чер")}},
                {1, {"tree", Decomposed("<b>ёлка́</b>")}}};
  fixture::WriteAnkiPackage(dir.File("deck.apkg"), dir.path(), deck, fixture::PackageForm::Anki21);
  const Outcome run = Zellist({"import", dir.File("deck.apkg"), dir.File("d.rus")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("stress marks of 2 pairs kept"), std::string::npos) << run.out;
  EXPECT_EQ(Zellist({"export", dir.File("d.rus")}).out, "good evening\tдо́брый ве́чер\ntree\tёлка́\n");
}

int Occurrences(const std::string& text, const std::string& piece) {
  int count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

int Vowels(const std::string& text) {
  int count = 0;
  for (const char* vowel :
       {"а", "е", "ё", "и", "о", "у", "ы", "э", "ю", "я", "А", "Е", "Ё", "И", "О", "У", "Э", "Я"}) {
    count += Occurrences(text, vowel);
  }
  return count;
}

TEST(MarksImport, TheReportCountsEveryDifferenceOfRandomText) {
  // Pieces of Russian as decks hold it: letters, marks of every notation
  // in any place, decomposed letters, look-alikes and typography.
  const std::vector<std::string> pieces = {"д",
                                           "м",
                                           "т",
                                           "й",
                                           "а",
                                           "о",
                                           "е",
                                           "у",
                                           "я",
                                           "ё",
                                           "И",
                                           "Э",
                                           "\xCC\x81",
                                           "\xCC\x81",
                                           "\xCC\x80",
                                           "ѐ",
                                           std::string("и") + kBreve,
                                           std::string("е") + kDiaeresis,
                                           "a",
                                           "o",
                                           "c",
                                           "'",
                                           "+",
                                           "№",
                                           "—",
                                           "…",
                                           " ",
                                           "\xC2\xA0"};
  std::mt19937 random(31);
  TempDir dir;
  int checked = 0;
  for (int sample = 0; sample < 400; ++sample) {
    std::string russian;
    const int length = 1 + static_cast<int>(random() % 10);
    for (int i = 0; i < length; ++i) russian += pieces[random() % pieces.size()];
    const Outcome run = Zellist({"import", "-f", "--latin-lookalikes", "--apostrophe-stress",
                                 "--plus-stress", "-", dir.File("r.rus")},
                                "w\t" + russian + "\n");
    if (run.status != 0) continue;  // empty or too long: nothing written to compare
    ++checked;
    const std::string written = Zellist({"export", dir.File("r.rus")}).out;
    std::map<std::string, int> counts = ChangeCountsIn(run.out);
    const std::string in = "w\t" + russian + "\n";
    SCOPED_TRACE(russian + " -> " + written + " / " + run.out);
    // Every mark of any notation is in the list, or still a sign, or counted.
    EXPECT_EQ(Occurrences(in, "\xCC\x81") + Occurrences(in, "\xCC\x80") + Occurrences(in, "ѐ") +
                  Occurrences(in, "'") + Occurrences(in, "+"),
              Occurrences(written, "\xCC\x81") + Occurrences(written, "'") +
                  Occurrences(written, "+") + counts["stress mark"]);
    EXPECT_EQ(Occurrences(in, "№"), counts["numero sign"]);
    EXPECT_EQ(Occurrences(in, "—"), counts["dash"]);
    EXPECT_EQ(Occurrences(in, "…"), counts["ellipsis"]);
    EXPECT_EQ(Occurrences(in, "\xC2\xA0"), counts["non-breaking space"]);
    // No vowel is lost or made: "№" brings two, a decomposed й is none.
    EXPECT_EQ(Vowels(in) + Occurrences(in, "ѐ") + Occurrences(in, "a") + Occurrences(in, "o") +
                  2 * Occurrences(in, "№") - Occurrences(in, std::string("и") + kBreve),
              Vowels(written));
  }
  EXPECT_GT(checked, 200);
}

}  // namespace
}  // namespace zel::zellist
