// The file-name hints and the listing of "*.rus" files. The listing is
// written the way a DOS directory listing is: a path line, 18-column cells
// that wrap four to a row, and a free-bytes line; then the path and
// free-bytes lines are blanked and a heading is written above the cells.
// More cells than rows 4 to 23 hold are shown a page at a time.
#include "trainer/shell/directory_listing.h"

#include <map>
#include <string>

#include "wordfile/short_list_names.h"

namespace zel {
namespace {

constexpr int kCellsAPage = 80;  // rows 4 to 23, four cells a row
constexpr int kCellColumns = 18;

void WriteHeading(Screen& s) {
  s.MoveCursor(2, 3);
  s.SetCursorVisible(false);
  s.PrintText("Russian vocabulary files in this directory are:");
}

// Page `page` (from 0) of cells on a screen of its own; the keys that turn
// the pages on row 25.
void ShowPage(Screen& s, const std::vector<std::string>& cells, int page) {
  const int pages = (static_cast<int>(cells.size()) + kCellsAPage - 1) / kCellsAPage;
  s.ClearScreen();
  for (int i = 0; i < kCellsAPage; ++i) {
    const size_t at = static_cast<size_t>(page * kCellsAPage + i);
    if (at >= cells.size()) break;
    s.PrintAt(4 + i / 4, 1 + kCellColumns * (i % 4), cells[at]);
  }
  s.PrintAt(24, 28, "Press <Esc> to continue.");
  const std::string keys = "Page " + std::to_string(page + 1) + " of " + std::to_string(pages) +
                           ":   <PgDn> next page   <PgUp> page before";
  s.PrintAt(25, 41 - static_cast<int>(keys.size()) / 2, keys);
  WriteHeading(s);
}

void ShowPages(Trainer& t, const std::vector<std::string>& cells) {
  const int last = (static_cast<int>(cells.size()) - 1) / kCellsAPage;
  int page = 0;
  for (;;) {
    ShowPage(t.screen, cells, page);
    for (;;) {
      const Key key = t.console.WaitKey();
      if (IsKey(key, kEsc)) return;
      if ((IsExtended(key, kScanPageDown) || IsKey(key, kEnter)) && page < last) {
        ++page;
        break;
      }
      if (IsExtended(key, kScanPageUp) && page > 0) {
        --page;
        break;
      }
    }
  }
}

}  // namespace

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

std::vector<std::string> ListingCells(const std::vector<DirectoryEntry>& entries) {
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : entries) names.push_back(entry.name);
  std::map<std::string, std::string> shortNames;
  for (const ShortListName& s : ShortListNames(names)) shortNames[s.name] = s.shortName;
  std::vector<std::string> cells;
  for (const DirectoryEntry& entry : entries) {
    const auto found = shortNames.find(entry.name);
    cells.push_back(
        ListingCell({found == shortNames.end() ? entry.name : found->second, entry.isDirectory}));
  }
  return cells;
}

void ShowWordListDirectory(Trainer& t) {
  Screen& s = t.screen;
  s.SetColors(0, 3);
  s.ClearScreen();
  s.MoveCursor(3, 1);
  const DirectoryListing listing = t.files.List(".rus");
  const std::vector<std::string> cells = ListingCells(listing.entries);
  if (cells.size() > static_cast<size_t>(kCellsAPage)) {
    ShowPages(t, cells);
    return;
  }
  s.PrintLine(listing.path);
  for (const std::string& cell : cells) {
    s.PrintText(cell);
    if (s.CursorColumn() - 1 + kCellColumns >= kColumns) s.PrintLine();
  }
  if (s.CursorColumn() != 1) s.PrintLine();
  s.PrintLine(" " + std::to_string(listing.freeBytes) + " Bytes free");
  s.MoveCursor(s.CursorRow() - 1, 1);
  s.PrintLine(std::string(50, ' '));
  s.PrintAt(24, 28, "Press <Esc> to continue.");
  s.PrintLineAt(2, 1, std::string(80, ' '));
  s.PrintLineAt(3, 1, std::string(80, ' '));
  WriteHeading(s);
  t.console.WaitForOneOf("\x1b");
}

}  // namespace zel
