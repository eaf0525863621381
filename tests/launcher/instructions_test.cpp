// The instructions viewer's pages and the printing through lp.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/launcher/launcher_session.h"

namespace zel::test {
namespace {

// The text inside the frame of rows 2 to 22, one string per row.
std::vector<std::string> PageRows(const Screen& s) {
  std::vector<std::string> rows;
  for (int row = 2; row <= 22; ++row) {
    std::string text = TextAt(s, row, 2, 78);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    rows.push_back(text);
  }
  return rows;
}

// A page that shows `lines` from `firstRow` on: the first one from column 5,
// the others from column 1, whose first character the frame then covers.
std::vector<std::string> ExpectedPage(const std::vector<std::string>& lines, int firstRow) {
  std::vector<std::string> rows(21);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string row(80, ' ');
    row.replace(i == 0 ? 4 : 0, lines[i].size(), lines[i]);
    std::string inside = row.substr(1, 78);
    while (!inside.empty() && inside.back() == ' ') inside.pop_back();
    rows[static_cast<size_t>(firstRow - 2) + i] = inside;
  }
  return rows;
}

std::vector<std::string> Numbered(int from, int to) {
  std::vector<std::string> lines;
  for (int i = from; i <= to; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

struct PageCase {
  int lineCount;
  // Per page: the first line's number, the last one's, and the row of the first.
  std::vector<std::array<int, 3>> pages;
};

TEST(InstructionsViewer, PagesOfTwentyLinesScrollInsideTheWindow) {
  const PageCase cases[] = {
      {18, {{1, 18, 5}}},
      {19, {{1, 19, 4}}},
      {20, {{1, 20, 3}}},
      {21, {{1, 20, 3}, {21, 21, 5}}},
      {39, {{1, 20, 3}, {21, 39, 4}}},
  };
  for (const PageCase& c : cases) {
    LauncherSession session;
    session.dir.Write("zelvora2.doc", NumberedLines(c.lineCount));
    for (size_t i = 0; i < c.pages.size(); ++i) session.presenter.Press(CharKey(' '));
    const RunResult result = session.Run([](Launcher& l) { ShowInstructions(l); });
    EXPECT_EQ(result.outcome, Outcome::Returned) << c.lineCount << " lines";
    ASSERT_EQ(session.waits.size(), c.pages.size()) << c.lineCount << " lines";
    for (size_t p = 0; p < c.pages.size(); ++p) {
      const auto [first, last, row] = c.pages[p];
      EXPECT_EQ(PageRows(session.waits[p]), ExpectedPage(Numbered(first, last), row))
          << c.lineCount << " lines, page " << p + 1;
    }
  }
}

TEST(InstructionsViewer, EmptyDocumentShowsOnlyTheFrameAndThePrompt) {
  LauncherSession session;
  session.dir.Write("zelvora2.doc", "");
  session.presenter.Press(CharKey('q'));
  const RunResult result = session.Run([](Launcher& l) { ShowInstructions(l); });
  EXPECT_EQ(result.outcome, Outcome::Returned);
  ASSERT_EQ(session.waits.size(), 1u);
  const Screen& s = session.waits[0];
  EXPECT_EQ(PageRows(s), std::vector<std::string>(21));
  const std::string across = std::string(78, static_cast<char>(205));
  for (int row : {1, 23, 25}) EXPECT_EQ(TextAt(s, row, 2, 78), across) << row;
  EXPECT_EQ(Row(s, 1).front(), static_cast<char>(201));
  EXPECT_EQ(Row(s, 1).back(), static_cast<char>(187));
  EXPECT_EQ(Row(s, 23).front(), static_cast<char>(204));
  EXPECT_EQ(Row(s, 23).back(), static_cast<char>(185));
  EXPECT_EQ(Row(s, 25).front(), static_cast<char>(200));
  EXPECT_EQ(Row(s, 25).back(), static_cast<char>(188));
  EXPECT_EQ(Row(s, 24), Bytes({186}) + std::string(25, ' ') + "Press any key to continue." +
                            std::string(27, ' ') + Bytes({186}));
  EXPECT_FALSE(s.CursorVisible());
}

TEST(InstructionsViewer, EscReturnsAtOnceFromAnyPage) {
  for (int escOnPage : {1, 2, 3}) {
    LauncherSession session;
    session.dir.Write("zelvora2.doc", NumberedLines(70));
    for (int page = 1; page < escOnPage; ++page) session.presenter.Press(CharKey(' '));
    session.presenter.Press(CharKey(kEsc));
    session.presenter.Press(CharKey(' '));  // would show another page
    const RunResult result = session.Run([](Launcher& l) { ShowInstructions(l); });
    EXPECT_EQ(result.outcome, Outcome::Returned);
    EXPECT_EQ(session.waits.size(), static_cast<size_t>(escOnPage));
    EXPECT_EQ(session.presenter.KeysLeft(), 1u);
  }
}

// A line longer than its row is cut where the row ends, and each piece is a
// line of the page: nothing scrolls out of sight, the rest of the page moves
// on to the next one.
TEST(InstructionsViewer, LongLinesFillRowsAndCountAsOneLineEachRow) {
  LauncherSession session;
  std::string longLine;
  for (int i = 0; i < 100; ++i) longLine.push_back(static_cast<char>('a' + i % 26));
  session.dir.Write("zelvora2.doc", longLine + "\r\n" + NumberedLines(18) + "tab\there\r\n" +
                                        std::string(80, 'z') + "\r\n");
  session.presenter.Press(CharKey(' '));
  session.presenter.Press(CharKey(' '));
  session.Run([](Launcher& l) { ShowInstructions(l); });
  ASSERT_EQ(session.waits.size(), 2u);
  std::vector<std::string> first = {longLine.substr(0, 76), longLine.substr(76)};
  for (const std::string& line : Numbered(1, 18)) first.push_back(line);
  EXPECT_EQ(PageRows(session.waits[0]), ExpectedPage(first, 3));
  // A line of exactly 80 characters fills one row.
  EXPECT_EQ(PageRows(session.waits[1]), ExpectedPage({"tab     here", std::string(80, 'z')}, 5));
}

// A document without a single line end is shown a page at a time all the
// same: each page goes on where the last one stopped.
TEST(InstructionsViewer, DocumentWithoutLineEndsIsShownPageByPage) {
  LauncherSession session;
  std::string text;
  for (int i = 0; i < 3'000'000; ++i) text.push_back(static_cast<char>('a' + (i * 7 + i / 26) % 26));
  session.dir.Write("zelvora2.doc", text);
  session.presenter.Press(CharKey(' '));
  session.presenter.Press(CharKey(kEsc));
  session.Run([](Launcher& l) { ShowInstructions(l); });
  ASSERT_EQ(session.waits.size(), 2u);
  size_t at = 0;
  for (const Screen& page : session.waits) {
    std::vector<std::string> pieces;
    for (int i = 0; i < 20; ++i) {
      const size_t width = i == 0 ? 76 : 80;
      pieces.push_back(text.substr(at, width));
      at += width;
    }
    EXPECT_EQ(PageRows(page), ExpectedPage(pieces, 3));
  }
}

TEST(InstructionsViewer, ChoosingItAgainStartsFromTheFirstLine) {
  LauncherSession session;
  session.dir.Write("zelvora2.doc", NumberedLines(30));
  for (char key : {'1', ' ', kEsc, '1'}) session.presenter.Press(CharKey(key));
  session.RunMenu();
  ASSERT_EQ(session.waits.size(), 5u);
  EXPECT_EQ(TextAt(session.waits[2], 5, 5, 7), "line 21");
  EXPECT_EQ(TextAt(session.waits[4], 3, 5, 6), "line 1");
}

TEST(InstructionsViewer, MissingDocumentEndsTheLauncherWithAReason) {
  LauncherSession session;
  // A folder in the document's place is no document, and there is no
  // installed copy.
  std::filesystem::create_directory(session.dir.File("zelvora2.doc"));
  session.files.SetDataDirectories({session.dir.path() + "/none"});
  session.presenter.Press(CharKey('1'));
  const RunResult result = session.RunMenu();
  EXPECT_EQ(result.outcome, Outcome::ProgramEnded);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.reason, "cannot find the instructions document zelvora2.doc");
}

class Printing : public ::testing::Test {
 protected:
  LauncherSession session;
  TempDir bin;
  // Only the stand-in: a real print spooler is never reached.
  ScopedEnv path{"PATH", bin.path()};
};

TEST_F(Printing, SendsEveryLineWithItsLineEndToLp) {
  const struct {
    std::string document;
    std::string printed;
  } cases[] = {
      {"Zelvora 2.0\r\n\r\n  two  blanks  \r\nlast\r\n",
       "Zelvora 2.0\r\n\r\n  two  blanks  \r\nlast\r\n"},
      {"unix\nline ends\nno end", "unix\r\nline ends\r\nno end\r\n"},
      {"", ""},
  };
  session.WriteScript(bin.File("lp"), "/bin/cat > '" + session.dir.File("printed") + "'\n");
  for (const auto& c : cases) {
    session.dir.Write("zelvora2.doc", c.document);
    session.presenter.Press(CharKey('2'));
    session.waits.clear();
    const RunResult result = session.RunMenu();
    EXPECT_EQ(result.outcome, Outcome::ScriptEnded);
    EXPECT_EQ(session.dir.Read("printed"), c.printed);
    // Nothing on the screen but the menu, drawn again.
    ASSERT_EQ(session.waits.size(), 2u);
    EXPECT_EQ(TextAt(session.waits[1], 23, 44, 2), "  ");
    EXPECT_EQ(session.presenter.Beeps(), 0);
  }
}

// A document of many pieces reaches lp whole; Esc while it is sent stops
// the printing before lp has all of it, so nothing is printed.
TEST_F(Printing, LargeDocumentIsSentWholeAndEscStopsItUnprinted) {
  std::string document;
  std::string printed;
  for (int i = 0; document.size() < 300'000; ++i) {
    const std::string line = "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 90), 'x');
    document += line + (i % 3 ? "\n" : "\r\n");
    printed += line + "\r\n";
  }
  session.dir.Write("zelvora2.doc", document + "no end");
  printed += "no end\r\n";
  const std::string out = session.dir.File("printed");
  session.WriteScript(bin.File("lp"), "/bin/cat > '" + out + ".part' && /bin/mv '" + out + ".part' '" + out + "'\n");
  session.presenter.Press(CharKey('2'));
  EXPECT_EQ(session.RunMenu().outcome, Outcome::ScriptEnded);
  EXPECT_EQ(session.dir.Read("printed"), printed);

  std::filesystem::remove(out);
  session.presenter.Press(CharKey('2'));
  session.presenter.PressDuringWork(CharKey(kEsc));
  session.waits.clear();
  EXPECT_EQ(session.RunMenu().outcome, Outcome::ScriptEnded);
  EXPECT_FALSE(session.dir.Exists("printed"));
  ASSERT_EQ(session.waits.size(), 2u);  // the menu, drawn again
  EXPECT_EQ(TextAt(session.waits[1], 23, 24, 19), "Enter your choice: ");
}

TEST_F(Printing, LpThatFailsOrIsMissingEndsTheLauncherWithItsReason) {
  session.dir.Write("zelvora2.doc", NumberedLines(3));
  session.presenter.Press(CharKey('2'));
  RunResult result = session.RunMenu();
  EXPECT_EQ(result.outcome, Outcome::ProgramEnded);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.reason, "cannot print the instructions: lp was not found");

  session.WriteScript(
      bin.File("lp"),
      "/bin/cat >/dev/null\necho 'lp: Error - no default destination available.' >&2\n"
      "exit 1\n");
  session.presenter.Press(CharKey('2'));
  result = session.RunMenu();
  EXPECT_EQ(result.outcome, Outcome::ProgramEnded);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.reason,
            "cannot print the instructions: lp: Error - no default destination available.");
}

}  // namespace
}  // namespace zel::test

