// --show-stress on the list screens: the acutes of the list's marks file
// above the marked vowels on a page of the list and on the entry being
// edited; the marks file read afresh when it is replaced or goes.
#include <gtest/gtest.h>

#include "stress/stress_marks.h"
#include "tests/wordlists/list_flows.h"
#include "wordfile/shown_marks.h"

namespace zel {
namespace {

std::string Codes(std::string_view utf8, stress::StressPositions* marks = nullptr) {
  std::string codes;
  stress::StressPositions read;
  EXPECT_TRUE(stress::ReadMarkedRussian(utf8, codes, read));
  if (marks) *marks = read;
  return codes;
}

// The list's marks file with the marks of `marked` (English, marked Russian).
std::string MarksFile(const std::vector<std::pair<std::string, std::string>>& marked) {
  stress::StressFileText text;
  for (const auto& [english, russian] : marked) {
    stress::StressPositions marks;
    const std::string codes = Codes(russian, &marks);
    text.Add(english, codes, marks);
  }
  return text.Text();
}

std::vector<std::pair<int, int>> Acutes(const Screen& screen) {
  std::vector<std::pair<int, int>> cells;
  for (const GlyphMark& mark : screen.GlyphMarks()) {
    if (mark.letter == stress::kCombiningAcute) cells.push_back({mark.Row(), mark.Column()});
  }
  std::sort(cells.begin(), cells.end());
  return cells;
}

const std::vector<WordEntry> kPairs = {
    {"castle", Codes("замок")}, {"lock", Codes("замок")}, {"cat", Codes("кот")}};

TEST(ShownStress, APageOfTheListShowsEachPairsMarks) {
  test::ExistingListSession s(test::ListBytes(kPairs), ViewList);
  s.AddTemplate();
  LoadGlyphs(s.files, s.trainer.glyphs);
  s.dir.Write("list.str", MarksFile({{"castle", "за́мок"}, {"lock", "замо́к"}}));
  stress::ShownMarks marks(s.dir.path());
  s.trainer.stressShown = [&](std::string_view list, const WordEntry& pair) {
    return marks.Of(list, pair.english, pair.russian);
  };
  test::ScreensAtWaits seen(s.presenter);
  s.Run();
  ASSERT_FALSE(seen.screens.empty());
  // Russian from column 44 on the rows of the entries, the first on row 5.
  EXPECT_EQ(Acutes(seen.screens.back()), (std::vector<std::pair<int, int>>{{5, 45}, {6, 47}}));
}

TEST(ShownStress, TheEntryBeingEditedShowsItsMarks) {
  test::ExistingListSession s(test::ListBytes(kPairs), EditList);
  s.AddTemplate();
  LoadGlyphs(s.files, s.trainer.glyphs);
  s.dir.Write("list.str", MarksFile({{"castle", "за́мок"}}));
  stress::ShownMarks marks(s.dir.path());
  s.trainer.stressShown = [&](std::string_view list, const WordEntry& pair) {
    return marks.Of(list, pair.english, pair.russian);
  };
  s.Run();
  EXPECT_EQ(Acutes(s.screen()), (std::vector<std::pair<int, int>>{{12, 32}}));
}

TEST(ShownMarks, AReplacedMarksFileIsReadAgain) {
  test::TempDir dir;
  const std::string castle = Codes("замок");
  dir.Write("list.str", MarksFile({{"castle", "за́мок"}}));
  stress::ShownMarks marks(dir.path());
  EXPECT_EQ(marks.Of("list", "castle", castle), (stress::StressPositions{1}));
  EXPECT_EQ(marks.Of("LIST", "castle", castle), (stress::StressPositions{1}));  // as typed
  const std::string replacement = dir.File(".list.str.new");
  dir.Write(".list.str.new", MarksFile({{"castle", "замо́к"}}));
  ASSERT_EQ(std::rename(replacement.c_str(), dir.File("list.str").c_str()), 0);
  EXPECT_EQ(marks.Of("list", "castle", castle), (stress::StressPositions{3}));
  ASSERT_EQ(std::remove(dir.File("list.str").c_str()), 0);
  EXPECT_EQ(marks.Of("list", "castle", castle), (stress::StressPositions{}));
  EXPECT_EQ(marks.Of("other", "castle", castle), (stress::StressPositions{}));
}

}  // namespace
}  // namespace zel
