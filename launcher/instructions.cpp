// The instructions document on the screen, 20 lines a page inside a frame,
// and on the printer through the print spooler `lp`. Both read the document
// from its first line every time.
//
// The viewer writes into the text window of rows 3 to 23, starting at row
// 5, column 5; a line end on row 23 scrolls the window. A line too long for
// the rest of its row is cut into pieces that each fill a row, and every
// piece counts as one line of the page, so that a page never scrolls more
// than twice and no part of a long line is pushed out of sight unseen.
#include <string>

#include "launcher/child_process.h"
#include "screen/boxes.h"
#include "launcher/launcher.h"
#include "screen/program_end.h"

namespace zel {
namespace {

constexpr int kPageLines = 20;
constexpr int kTabWidth = 8;

// Tabs become blanks up to the next multiple of eight columns, since the
// screen would otherwise show the tab byte's own symbol.
std::string ExpandTabs(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c == '\t') {
      do out.push_back(' ');
      while (out.size() % kTabWidth != 0);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// The document's lines, handed out in pieces that fit the row the cursor is
// on.
class PageSource {
 public:
  PageSource(Files& files, FileId doc) : files_(files), doc_(doc) {}

  bool HasMore() { return position_ < line_.size() || !files_.AtEnd(doc_); }

  // The next piece for a row whose free width is `width`, or false when
  // the document has no lines left.
  bool Next(int width, std::string& piece) {
    if (position_ >= line_.size()) {
      if (!files_.ReadLine(doc_, line_)) return false;
      line_ = ExpandTabs(line_);
      position_ = 0;
      if (line_.empty()) {
        piece.clear();
        return true;
      }
    }
    piece = line_.substr(position_, static_cast<size_t>(width));
    position_ += piece.size();
    return true;
  }

 private:
  Files& files_;
  FileId doc_;
  std::string line_;
  size_t position_ = 0;
};

void DrawPageFrame(Screen& s) {
  for (int row : {1, 23, 25}) {
    for (int column = 2; column <= kColumns - 1; ++column) s.PutChar(row, column, double_line::kHorizontal);
  }
  for (int row = 2; row <= 24; ++row) {
    s.PutChar(row, 1, double_line::kVertical);
    s.PutChar(row, kColumns, double_line::kVertical);
  }
  s.PutChar(1, 1, double_line::kTopLeft);
  s.PutChar(1, kColumns, double_line::kTopRight);
  s.PutChar(25, 1, double_line::kBottomLeft);
  s.PutChar(25, kColumns, double_line::kBottomRight);
  s.PutChar(23, 1, double_line::kLeftJunction);
  s.PutChar(23, kColumns, double_line::kRightJunction);
}

// The first line of what a program wrote on its error output.
std::string FirstLine(const std::string& text) {
  size_t start = text.find_first_not_of("\r\n \t");
  if (start == std::string::npos) return {};
  const size_t end = text.find_first_of("\r\n", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

void ShowInstructions(Launcher& l) {
  Screen& s = l.screen;
  const FileId doc = l.files.OpenDataForReading(kInstructionsDocument);
  PageSource source(l.files, doc);
  for (;;) {
    s.ClearScreen();
    s.SetTextWindow(3, 23);
    int pageLineCount = 0;
    s.MoveCursor(5, 5);
    s.SetCursorVisible(false);
    std::string piece;
    while (pageLineCount < kPageLines && source.Next(kColumns + 1 - s.CursorColumn(), piece)) {
      s.PrintLine(piece);
      ++pageLineCount;
    }
    s.ResetTextWindow();
    DrawPageFrame(s);
    s.SetCursorVisible(false);
    s.PrintAt(24, 27, "Press any key to continue.");
    const Key key = l.console.WaitKey();
    if (IsKey(key, kEsc) || !source.HasMore()) break;
  }
  l.files.Close(doc);
}

void PrintInstructions(Launcher& l) {
  // Each line goes to the printer with the PC line end, so a document kept
  // with CR LF line ends reaches the printer byte for byte. Lines are sent
  // as they are: the print system folds or cuts them at its page width.
  const FileId doc = l.files.OpenDataForReading(kInstructionsDocument);
  std::string text;
  std::string line;
  while (l.files.ReadLine(doc, line)) text += line + "\r\n";
  l.files.Close(doc);

  ChildRun run;
  run.arguments = {"lp"};
  run.directory = l.files.Directory();
  run.giveInput = true;
  run.input = std::move(text);
  run.output = ChildOutput::ErrorOnly;
  const ChildResult result = RunChild(run);
  if (!result.started) {
    throw ProgramEnd{1, "cannot print the instructions: " + result.startError};
  }
  if (result.exitStatus != 0) {
    std::string why = FirstLine(result.captured);
    if (why.empty()) why = "lp ended with status " + std::to_string(result.exitStatus);
    throw ProgramEnd{1, "cannot print the instructions: " + why};
  }
}

}  // namespace zel
