// The converter's screens and files, driven by scripted keys.
#include "converter/converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "screen/program_end.h"
#include "tests/support/session.h"
#include "wordfile/field_reader.h"

namespace zel::test {
namespace {

namespace fs = std::filesystem;

// Each test queues keys, runs the converter in a fresh temporary folder, then checks the recorded
// screens and the files left behind. The handler set in the constructor copies the screen whenever
// the converter waits for a key, so until a test clears the list, waits[n] is the screen after n
// keys. All keys must be queued before the run, because a wait with none left throws ScriptEnded,
// which is how most runs here stop. Old lists go in as Russ<number>.dat and come out as
// <number>.rus.
class Converter : public ::testing::Test {
 protected:
  Converter() {
    presenter.OnWait([this](const Screen& s) { waits.push_back(s); });
  }

  // Types each answer followed by Enter, with a key for each screen that
  // waits after it; the script ends at the prompt after the last answer.
  void Answer(std::initializer_list<std::string> answers) {
    for (const std::string& answer : answers) {
      presenter.Type(answer);
      presenter.Press(CharKey(kEnter));
      // The space answers the report or the error screen alike, so a script need not know which of
      // them appears.
      presenter.Press(CharKey(' '));
    }
  }
  // True when the converter ended by itself (an empty answer).
  bool Run() {
    try {
      RunConverter(console, files);
    } catch (const ScriptEnded&) {
      // Running out of keys is an ordinary end here, so it becomes a result and the test can go on
      // to check files and screens.
      return false;
    }
    return true;
  }
  // Reads a list back with the trainer's field reader.
  std::vector<std::string> FieldsOf(const std::string& name) {
    // A second Files object on the same folder reads only what reached the disk, apart from any
    // state the converter's own object holds.
    Files reader(dir.path());
    const FileId file = reader.OpenForReading(name);
    std::vector<std::string> fields;
    while (HasMoreFields(reader, file)) fields.push_back(ReadField(reader, file));
    return fields;
  }

