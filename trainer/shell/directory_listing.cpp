// The file-name hints and the listing of "*.rus" files. The listing is
// written the way a DOS directory listing is: a path line, 18-column cells
// that wrap four to a row, and a free-bytes line; then the path and
// free-bytes lines are blanked and a heading is written above the cells.
#include "trainer/shell/directory_listing.h"

#include <string>

namespace zel {

void ShowFileNameHints(Trainer& t) {
  Screen& s = t.screen;
  s.SetColors(0, 3);
  s.PrintLineAt(2, 24, "Don't type the   .rus  extension.");
  s.PrintAt(24, 24, "Press <F1> to see the directory.");
  s.SetColors(15, 3);
}

std::string ListingCell(const DirectoryEntry& entry) {
  const size_t dot = entry.name.rfind('.');
  std::string base = dot == std::string::npos ? entry.name : entry.name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : entry.name.substr(dot);
  if (base.size() > 8) base = base.substr(0, 7) + "~";
  if (extension.size() > 4) extension = extension.substr(0, 3) + "~";
  base.resize(8, ' ');
  extension.resize(4, ' ');
  return base + extension + (entry.isDirectory ? "<DIR> " : "      ");
}

void ShowWordListDirectory(Trainer& t) {
  Screen& s = t.screen;
  s.SetColors(0, 3);
  s.ClearScreen();
  s.MoveCursor(3, 1);
  const DirectoryListing listing = t.files.List(".rus");
  s.PrintLine(listing.path);
  for (const DirectoryEntry& entry : listing.entries) {
    s.PrintText(ListingCell(entry));
    if (s.CursorColumn() - 1 + 18 >= kColumns) s.PrintLine();
  }
  if (s.CursorColumn() != 1) s.PrintLine();
  s.PrintLine(" " + std::to_string(listing.freeBytes) + " Bytes free");
  s.MoveCursor(s.CursorRow() - 1, 1);
  s.PrintLine(std::string(50, ' '));
  s.PrintAt(24, 28, "Press <Esc> to continue.");
  s.PrintLineAt(2, 1, std::string(80, ' '));
  s.PrintLineAt(3, 1, std::string(80, ' '));
  s.MoveCursor(2, 3);
  s.SetCursorVisible(false);
  s.PrintText("Russian vocabulary files in this directory are:");
  t.console.WaitForOneOf("\x1b");
}

}  // namespace zel
