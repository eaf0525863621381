// The progress screen: one bar per list on rows 6 to 11 (new cards grey,
// learning yellow, well known light green, scaled to the largest list, from
// column 15, at most 40 cells), with the counts beside it, six lists a page
// or five above a row that pages through them with PgDn and PgUp; then the answers
// of each of the last 30 days as bars one cell wide, two columns apart from
// column 10, rising from row 19, right answers light green under wrong ones
// light red, with the day of the month below every seventh day back from
// today. Without list names the chart counts every answer of the history
// (lists since deleted included); with names, those of the named lists.
// Under the title, which weights schedule the learner; above the chart,
// the reviews a day ahead at the desired retention.
#include <algorithm>
#include <cstdio>

#include "trainer/review/bar_chart.h"
#include "trainer/review/notice_board.h"
#include "trainer/review/review_screens.h"
#include "trainer/testing/judging.h"
#include "trainer/testing/question_cycle.h"
#include "trainer/wordlists/load_word_list.h"

namespace zel {
namespace {

constexpr int kNew = 7;
constexpr int kLearning = 14;
constexpr int kWellKnown = 10;
constexpr int kRight = 10;
constexpr int kWrong = 12;
constexpr int kListRows = 6;
constexpr int kBarHalves = 80;

size_t ListsPerPage(size_t lists) { return lists > kListRows ? kListRows - 1 : kListRows; }
size_t ListPages(size_t lists) {
  return std::max<size_t>(1, (lists + ListsPerPage(lists) - 1) / ListsPerPage(lists));
}

std::string Count(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%4d", std::min(n, 9999));
  return text;
}

void At(Screen& screen, int row, int column, int colour, std::string_view text) {
  screen.SetForeground(colour);
  screen.PrintAt(row, column, text);
  screen.SetForeground(kMemoryText);
}

// The list's bar of `bar` half cells cut into its well-known, learning and
// new parts, so that their sum is the bar; a part that holds cards gets a
// whole cell at least, taken from the largest, so that it never vanishes.
std::vector<BarSegment> SplitBar(int bar, const ListProgress& p) {
  const int total = p.newCards + p.learning + p.wellKnown;
  std::vector<BarSegment> parts = {{0, kWellKnown}, {0, kLearning}, {0, kNew}};
  if (total == 0) return parts;
  const int counts[] = {p.wellKnown, p.learning, p.newCards};
  int cumulative = 0;
  int used = 0;
  for (size_t i = 0; i < 3; ++i) {
    cumulative += counts[i];
    parts[i].halves = bar * cumulative / total - used;
    used += parts[i].halves;
  }
  for (size_t i = 0; i < 3; ++i) {
    if (counts[i] == 0 || parts[i].halves >= 2) continue;
    auto largest = std::max_element(
        parts.begin(), parts.end(),
        [](const BarSegment& a, const BarSegment& b) { return a.halves < b.halves; });
    const int wanted = std::min(2 - parts[i].halves, largest->halves - 2);
    if (wanted <= 0) continue;
    largest->halves -= wanted;
    parts[i].halves += wanted;
  }
  return parts;
}

// The lists' page `page`: six lists a page when they fit, else five above
// a row that says which are shown and how to see the others.
void DrawLists(Screen& screen, const std::vector<ListProgress>& lists, size_t page) {
  At(screen, 5, 6, kMemoryLabel, "List");
  At(screen, 5, 57, kNew, "new");
  At(screen, 5, 62, kLearning, "learning");
  At(screen, 5, 72, kWellKnown, "known");
  int largest = 0;
  for (const ListProgress& p : lists)
    largest = std::max(largest, p.newCards + p.learning + p.wellKnown);
  const size_t perPage = ListsPerPage(lists.size());
  const size_t first = page * perPage;
  const size_t shown = std::min(perPage, lists.size() - std::min(first, lists.size()));
  for (size_t i = 0; i < shown; ++i) {
    const ListProgress& p = lists[first + i];
    const int row = 6 + static_cast<int>(i);
    screen.PrintAt(row, 6, p.name.substr(0, 8));
    const int total = p.newCards + p.learning + p.wellKnown;
    const int bar = HalvesFor(total, largest, kBarHalves);
    DrawHorizontalBar(screen, row, 15, SplitBar(bar, p));
    screen.PrintAt(row, 56, Count(p.newCards));
    screen.PrintAt(row, 66, Count(p.learning));
    screen.PrintAt(row, 73, Count(p.wellKnown));
  }
  if (perPage < lists.size()) {
    const size_t pages = ListPages(lists.size());
    std::string hint = "Lists " + std::to_string(first + 1) + " to " +
                       std::to_string(first + shown) + " of " + std::to_string(lists.size()) + ":";
    if (page + 1 < pages) hint += " <PgDn> shows the next";
    if (page + 1 < pages && page > 0) hint += ",";
    if (page > 0) hint += " <PgUp> the previous";
    At(screen, 5 + kListRows, 6, kMemoryHint, hint + ".");
  }
  if (lists.empty()) At(screen, 6, 6, kMemoryHint, "There are no lists in this folder.");
  At(screen, 12, 6, kMemoryHint, "Well known: remembered for 21 days or more.");
}

void DrawDays(Screen& screen, const std::array<DayTally, kProgressDays>& days, UtcDay today) {
  int answers = 0, right = 0, most = 0;
  for (const DayTally& d : days) {
    answers += d.answers;
    right += d.right;
    most = std::max(most, d.answers);
  }
  At(screen, 14, 6, kMemoryLabel, "Answers on each of the last 30 days:");
  screen.PrintAt(14, 43,
                 NumberText(answers) + (answers == 1 ? "answer," : "answers,") +
                     NumberText(RoundedPercent(right, answers)) + "% right");
  At(screen, 15, 5, kMemoryHint, Count(most));
  for (int i = 0; i < kProgressDays; ++i) {
    const DayTally& d = days[static_cast<size_t>(i)];
    const int column = 10 + 2 * i;
    const int bar = HalvesFor(d.answers, most, 10);
    const int rightHalves =
        d.answers ? static_cast<int>((static_cast<long long>(bar) * d.right * 2 + d.answers) /
                                     (2 * d.answers))
                  : 0;
    DrawVerticalBar(screen, 19, column, 1, {{rightHalves, kRight}, {bar - rightHalves, kWrong}});
    // Every seventh day, counted back from today.
    if ((kProgressDays - 1 - i) % 7 == 0) {
      char text[16];
      std::snprintf(text, sizeof text, "%02d", DayOfMonth(today - (kProgressDays - 1) + i));
      At(screen, 20, column, kMemoryHint, text);
    }
  }
  At(screen, 20, 73, kRight, "right");
  At(screen, 19, 73, kWrong, "wrong");
}

void DrawProgressPage(Trainer& t, const std::vector<NamedList>& lists,
                      const std::vector<ListProgress>& progress, const MemoryBook& book,
                      UtcDay today, NoticeBoard& notices, ProgressChart chart,
                      const MemoryOutlook& outlook, size_t page) {
  Screen& screen = t.screen;
  StartMemoryScreen(screen, 34, "Your progress");
  At(screen, 4, 6, kMemoryHint, outlook.weights.substr(0, 72));
  At(screen, 13, 6, kMemoryHint, outlook.workload.substr(0, 72));
  DrawLists(screen, progress, page);
  std::vector<std::string> names;
  for (const NamedList& named : lists) names.push_back(named.name);
  DrawDays(screen, RecentDays(book, today, chart == ProgressChart::ShownLists ? &names : nullptr),
           today);
  notices.Draw(screen, 21, 22);
  screen.SetForeground(kMemoryHint);
  screen.PrintAt(24, 29, "Press <Enter> to leave.");
  screen.SetForeground(kMemoryText);
}

}  // namespace

void DrawProgress(Trainer& t, const std::vector<NamedList>& lists, const MemoryBook& book,
                  UtcDay today, const std::vector<std::string>& notices, ProgressChart chart,
                  const MemoryOutlook& outlook) {
  NoticeBoard board(notices);
  DrawProgressPage(t, lists, ProgressOf(lists, book), book, today, board, chart, outlook, 0);
}

size_t ShowProgress(Trainer& t, const std::vector<NamedList>& lists, const MemoryBook& book,
                    UtcDay today, const std::vector<std::string>& notices, ProgressChart chart,
                    const MemoryOutlook& outlook) {
  const std::vector<ListProgress> progress = ProgressOf(lists, book);
  NoticeBoard board(notices);
  const size_t pages = ListPages(progress.size());
  size_t page = 0;
  for (;;) {
    DrawProgressPage(t, lists, progress, book, today, board, chart, outlook, page);
    for (;;) {
      const Key key = t.console.WaitKey();
      if (board.TakeKey(t, key)) break;
      const PageKey taken = TakePageKey(key, page, pages);
      if (taken == PageKey::Leave) return board.Shown();
      if (taken == PageKey::Turned) break;
    }
  }
}

}  // namespace zel
