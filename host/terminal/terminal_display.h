// The terminal as a display: curses started on the process's own terminal
// (standard input and output), raw keyboard mode, and the screen model drawn
// as its cell view in the top-left 80 x 25 cells, sending only the cells that
// changed. Terminal rows and columns here are 0-based, as curses counts.
#pragma once

#include <termios.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/terminal/cell_view.h"
#include "screen/screen.h"

namespace zel {

class TerminalDisplay {
 public:
  // Starts curses; nullptr and a reason when the terminal cannot be used.
  static std::unique_ptr<TerminalDisplay> Start(std::string& error);
  ~TerminalDisplay();
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  // What the terminal's suspend key sends (-1 when the terminal has none),
  // read before raw mode took it over.
  int SuspendByte() const { return suspendByte_; }
  bool ColourDisplay() const { return colours_ != Colours::None; }

  void Show(const Screen& screen);
  void Beep();
  // Hands the terminal back in the state it was found in, and takes it again;
  // the next Show then draws everything afresh.
  void Leave();
  void Reenter();
  // Hands the terminal to a child that draws a screen of its own: the
  // settings go back to those it was found in, but the screen is left as it
  // is (no switch back to the shell's screen), so that what the program
  // showed last stays until the child draws. Reenter takes it back.
  void HandOver();
  // Picks up the terminal's size after a SIGWINCH; everything is drawn
  // afresh at the next Show, or the size notice is shown.
  void Resized();
  bool TooSmall() const { return tooSmall_; }

 private:
  enum class Colours { None, Eight, Sixteen };
  TerminalDisplay() = default;
  void ShowNotice();
  // Draws `count` cells from (row, column) on, within the row.
  void PutCells(int row, int column, const ViewCell* cells, int count);
  short PairFor(short foreground, short background);
  void SetCursor(int state);

  struct ScreenDeleter {
    void operator()(void* screen) const;
  };
  std::unique_ptr<void, ScreenDeleter> screen_;
  termios original_{};
  int suspendByte_ = -1;
  Colours colours_ = Colours::None;
  std::vector<short> pairs_ = std::vector<short>(256, 0);
  short nextPair_ = 1;
  bool tooSmall_ = false;
  bool noticeShown_ = false;
  bool redrawAll_ = true;
  bool handedOver_ = false;
  int cursorState_ = -1;  // as curs_set knows it; -1 unknown
  StressForm stressForm_ = StressForm::Acute;
  std::vector<ViewCell> shown_;
  uint64_t shownRevision_ = 0;
};

}  // namespace zel
