// The converter's line input. Characters are echoed where the cursor is and
// stop where the row ends (a key beyond that beeps), so the typed line never
// runs into the next row. Blanks around the answer are dropped: " 5 " means
// the file number 5, and blanks alone are an empty answer.
#include "converter/line_input.h"

namespace zel {

std::string ReadTypedLine(Console& console) {
  Screen& s = console.screen;
  const int startColumn = s.CursorColumn();
  const int row = s.CursorRow();
  // The cursor must stay on the row after the last character.
  const size_t room = static_cast<size_t>(kColumns - startColumn);
  std::string line;
  for (;;) {
    const Key key = console.WaitKey();
    if (IsKey(key, kEnter)) break;
    if (IsKey(key, kBackspace)) {
      if (!line.empty()) {
        line.pop_back();
        s.PrintAt(row, startColumn + static_cast<int>(line.size()), " ");
        s.MoveCursor(row, startColumn + static_cast<int>(line.size()));
      }
      continue;
    }
    if (key.size() != 1 || FirstByte(key) < 32 || FirstByte(key) == 127) continue;
    if (line.size() >= room) {
      console.Beep();
      continue;
    }
    line += key;
    s.PrintText(key);
  }
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

}  // namespace zel
