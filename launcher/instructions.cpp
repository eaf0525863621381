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

// Whether `byte`, just read from `doc`, ends the line (CR LF, LF or a lone
// CR); the LF of a CR LF is read with it.
bool TakeLineEnd(Files& files, FileId doc, int byte) {
  if (byte == '\n') return true;
  if (byte != '\r') return false;
  if (files.PeekByte(doc) == '\n') files.ReadByte(doc);
  return true;
}

// The document handed out in pieces that fit the row the cursor is on, read
// a row at a time: however long its lines (a document may have no line end
// at all), no more than a row of it is ever held, and every page is read
// at once. Tabs become blanks up to the next multiple of eight columns of
// their line, since the screen would otherwise show the tab byte's own
// symbol.
class PageSource {
 public:
  PageSource(Files& files, FileId doc) : files_(files), doc_(doc) {}

  bool HasMore() { return inLine_ || !files_.AtEnd(doc_); }

  // The next piece for a row whose free width is `width`, or false when
  // the document has no lines left.
  bool Next(int width, std::string& piece) {
    piece.clear();
    if (!inLine_) {
      if (files_.AtEnd(doc_)) return false;
      inLine_ = true;
      lineColumn_ = 0;
      blanksDue_ = 0;
    }
    while (piece.size() < static_cast<size_t>(width)) {
      if (blanksDue_ > 0) {
        piece.push_back(' ');
        --blanksDue_;
        ++lineColumn_;
        continue;
      }
      const int byte = files_.ReadByte(doc_);
      if (byte < 0 || TakeLineEnd(files_, doc_, byte)) {
        inLine_ = false;
        return true;
      }
      if (byte == '\t') {
        blanksDue_ = kTabWidth - lineColumn_ % kTabWidth;
        continue;
      }
      piece.push_back(static_cast<char>(byte));
      ++lineColumn_;
    }
    // A line that ends where its row ends leaves no empty row behind it.
    if (blanksDue_ == 0) {
      const int next = files_.PeekByte(doc_);
      if (next < 0 ||
          ((next == '\r' || next == '\n') && TakeLineEnd(files_, doc_, files_.ReadByte(doc_)))) {
        inLine_ = false;
      }
    }
    return true;
  }

 private:
  Files& files_;
  FileId doc_;
  bool inLine_ = false;
  int lineColumn_ = 0;  // of the expanded line
  int blanksDue_ = 0;   // of a tab cut at the end of a row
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

// Thrown by the printing's source when the user presses Esc.
struct PrintingStopped {};

// The document for the printer, in pieces of at most about 64 KiB with every
// line end made CR LF (and one added after a last line that has none). A
// document larger than one piece is read while the user may stop it: Esc
// stops the printing (the print spooler is ended before it has the whole
// document, so nothing is printed), and Ctrl-C or a signal ends the
// launcher, as everywhere.
class PrintSource {
 public:
  PrintSource(Launcher& l, FileId doc) : l_(l), doc_(doc) {}

  bool Next(std::string& piece) {
    if (pieces_++ > 0 && IsKey(l_.console.PollKey(), kEsc)) throw PrintingStopped{};
    piece.clear();
    while (piece.size() < kPieceBytes) {
      const int byte = l_.files.ReadByte(doc_);
      if (byte < 0) {
        if (lineOpen_) piece += "\r\n";
        lineOpen_ = false;
        break;
      }
      if (TakeLineEnd(l_.files, doc_, byte)) {
        piece += "\r\n";
        lineOpen_ = false;
      } else {
        piece.push_back(static_cast<char>(byte));
        lineOpen_ = true;
      }
    }
    return !piece.empty();
  }

 private:
  static constexpr size_t kPieceBytes = 64 * 1024;
  Launcher& l_;
  FileId doc_;
  bool lineOpen_ = false;
  int pieces_ = 0;
};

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
  // The document is read and sent a piece at a time, however large it is.
  const FileId doc = l.files.OpenDataForReading(kInstructionsDocument);
  PrintSource source(l, doc);
  ChildRun run;
  run.arguments = {"lp"};
  run.directory = l.files.Directory();
  run.giveInput = true;
  run.moreInput = [&source](std::string& piece) { return source.Next(piece); };
  run.output = ChildOutput::ErrorOnly;
  ChildResult result;
  try {
    result = RunChild(run);
  } catch (const PrintingStopped&) {
    l.files.Close(doc);
    return;
  }
  l.files.Close(doc);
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
