// zellist stress on lists of a few pairs, with a small dictionary in the
// capital-vowel notation (--dictionary) and the installed speech engine
// where there is one: suggestions labelled with their source, nothing
// written without --write, the marks a list had kept, homographs left to
// a file of choices and taken back from it, and the report's counts.
#include <gtest/gtest.h>

#include "tests/support/session.h"
#include "tests/zellist/run_zellist.h"

namespace zel::zellist {
namespace {

constexpr const char* kDictionary =
    "red\n"
    "   крАсный\n"
    "castle\n"
    "   зАмок; зАмок; дворЕц\n"
    "lock\n"
    "   замОк, замОк, замОк\n"
    "someone\n"
    "   ктО-нибудь; трЁхэтАжный\n";

struct StressCase {
  test::TempDir dir;
  explicit StressCase(const std::string& pairs) {
    dir.Write("dictionary.txt", kDictionary);
    dir.Write("pairs.txt", pairs);
    const Outcome imported = Zellist({"import", dir.File("pairs.txt"), dir.File("list.rus")});
    EXPECT_EQ(imported.status, 0) << imported.err;
  }
  Outcome Stress(std::vector<std::string> options) {
    options.insert(options.begin(), "stress");
    options.push_back("--dictionary=" + dir.File("dictionary.txt"));
    options.push_back(dir.File("list.rus"));
    return Zellist(options);
  }
  std::string Exported() { return Zellist({"export", dir.File("list.rus")}).out; }
};

TEST(SuggestedStress, NothingIsWrittenWithoutWrite) {
  StressCase c("red\tкрасный\nthree-storey\tтрёхэтажный\npalace\tдворе́ц\nsomeone\tкто-нибудь\n");
  const Outcome shown = c.Stress({});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out,
            "red\tкра́сный\tdictionary\n"
            "three-storey\tтрёхэта́жный\tdictionary\n"
            "someone\tкто́-нибудь\tdictionary\n");
  EXPECT_NE(shown.err.find("3 marked from the dictionary, 0 guessed from the engine, 0 left to "
                           "choose, 0 left unmarked (1 marked already or by their ё); nothing "
                           "written (--write writes them)"),
            std::string::npos)
      << shown.err;
  // The marks file holds what the list had: дворе́ц alone.
  EXPECT_EQ(c.Exported(),
            "red\tкрасный\nthree-storey\tтрёхэтажный\npalace\tдворе́ц\n"
            "someone\tкто-нибудь\n");

  const Outcome written = c.Stress({"--write"});
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_NE(written.err.find("written to "), std::string::npos) << written.err;
  EXPECT_EQ(c.Exported(),
            "red\tкра́сный\nthree-storey\tтрёхэта́жный\npalace\tдворе́ц\n"
            "someone\tкто́-нибудь\n");
  // Run again, every word is marked already.
  EXPECT_EQ(c.Stress({}).out, "");
}

TEST(SuggestedStress, AHomographGoesToTheFileOfChoicesAndComesBackChosen) {
  StressCase c("castle\tзамок\nlock\tзамок\nred castle\tкрасный замок\n");
  const std::string choices = c.dir.File("choices.txt");
  Outcome run = c.Stress({"--write", "--choices", choices});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("castle\tзамок\tto choose: замо́к or за́мок (castle)\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.err.find("3 pairs to choose in " + choices), std::string::npos) << run.err;
  std::string file = c.dir.Read("choices.txt");
  EXPECT_NE(file.find("castle\t{замо́к|за́мок}\t# за́мок (castle)\n"), std::string::npos) << file;
  EXPECT_NE(file.find("lock\t{замо́к|за́мок}\t# замо́к (lock)\n"), std::string::npos) << file;
  // The other words of an expression keep their suggestion in the file.
  EXPECT_NE(file.find("red castle\tкра́сный {замо́к|за́мок}\t# за́мок (castle)\n"), std::string::npos)
      << file;
  // Nothing of a homograph was guessed; красный was marked.
  EXPECT_EQ(c.Exported(), "castle\tзамок\nlock\tзамок\nred castle\tкра́сный замок\n");

  // The learner chooses two of the three; the third stays open.
  c.dir.Write("choices.txt", "castle\tза́мок\nlock\tзамо́к\nred castle\tкра́сный {замо́к|за́мок}\n");
  run = c.Stress({"--write", "--choices", choices});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("2 chosen, 1 left to choose"), std::string::npos) << run.err;
  EXPECT_EQ(c.Exported(), "castle\tза́мок\nlock\tзамо́к\nred castle\tкра́сный замок\n");
  file = c.dir.Read("choices.txt");
  EXPECT_EQ(file.find("castle\t{"), std::string::npos) << file;
  EXPECT_NE(file.find("red castle\t"), std::string::npos) << file;

  // The last one chosen: the file goes.
  c.dir.Write("choices.txt", "red castle\tкра́сный за́мок\n");
  run = c.Stress({"--write", "--choices", choices});
  EXPECT_NE(run.err.find("nothing left to choose: " + choices + " removed"), std::string::npos)
      << run.err;
  EXPECT_FALSE(c.dir.Exists("choices.txt"));
  EXPECT_EQ(c.Exported(), "castle\tза́мок\nlock\tзамо́к\nred castle\tкра́сный за́мок\n");
}

TEST(SuggestedStress, AWordTheDictionaryLacksIsTheEnginesOrLeft) {
  StressCase c("bicycle\tвелосипед\n");
  const Outcome run = c.Stress({});
  ASSERT_EQ(run.status, 0) << run.err;
  if (run.err.find("words the dictionary does not hold are left unmarked") != std::string::npos) {
    EXPECT_NE(run.err.find("1 left unmarked"), std::string::npos) << run.err;
  } else {
    EXPECT_EQ(run.out, "bicycle\tвелосипе́д\tengine\n");
    EXPECT_NE(run.err.find("1 guessed from the engine"), std::string::npos) << run.err;
  }
}

TEST(SuggestedStress, AMissingDictionaryStopsWithItsName) {
  StressCase c("red\tкрасный\n");
  const Outcome run = Zellist(
      {"stress", "--write", "--dictionary", c.dir.File("none.dict.dz"), c.dir.File("list.rus")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zellist: cannot read the stress dictionary " + c.dir.File("none.dict.dz") +
                         ": No such file or directory\n");
  EXPECT_FALSE(c.dir.Exists("list.str"));
  const Outcome usage = Zellist({"stress"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("stress takes one list"), std::string::npos);
  EXPECT_EQ(Zellist({"import", "--write", "a", "b"}).status, 2);  // --write is stress's alone
}

}  // namespace
}  // namespace zel::zellist
