// The notices of a memory screen (about the history, the identity and the
// lists): on the screen's own rows when they fit there, otherwise as many
// whole ones as fit and a last row that says how to read the others; the
// key N then shows every notice on pages of their own. A notice longer
// than a row goes on over the next rows, broken between words; a word
// longer than a row (a very long file name) is cut in its middle, so that
// its beginning and its end still tell it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "trainer/shell/trainer.h"

namespace zel {

// `text` in lines of at most `columns` characters.
std::vector<std::string> WrapNotice(std::string_view text, size_t columns);

// What a key does on a screen of `pages` pages: Enter and Esc leave it, PgDn
// and PgUp turn `page` to the next or the previous one where there is one.
enum class PageKey { Leave, Turned, Other };
PageKey TakePageKey(const Key& key, size_t& page, size_t pages);

class NoticeBoard {
 public:
  explicit NoticeBoard(const std::vector<std::string>& notices);
  // Draws the notices on rows firstRow to lastRow.
  void Draw(Screen& screen, int firstRow, int lastRow);
  // Shows every notice on pages of their own, for N while some are not on
  // the screen, until Enter or Esc; true when it did (the screen that was
  // left is to be drawn again).
  bool TakeKey(Trainer& t, const Key& key);
  // How many notices, counted from the first, have been shown whole.
  size_t Shown() const { return shown_; }

 private:
  void ShowPages(Trainer& t);
  std::vector<std::vector<std::string>> lines_;  // each notice's lines
  bool allDrawn_ = true;
  size_t shown_ = 0;
};

}  // namespace zel
