// The pane of a child's output on the launcher's screen.
#include "launcher/output_pane.h"

#include "screen/cp437.h"

namespace zel {
namespace {

constexpr int kOutputTop = 8;
constexpr int kOutputBottom = 24;

// A line a child wrote, as screen text: UTF-8 where it is valid and CP437
// has the characters, otherwise the bytes with anything outside ASCII as
// "?"; control characters become blanks.
std::string ScreenText(std::string_view line) {
  std::string bytes;
  if (!Cp437FromUtf8(line, bytes)) {
    bytes.clear();
    for (char c : line) bytes.push_back(static_cast<unsigned char>(c) >= 128 ? '?' : c);
  }
  for (char& c : bytes) {
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  return bytes;
}

}  // namespace

void AwaitKeyForTheMenu(Launcher& l) {
  l.screen.PrintAt(25, 23, "Press any key to return to the menu.");
  l.screen.SetCursorVisible(false);
  l.console.WaitKey();
}

OutputPane::OutputPane(Launcher& l) : l_(l) {
  l_.screen.SetTextWindow(kOutputTop, kOutputBottom);
  l_.screen.MoveCursor(kOutputTop, 1);
}

OutputPane::~OutputPane() { l_.screen.ResetTextWindow(); }

void OutputPane::Add(std::string_view chunk) {
  pending_.append(chunk);
  for (size_t end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
    Line(std::string_view(pending_).substr(0, end));
    pending_.erase(0, end + 1);
  }
  l_.console.Show();
}

void OutputPane::Finish() {
  if (!pending_.empty()) Line(pending_);
  pending_.clear();
}

void OutputPane::Line(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  l_.screen.PrintLine(ScreenText(line));
}

}  // namespace zel
