// Curses output for the terminal presenter, raw keyboard mode, and the
// emergency restore that crash signals run.
#include "host/terminal/terminal_display.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

// After the C++ headers: term.h defines macros with everyday names.
#include <curses.h>
#include <term.h>

#include "host/program/signals.h"
#include "host/terminal/key_decoder.h"

namespace zel {
namespace {

// What a crash signal needs to give the terminal back, prepared beforehand
// because a signal handler may only make async-signal-safe calls.
termios gSavedTermios;
bool gHaveSavedTermios = false;
char gRestoreText[256];
size_t gRestoreLength = 0;

void EmergencyRestoreTerminal() {
  if (gHaveSavedTermios) tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTermios);
  size_t done = 0;
  while (done < gRestoreLength) {
    const ssize_t n = write(STDOUT_FILENO, gRestoreText + done, gRestoreLength - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

// Appends a terminfo string without its padding marks ("$<2>"), which only
// curses' own output routine understands.
void AppendCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    if (gRestoreLength + 1 >= sizeof gRestoreText) return;
    gRestoreText[gRestoreLength++] = *p;
  }
}

void PrepareEmergencyRestore(const termios& original) {
  gSavedTermios = original;
  gHaveSavedTermios = true;
  gRestoreLength = 0;
  AppendCapability("sgr0");
  AppendCapability("cnorm");
  AppendCapability("rmcup");
  SetEmergencyRestore(EmergencyRestoreTerminal);
}

// Raw mode: every key reaches the program as the bytes it sends. Ctrl-C,
// Ctrl-Z and Ctrl-\ arrive as bytes too, so that the program alone decides
// what they do (a parent such as the launcher is not interrupted with it).
void EnterRawMode(termios mode) {
  mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                         IXON | IXOFF);
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &mode);
}

// The terminal's UTF-8 is what the cells are drawn in and the keys decoded
// from; an environment that names no UTF-8 locale gets the C one with UTF-8.
void ChooseLocale() {
  // Only the character type: numbers and messages stay as the programs print them.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

bool NoColourWanted() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

// PC colour numbers 0-7 as curses colours (the PC counts blue as 1, curses
// red as 1); 8-15 are the bright forms.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

void TerminalDisplay::ScreenDeleter::operator()(void* screen) const {
  delscreen(static_cast<SCREEN*>(screen));
}

std::unique_ptr<TerminalDisplay> TerminalDisplay::Start(std::string& error) {
  ChooseLocale();
  std::unique_ptr<TerminalDisplay> display(new TerminalDisplay);
  if (tcgetattr(STDIN_FILENO, &display->original_) != 0) {
    error = "cannot read the terminal's settings";
    return nullptr;
  }
  const cc_t suspend = display->original_.c_cc[VSUSP];
  if (suspend != 0 && suspend != _POSIX_VDISABLE) display->suspendByte_ = suspend;

  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    const char* term = std::getenv("TERM");
    error = std::string("cannot use the terminal type \"") + (term ? term : "") + "\"";
    return nullptr;
  }
  display->screen_.reset(screen);
  set_term(screen);
  const char* term = std::getenv("TERM");
  display->stressForm_ = StressFormFor(term ? term : "", wcwidth(0x301) == 0);
  // A terminal that cannot place the cursor (TERM=dumb, a printing
  // terminal) would show nothing of the screens while keys still act.
  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1) ||
      tigetflag(const_cast<char*>("gn")) > 0 || tigetflag(const_cast<char*>("hc")) > 0) {
    const char* term = std::getenv("TERM");
    error = std::string("the terminal type \"") + (term ? term : "") + "\" cannot place the cursor";
    return nullptr;
  }
  PrepareEmergencyRestore(display->original_);
  // Until curses has once come back from endwin(), it sends its output at
  // every cursor movement: a screen would go out in dozens of writes, each
  // a wake-up of the terminal. Leaving here, before the program's own modes
  // are set, and coming back at once below makes every screen one write.
  endwin();
  // Curses reads no keys here, but keep its Esc wait short all the same.
  set_escdelay(kDefaultEscapeDelayMs);
  nonl();
  raw();
  noecho();
  EnterRawMode(display->original_);
  def_prog_mode();
  doupdate();

  if (!NoColourWanted() && has_colors() && start_color() == OK && COLORS >= 8) {
    display->colours_ = COLORS >= 16 ? Colours::Sixteen : Colours::Eight;
  }
  display->Resized();
  return display;
}

TerminalDisplay::~TerminalDisplay() {
  SetEmergencyRestore(nullptr);
  if (!isendwin()) {
    curs_set(1);
    endwin();
  }
}

void TerminalDisplay::Resized() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  tooSmall_ = LINES < kRows || COLS < kColumns;
  noticeShown_ = false;
  redrawAll_ = true;
}

void TerminalDisplay::Leave() {
  curs_set(1);
  cursorState_ = -1;
  def_prog_mode();
  endwin();
}

void TerminalDisplay::HandOver() {
  curs_set(1);
  cursorState_ = -1;
  refresh();
  def_prog_mode();
  tcsetattr(STDIN_FILENO, TCSADRAIN, &original_);
  handedOver_ = true;
}