namespace zel::test {
namespace {

// The shipped document reads well in the viewer and on a printer: plain
// ASCII, PC line ends, lines short enough that none is cut or reaches the
// frame on a page whose first line starts at column 5, and indented, since
// the frame covers column 1 of every other line. The first line of every
// page, which starts at column 5, is empty, so the text keeps its margin.
TEST(ShippedInstructions, ArePlainTextLinesThatFitThePage) {
  std::ifstream in(std::string(ZELVORA_SOURCE_DIR) + "/data/zelvora2.doc", std::ios::binary);
  const std::string document(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(document.empty());
  ASSERT_EQ(document.substr(document.size() - 2), "\r\n");
  int lines = 0;
  size_t start = 0;
  for (size_t end = document.find("\r\n"); end != std::string::npos;
       end = document.find("\r\n", start)) {
    const std::string line = document.substr(start, end - start);
    ++lines;
    EXPECT_LE(line.size(), 74u) << "line " << lines;
    for (char c : line) EXPECT_TRUE(c >= 32 && c <= 126) << "line " << lines;
    EXPECT_TRUE(line.empty() || line.substr(0, 2) == "  ") << "line " << lines;
    if (lines % 20 == 1) {
      EXPECT_EQ(line, "") << "line " << lines;
    }
    start = end + 2;
  }
  EXPECT_EQ(start, document.size());
  EXPECT_GE(lines, 150);
  EXPECT_LE(lines, 300);
}

}  // namespace
}  // namespace zel::test
