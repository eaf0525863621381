// Notices in yellow from column 6 to the panel's last column; their pages
// are memory screens of their own, 18 rows a page from row 5.
#include "trainer/review/notice_board.h"

#include <algorithm>

#include "trainer/review/review_screens.h"

namespace zel {
namespace {

constexpr int kNoticeColour = 14;
constexpr int kPageFirstRow = 5;
constexpr int kPageLastRow = 22;
constexpr size_t kPageRows = kPageLastRow - kPageFirstRow + 1;

// A word cut to `columns`: its beginning, "~" and its end.
std::string CutInTheMiddle(std::string_view word, size_t columns) {
  const size_t end = (columns - 1) / 2;
  const size_t start = columns - 1 - end;
  return std::string(word.substr(0, start)) + "~" + std::string(word.substr(word.size() - end));
}

void PrintLines(Screen& screen, const std::vector<std::string>& lines, int row) {
  screen.SetForeground(kNoticeColour);
  for (const std::string& line : lines) screen.PrintAt(row++, kMemoryNoticeColumn, line);
  screen.SetForeground(kMemoryText);
}

}  // namespace

std::vector<std::string> WrapNotice(std::string_view text, size_t columns) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t blank = text.find(' ', at);
    const size_t end = blank == std::string_view::npos ? text.size() : blank;
    std::string word(text.substr(at, end - at));
    at = end == text.size() ? end : end + 1;
    if (word.size() > columns) word = CutInTheMiddle(word, columns);
    if (!line.empty() && line.size() + 1 + word.size() > columns) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
  return lines;
}

PageKey TakePageKey(const Key& key, size_t& page, size_t pages) {
  if (IsKey(key, kEnter) || IsKey(key, kEsc)) return PageKey::Leave;
  if (IsExtended(key, kScanPageDown) && page + 1 < pages) {
    ++page;
    return PageKey::Turned;
  }
  if (IsExtended(key, kScanPageUp) && page > 0) {
    --page;
    return PageKey::Turned;
  }
  return PageKey::Other;
}

NoticeBoard::NoticeBoard(const std::vector<std::string>& notices) {
  for (const std::string& notice : notices)
    lines_.push_back(WrapNotice(notice, kMemoryNoticeWidth));
}

void NoticeBoard::Draw(Screen& screen, int firstRow, int lastRow) {
  const size_t rows = static_cast<size_t>(lastRow - firstRow + 1);
  size_t needed = 0;
  for (const auto& lines : lines_) needed += lines.size();
  allDrawn_ = needed <= rows;
  // Whole notices from the first, in the rows above the one that says how
  // to read them all.
  size_t drawn = 0;
  int row = firstRow;
  for (const auto& lines : lines_) {
    const int last = allDrawn_ ? lastRow : lastRow - 1;
    if (row + static_cast<int>(lines.size()) - 1 > last) break;
    PrintLines(screen, lines, row);
    row += static_cast<int>(lines.size());
    ++drawn;
  }
  shown_ = std::max(shown_, drawn);
  if (allDrawn_) return;
  const size_t more = lines_.size() - drawn;
  std::string hint =
      std::to_string(more) + (drawn > 0 ? " more" : "") +
      (more == 1 ? " notice: press <N> to read it." : " notices: press <N> to read them.");
  screen.SetForeground(kNoticeColour);
  screen.PrintAt(lastRow, kMemoryNoticeColumn, hint);
  screen.SetForeground(kMemoryText);
}

bool NoticeBoard::TakeKey(Trainer& t, const Key& key) {
  if (allDrawn_ || !(IsKey(key, 'n') || IsKey(key, 'N'))) return false;
  ShowPages(t);
  return true;
}

void NoticeBoard::ShowPages(Trainer& t) {
  // Pages of whole notices; a notice longer than a page has it to itself.
  std::vector<std::pair<size_t, size_t>> pages;  // first notice, end
  for (size_t i = 0; i < lines_.size();) {
    size_t rows = 0;
    size_t end = i;
    while (end < lines_.size() && (end == i || rows + lines_[end].size() <= kPageRows)) {
      rows += lines_[end].size();
      ++end;
    }
    pages.emplace_back(i, end);
    i = end;
  }
  size_t page = 0;
  for (;;) {
    Screen& screen = t.screen;
    StartMemoryScreen(screen, 37, "Notices");
    int row = kPageFirstRow;
    for (size_t i = pages[page].first; i < pages[page].second; ++i) {
      std::vector<std::string> lines = lines_[i];
      if (lines.size() > kPageRows) lines.resize(kPageRows);
      PrintLines(screen, lines, row);
      row += static_cast<int>(lines.size());
    }
    // Pages are read from the first on: every notice up to this page's
    // last has been shown.
    shown_ = std::max(shown_, pages[page].second);
    std::string prompt = "Press <Enter> to go back.";
    if (pages.size() > 1) {
      prompt = "Page " + std::to_string(page + 1) + " of " + std::to_string(pages.size()) + ": ";
      if (page + 1 < pages.size()) prompt += "<PgDn> next page, ";
      if (page > 0) prompt += "<PgUp> previous page, ";
      prompt += "<Enter> back.";
    }
    DrawMemoryPrompt(screen, prompt);
    for (;;) {
      const PageKey taken = TakePageKey(t.console.WaitKey(), page, pages.size());
      if (taken == PageKey::Leave) return;
      if (taken == PageKey::Turned) break;
    }
  }
}

}  // namespace zel