  // The order of these members matters: the console is built from the presenter and the file
  // access from the folder's path, so each source must be declared before its user.
  HeadlessPresenter presenter;
  TempDir dir;
  Console console{presenter};
  Files files{dir.path()};
  std::vector<Screen> waits;
};

TEST_F(Converter, EmptyAnswerEndsWithAClearedScreen) {
  presenter.Press(CharKey(kEnter));
  EXPECT_TRUE(Run());
  ASSERT_EQ(waits.size(), 1u);
  const Screen& prompt = waits[0];
  EXPECT_EQ(Row(prompt, 3), "     This program will change the name of Zelvora 1.1");
  EXPECT_EQ(Row(prompt, 4), "     files and do other stuff to them so they work with version 2.0.");
  EXPECT_EQ(Row(prompt, 6),
            "     Type the file number without the RUSS prefix or the .DAT suffix.");
  EXPECT_EQ(Row(prompt, 11), "       Type file number and press Enter:");
  EXPECT_EQ(Row(prompt, 13), "       To exit, press Enter without entering a name.");
  // The prompt text ends in column 40 and a blank follows it, so typing starts in column 42.
  EXPECT_EQ(prompt.CursorColumn(), 42);
  EXPECT_EQ(prompt.CellAt(11, 8).foreground, 15);
  EXPECT_EQ(prompt.CellAt(11, 8).background, 1);
  // On leaving, the converter must have blanked all rows, the introduction included.
  for (int row = 1; row <= kRows; ++row) EXPECT_EQ(Row(console.screen, row), "") << row;
}

TEST_F(Converter, ConvertsRussFiveIntoFiveRusAndReportsIt) {
  dir.Write("Russ5.dat", "\"cat\",\"KOT\"\r\n\"dog\",\"coba\x96\x93\"\r\n");
  presenter.Type("5");
  presenter.Press(CharKey(kEnter));
  presenter.Press(CharKey(' '));
  presenter.Press(CharKey(kEnter));
  EXPECT_TRUE(Run());
  EXPECT_EQ(dir.Read("5.rus"), "cat,KOT,dog,coba\x96\x93\r\n");
  EXPECT_TRUE(dir.Exists("Russ5.dat"));
  // Four keys are queued and the last one ends the program, so there is no fifth wait: prompt,
  // prompt with the 5 typed, report, prompt again.
  ASSERT_EQ(waits.size(), 4u);
  const Screen& report = waits[2];
  EXPECT_EQ(Row(report, 18), "       Russ5.dat is now called 5.rus");
  EXPECT_EQ(Row(report, 22), "       Press the Space Bar to convert another file.");
  EXPECT_EQ(Row(report, 11), "");
  // Back at the prompt, without the introduction.
  EXPECT_EQ(Row(waits[3], 3), "");
  EXPECT_EQ(Row(waits[3], 11), "       Type file number and press Enter:");
  EXPECT_EQ(Row(waits[3], 18), "");
}

TEST_F(Converter, MissingFileShowsTheErrorScreenWithTheNameInCapitals) {
  presenter.Type("7b");
  presenter.Press(CharKey(kEnter));
  presenter.Press(CharKey(' '));
  EXPECT_FALSE(Run());
  // Four keys give four waits, and the fifth is the prompt where the script runs out. The error
  // screen is therefore waits[3], after 7, b and Enter.
  ASSERT_EQ(waits.size(), 5u);
  const Screen& error = waits[3];
  EXPECT_EQ(Row(error, 6), "       Something went wrong.");
  EXPECT_EQ(Row(error, 8), "       Possibilities:");
  EXPECT_EQ(Row(error, 10), "            1.) You made a typing error.");
  EXPECT_EQ(Row(error, 12), "            2.) The file RUSS7B.DAT is not in this directory.");
  EXPECT_EQ(Row(error, 14), "            3.) You entered more than just the file number.");
  EXPECT_EQ(Row(error, 17), "       Press the Space Bar to try again.");
  EXPECT_EQ(Row(waits[4], 11), "       Type file number and press Enter:");
  EXPECT_EQ(Row(waits[4], 12), "");
  EXPECT_FALSE(dir.Exists("7b.rus"));
}

TEST_F(Converter, WritesAllFieldsOnOneLineWithSmallYaMended) {
  std::string allGlyphs;
  // Bytes 127 to 173 must pass through unchanged. 0xAE (174) is the one the converter turns into
  // 0x7F (127), and 0xAF, added in the cases below, stays as it is.
  for (int b = 127; b <= 173; ++b) allGlyphs.push_back(static_cast<char>(b));
  const struct {
    std::string old;
    std::string converted;
  } cases[] = {
      {"cat,KOT,dog,coba\x96\x93\r\n", "cat,KOT,dog,coba\x96\x93\r\n"},
      {"\"cat\",\"KOT\"\r\n\"dog\",\"coba\x96\x93\"\r\n", "cat,KOT,dog,coba\x96\x93\r\n"},
      {"I,\xAE,apple,\xAE\x96\x93o\x97o\xAE\r\n", "I,\x7F,apple,\x7F\x96\x93o\x97o\x7F\r\n"},
      // A comma before the final line end leaves one more, empty field.
      {"a,b,\r\n", "a,b,\r\n"},
      {"glyphs," + allGlyphs + "\xAF,", "glyphs," + allGlyphs + "\xAF\r\n"},
      {"  to be  ,  \" b\xAE\"  \r\n", "to be, b\x7F\r\n"},
      {"", "\r\n"},
  };
  for (const auto& c : cases) {
    dir.Write("Russ1.dat", c.old);
    // An earlier result is put in place each time, so a conversion that failed to write, or that
    // left old text behind a shorter result, would show up in the comparison.
    dir.Write("1.rus", "an earlier conversion,X,");
    presenter.Type("1");
    presenter.Press(CharKey(kEnter));
    presenter.Press(CharKey(' '));
    // The script ends at the next prompt, so the result is false each time and is not checked. The
    // presenter then takes the keys of the next case.
    Run();
    EXPECT_EQ(dir.Read("1.rus"), c.converted) << c.old;
  }
}

TEST_F(Converter, ResultLoadsAsTheSameEntries) {
  dir.Write("Russ2.dat", "\"hello; hi\",\"\x80pivet\"\r\n\"my name is\",\"m\x99H\xA4 30byt\"\r\n");
  // The list is read back as fields, not compared as bytes, to show that blanks and semicolons
  // inside a field survive the trip.
  Answer({"2"});
  Run();
  EXPECT_EQ(FieldsOf("2.rus"),
            (std::vector<std::string>{"hello; hi", "\x80pivet", "my name is", "m\x99H\xA4 30byt"}));
}

TEST_F(Converter, SameNumberTwiceOverwritesWithoutAQuestion) {
  dir.Write("Russ3.dat", "one,A,");
  presenter.Type("3");
  presenter.Press(CharKey(kEnter));
  presenter.Press(CharKey(' '));
  // This handler takes the place of the one from the constructor, so it has to record the screens
  // itself.
  presenter.OnWait([this](const Screen& s) {
    waits.push_back(s);
    // The third wait is the first report, after 3 and Enter. Changing the source there puts the
    // new text between the two conversions.
    if (waits.size() == 3) dir.Write("Russ3.dat", "two,B,");
  });
  presenter.Type("3");
  presenter.Press(CharKey(kEnter));
  presenter.Press(CharKey(' '));
  Run();
  EXPECT_EQ(dir.Read("3.rus"), "two,B\r\n");
  // Each round waits three times (empty prompt, typed digit, report), so two rounds and the last
  // prompt make seven. A question before overwriting would add a wait.
  EXPECT_EQ(waits.size(), 7u) << "two prompts, two reports, and the third prompt only";
}

// The list format has no quoting: an old field that held a comma or a line
// end in quotes would come back as two fields, so the file is refused.
TEST_F(Converter, RefusesQuotedFieldsThatTheListCannotHold) {
  for (const std::string old :
       {"\"one, two\",X\r\n", "\"line\r\nend\",X,", "\"lf\nend\",X,", "cat,\t\"quoted\"\r\n"}) {
    dir.Write("Russ4.dat", old);
    dir.Write("4.rus", "earlier,E,");
    // The list is shared by all cases, and the checks below count from the start of each run.
    waits.clear();
    presenter.Type("4");
    presenter.Press(CharKey(kEnter));
    presenter.Press(CharKey(' '));
    Run();
    ASSERT_EQ(waits.size(), 4u) << old;
    EXPECT_EQ(Row(waits[2], 6), "       Something went wrong.") << old;
    // The earlier result must survive byte for byte, so the refusal has to come before the output
    // file is opened for writing.
    EXPECT_EQ(dir.Read("4.rus"), "earlier,E,") << old;
  }
}

// A number that would name a file outside the current folder is a file
// that does not exist: nothing is read there and nothing written.
TEST_F(Converter, NamesReachingOutsideTheFolderGoToTheErrorScreen) {
  TempDir outside;
  fs::create_directory(outside.File("sub"));
  fs::create_directory(outside.File("sub/Russ.."));
  // The source files really exist at the paths the typed text would form, such as Russ/5.dat for
  // "/5". The error screen can therefore not come from a plain failure to find them.
  outside.Write("sub/Russ../x.dat", "cat,KOT,");
  fs::create_directory(dir.File("Russ"));
  dir.Write("Russ/5.dat", "cat,KOT,");
  Files outsideFiles(outside.File("sub"));
  const struct {
    Files& files;
    std::string typed;
    std::string shownName;
  } cases[] = {
      {files, "/5", "RUSS/5.DAT"},
      {outsideFiles, "../x", "RUSS../X.DAT"},
  };
  for (const auto& c : cases) {
    waits.clear();
    presenter.Type(c.typed);
    presenter.Press(CharKey(kEnter));
    presenter.Press(CharKey(' '));
    try {
      // The fixture's Run uses its own folder, while this loop needs the one belonging to the
      // case.
      RunConverter(console, c.files);
    } catch (const ScriptEnded&) {
    }
    ASSERT_GE(waits.size(), 2u);
    EXPECT_EQ(TextAt(waits.back(), 11, 8, 10), "Type file ") << c.typed;
    // The script stops at the prompt that follows the error, so the error screen is the last but
    // one.
    const Screen& error = waits[waits.size() - 2];
    EXPECT_EQ(Row(error, 12),
              "            2.) The file " + c.shownName + " is not in this directory.");
  }
  // With "/5" the result's name would be /5.rus, in the root folder; with "../x" it would be
  // x.rus, one level above sub.
  EXPECT_FALSE(fs::exists("/5.rus"));
  EXPECT_FALSE(fs::exists(outside.File("x.rus")));
  // The one entry is the Russ folder made above, so no result or leftover file was added beside
  // it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1);
}

TEST_F(Converter, LineInputEchoesEditsAndTrimsTheAnswer) {
  dir.Write("Russ12.dat", "a,b,");
  presenter.Type("  1");
  presenter.Press(CharKey(kBackspace));
  // Left and Esc leave the line as it is and, as the beep count at the end shows, are ignored
  // silently.
  presenter.Press(ExtendedKey(kScanLeft));
  presenter.Press(CharKey(kEsc));
  presenter.Type("12 x");
  presenter.Press(CharKey(kBackspace));
  presenter.Press(CharKey(kBackspace));
  // Two Backspaces turn "  12 x" into "  12", and this blank makes it "  12 ". Trimming both ends
  // gives 12, the number of the file above.
  presenter.Type(" ");
  presenter.Press(CharKey(kEnter));
  presenter.Press(CharKey(' '));
  Run();
  EXPECT_EQ(dir.Read("12.rus"), "a,b\r\n");
  // After "  1", Backspace: the 1 is gone from the screen and the cursor is back.
  const Screen& afterBackspace = waits.at(4);
  // Four keys came before this wait. The two typed blanks remain, so the cursor stands at 42 + 2 =
  // 44.
  EXPECT_EQ(TextAt(afterBackspace, 11, 42, 3), "   ");
  EXPECT_EQ(afterBackspace.CursorColumn(), 44);
  const Screen& typed = waits.at(10);
  EXPECT_EQ(TextAt(typed, 11, 42, 6), "  12 x");
  EXPECT_EQ(presenter.Beeps(), 0);
}

TEST_F(Converter, LineInputStopsAtTheEndOfTheRow) {
  presenter.Type(std::string(40, '9'));
  const bool ended = Run();
  EXPECT_FALSE(ended);
  // Columns 42 to 79 take 38 characters and the cursor keeps column 80, so the last two of the 40
  // digits are refused with a beep each.
  EXPECT_EQ(presenter.Beeps(), 2);
  EXPECT_EQ(Row(waits.back(), 11),
            "       Type file number and press Enter: " + std::string(38, '9'));
  EXPECT_EQ(waits.back().CursorColumn(), 80);
}

// The longest number the prompt takes still leaves the report and the error
// line on their rows: the names are cut, marked with "~".
TEST_F(Converter, LongNumberKeepsTheReportAndTheErrorLineOnTheirRows) {
  const std::string number(38, '9');
  const std::string missing(38, '8');
  dir.Write("Russ" + number + ".dat", "cat,X\r\n");
  Answer({number, missing});
  Run();
  auto shown = [&](int row, const std::string& text) {
    // The screens are found by their last line of text, since every typed digit adds a wait and
    // fixed indices would be long sums.
    return std::find_if(waits.begin(), waits.end(), [&](const Screen& w) { return Row(w, row) == text; });
  };
  const auto reportAt = shown(22, "       Press the Space Bar to convert another file.");
  const auto errorAt = shown(17, "       Press the Space Bar to try again.");
  ASSERT_NE(reportAt, waits.end());
  ASSERT_NE(errorAt, waits.end());
  const Screen& report = *reportAt;
  // Each name is cut to 29 characters with its "~", which fills the row exactly: 7 blanks + 29 +
  // 15 for " is now called " + 29 = 80.
  EXPECT_EQ(Row(report, 18), "       Russ" + std::string(24, '9') + "~ is now called " + std::string(28, '9') + "~");
  EXPECT_EQ(Row(report, 19), "");
  // Only the shown name is cut; the file on disk has all 38 digits.
  EXPECT_TRUE(dir.Exists(number + ".rus"));
  const Screen& error = *errorAt;
  // The same cut of 29 fits here too: 25 characters before the name and 26 after it make 80.
  EXPECT_EQ(Row(error, 12), "            2.) The file RUSS" + std::string(24, '8') + "~ is not in this directory.");
  EXPECT_EQ(Row(error, 13), "");
}

TEST(ConverterFields, SmallYaAndWhatAListCanHold) {
  EXPECT_EQ(MendVersion11Field("\xAE\x7F\xAD\xAE\xAF\xAE"), "\x7F\x7F\xAD\x7F\xAF\x7F");
  EXPECT_TRUE(FieldFitsWordList(""));
  EXPECT_TRUE(FieldFitsWordList("don't say \"no\""));
  // A quote is refused only where it starts the field; the quotes inside the sentence above are
  // accepted.
  for (const char* field : {"a,b", "a\rb", "a\nb", "\"quoted"}) {
    EXPECT_FALSE(FieldFitsWordList(field)) << field;
  }
  // The byte 0x82 stays as it is, so only the plain Latin letters are raised.
  EXPECT_EQ(InCapitals("Russ7b\x82.dat"), "RUSS7B\x82.DAT");
}

}  // namespace
}  // namespace zel::test
