// What a child process writes, shown on the launcher's screen line by line
// as it arrives, in a text window from row 8 to row 24 that scrolls.
#pragma once

#include <string>
#include <string_view>

#include "launcher/launcher.h"

namespace zel {

class OutputPane {
 public:
  // Makes rows 8 to 24 the text window, with the cursor at row 8, column 1.
  explicit OutputPane(Launcher& l);
  // The whole screen is the text window again.
  ~OutputPane();
  OutputPane(const OutputPane&) = delete;
  OutputPane& operator=(const OutputPane&) = delete;

  // Shows each whole line of `chunk` (with what came before it) at once.
  void Add(std::string_view chunk);
  // Shows the last line, which no line end closed.
  void Finish();

 private:
  void Line(std::string_view line);
  Launcher& l_;
  std::string pending_;
};

// "Press any key to return to the menu." at the foot of the screen, and
// the wait for that key: a report of a failure stays until it is read.
void AwaitKeyForTheMenu(Launcher& l);

}  // namespace zel