void TerminalDisplay::Reenter() {
  // The child left the terminal in a state of its own (often on the shell's
  // screen): ending curses' session here makes its next refresh start
  // afresh, on its own screen, with everything drawn again.
  if (handedOver_) {
    endwin();
    handedOver_ = false;
  }
  reset_prog_mode();
  Resized();
}

void TerminalDisplay::Beep() { beep(); }

void TerminalDisplay::ShowNotice() {
  if (noticeShown_) return;
  erase();
  SetCursor(0);
  // Word-wrapped to the width there is.
  const std::string notice =
      "Zelvora needs a terminal of at least 80 x 25. Please enlarge this one.";
  const std::string size =
      "(This one is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".)";
  int row = 0;
  for (const std::string& text : {notice, size}) {
    std::string line;
    size_t start = 0;
    while (start < text.size() && row < LINES) {
      size_t end = text.find(' ', start);
      if (end == std::string::npos) end = text.size();
      const std::string word = text.substr(start, end - start);
      if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > COLS) {
        mvaddnstr(row++, 0, line.c_str(), COLS);
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
      start = end + 1;
    }
    if (!line.empty() && row < LINES) mvaddnstr(row++, 0, line.c_str(), COLS);
  }
  clearok(curscr, TRUE);
  refresh();
  noticeShown_ = true;
  redrawAll_ = true;
}

short TerminalDisplay::PairFor(short foreground, short background) {
  short& pair = pairs_[static_cast<size_t>(foreground * 16 + background)];
  if (pair == 0 && nextPair_ < COLOR_PAIRS && init_pair(nextPair_, foreground, background) == OK) {
    pair = nextPair_++;
  }
  return pair;
}

void TerminalDisplay::PutCells(int row, int column, const ViewCell* cells, int count) {
  std::array<cchar_t, kColumns> run;
  count = std::min(count, kColumns);
  for (int k = 0; k < count; ++k) {
    const ViewCell& cell = cells[k];
    // Runs of one cell (blanks of one colour) are most of a screen, and
    // making a curses cell is most of what drawing one costs.
    if (k > 0 && cell == cells[k - 1]) {
      run[static_cast<size_t>(k)] = run[static_cast<size_t>(k - 1)];
      continue;
    }
    attr_t attributes = A_NORMAL;
    short pair = 0;
    const int foreground = cell.foreground & 15;
    const int background = cell.background & 15;
    if (colours_ == Colours::None) {
      if (foreground >= 8) attributes |= A_BOLD;
      if (foreground == 0 && background != 0) attributes |= A_REVERSE;
    } else {
      const bool sixteen = colours_ == Colours::Sixteen;
      short fore = kCursesColour[foreground & 7];
      short back = kCursesColour[background & 7];
      if (foreground >= 8) {
        if (sixteen) {
          fore = static_cast<short>(fore + 8);
        } else {
          attributes |= A_BOLD;
        }
      }
      if (background >= 8 && sixteen) back = static_cast<short>(back + 8);
      pair = PairFor(fore, back);
    }
    wchar_t text[3] = {static_cast<wchar_t>(cell.ch), L'\0', L'\0'};
    if (cell.mark != 0 && stressForm_ == StressForm::Acute) {
      text[1] = static_cast<wchar_t>(cell.mark);
    } else if (cell.mark != 0) {
      attributes |= A_REVERSE;
    }
    setcchar(&run[static_cast<size_t>(k)], text, attributes, pair, nullptr);
  }
  mvadd_wchnstr(row, column, run.data(), count);
}

void TerminalDisplay::SetCursor(int state) {
  if (state == cursorState_) return;
  curs_set(state);
  cursorState_ = state;
}

void TerminalDisplay::Show(const Screen& screen) {
  if (tooSmall_) {
    ShowNotice();
    return;
  }
  if (!redrawAll_ && screen.Revision() == shownRevision_) return;
  const std::vector<ViewCell> view = CellView(screen);
  if (redrawAll_) {
    erase();
    shown_.clear();
  }
  // Each run of changed cells in a row goes to curses in one call.
  for (int row = 0; row < kRows; ++row) {
    const ViewCell* line = view.data() + static_cast<size_t>(row) * kColumns;
    const ViewCell* before =
        shown_.empty() ? nullptr : shown_.data() + static_cast<size_t>(row) * kColumns;
    auto changed = [&](int column) { return !before || line[column] != before[column]; };
    int column = 0;
    while (column < kColumns) {
      if (!changed(column)) {
        ++column;
        continue;
      }
      const int start = column;
      while (column < kColumns && changed(column)) ++column;
      PutCells(row, start, line + start, column - start);
    }
  }
  // The text cursor shows where the model has it; the graphics mode has none.
  if (screen.Mode() == TextMode && screen.CursorVisible()) {
    move(screen.CursorRow() - 1, screen.CursorColumn() - 1);
    SetCursor(1);
  } else {
    SetCursor(0);
  }
  if (redrawAll_) clearok(curscr, TRUE);
  refresh();
  shown_ = view;
  shownRevision_ = screen.Revision();
  redrawAll_ = false;
}

}  // namespace zel
