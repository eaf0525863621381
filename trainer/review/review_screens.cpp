// The summary and nothing-due screens share their frame, the line that says
// when the next card is due, and the chart of the cards due on each of the
// next 14 days: one bar of two cells per day, four columns apart from
// column 12, rising from row 18, with the day of the month below on row 19
// and the count on row 20.
#include "trainer/review/review_screens.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "trainer/review/bar_chart.h"
#include "trainer/review/notice_board.h"
#include "trainer/testing/judging.h"
#include "trainer/testing/question_cycle.h"
#include "trainer/wordlists/load_word_list.h"

namespace zel {
namespace {

constexpr int kDueBar = 11;

// The label has columns 8 to 29, 22 characters, before the value starts. The text colour is left
// set for whatever is printed next.
void Labelled(Screen& screen, int row, std::string_view label, std::string_view value) {
  screen.SetForeground(kMemoryLabel);
  screen.PrintAt(row, 8, label);
  screen.SetForeground(kMemoryText);
  screen.PrintAt(row, 30, value);
}

// Without a next due day there are two cases to tell apart: the lists are empty, or they hold
// cards the book has no due day for.
std::string NextDueLine(const std::vector<CardRef>& cards, const MemoryBook& book, UtcDay today) {
  if (const std::optional<UtcDay> next = NextDueDay(cards, book)) {
    return "The next card is due " + DueText(*next, today) + ".";
  }
  if (cards.empty()) return "These lists hold no cards.";
  return "New cards are waiting: none has been answered yet.";
}

std::string Cards(int n, std::string_view kind) {
  return std::to_string(n) + " " + std::string(kind) + (n == 1 ? " card" : " cards");
}

// A card found in the book counts as due, one not found there as new. Three cards of which one is
// unknown give "Still to review today: 2 due cards and 1 new card." Call it with at least one card
// left, since the sentence has no wording for none.
std::string LeftForTodayLine(const std::vector<CardRef>& left, const MemoryBook& book) {
  int due = 0;
  for (const CardRef& card : left) {
    if (book.Find(card.pair, card.direction)) ++due;
  }
  const int fresh = static_cast<int>(left.size()) - due;
  std::string line = "Still to review today: ";
  if (due > 0) line += Cards(due, "due");
  if (due > 0 && fresh > 0) line += " and ";
  if (fresh > 0) line += Cards(fresh, "new");
  return line + ".";
}

void DrawDueChart(Screen& screen, const std::vector<CardRef>& cards, const MemoryBook& book,
                  UtcDay today) {
  const std::array<int, kForecastDays> due = DueForecast(cards, book, today);
  // The busiest day sets the scale. If no card is due on these days it is 0, and HalvesFor then
  // gives 0 for each day, so no bars are drawn.
  const int most = *std::max_element(due.begin(), due.end());
  screen.SetForeground(kMemoryLabel);
  screen.PrintAt(11, 8, "Cards due on each of the next 14 days:");
  for (int k = 0; k < kForecastDays; ++k) {
    const int column = 12 + 4 * k;
    // Twelve halves are six cells, so the tallest bar covers rows 13 to 18 and stays below the
    // heading. With 20 cards on the busiest day, a day with 1 card still gets one half.
    DrawVerticalBar(screen, 18, column, 2,
                    {{HalvesFor(due[static_cast<size_t>(k)], most, 12), kDueBar}});
    char text[16];
    std::snprintf(text, sizeof text, "%02d", DayOfMonth(today + k));
    screen.SetForeground(kMemoryHint);
    screen.PrintAt(19, column, text);
    // The cap keeps the count to three characters. Starting one column to the left puts its last
    // two digits under the two cells of the bar.
    std::snprintf(text, sizeof text, "%3d", std::min(due[static_cast<size_t>(k)], 999));
    screen.SetForeground(kMemoryText);
    screen.PrintAt(20, column - 1, text);
  }
  screen.SetForeground(kMemoryText);
}

// Draws the screen (`draw`, with the notices on rows 21 and 22) and waits
// for Enter or Esc; N reads every notice, then the screen comes again. How
// many notices were shown.
size_t ShowUntilLeft(Trainer& t, std::string_view prompt, const std::vector<std::string>& notices,
                     const std::function<void()>& draw) {
  NoticeBoard board(notices);
  for (;;) {
    draw();
    board.Draw(t.screen, 21, 22);
    DrawMemoryPrompt(t.screen, prompt);
    Key key;
    do {
      key = t.console.WaitKey();
      if (IsKey(key, kEnter) || IsKey(key, kEsc)) return board.Shown();
    } while (!board.TakeKey(t, key));
  }
}

}  // namespace

// Leaves the text colour set at the end; ShowNothingDue prints its first line straight after this
// without choosing a colour.
void StartMemoryScreen(Screen& screen, int titleColumn, std::string_view title) {
  screen.SetScreenMode(GraphicsMode);
  screen.SetColors(kMemoryText, 1);
  screen.ClearScreen();
  screen.SetCursorVisible(false);
  DrawFramedPanel(screen, 15, 15, 625, 320);
  screen.SetForeground(kMemoryLabel);
  screen.PrintAt(3, titleColumn, title);
  screen.SetForeground(kMemoryText);
}

void DrawMemoryPrompt(Screen& screen, std::string_view prompt) {
  screen.SetForeground(kMemoryHint);
  screen.PrintAt(24, static_cast<int>(41 - prompt.size() / 2), prompt);
  screen.SetForeground(kMemoryText);
}

std::string DueText(UtcDay due, UtcDay today) {
  // An overdue card also reads "today", so the count of days below is 2 or more.
  if (due <= today) return "today";
  if (due == today + 1) return "tomorrow, " + FormatIsoDate(due);
  return "on " + FormatIsoDate(due) + ", in " + std::to_string(due - today) + " days";
}

size_t ShowReviewSummary(Trainer& t, const ReviewTally& tally, const std::vector<CardRef>& cards,
                         const std::vector<CardRef>& left, const MemoryBook& book, UtcDay today,
                         const std::vector<std::string>& notices) {
  Screen& screen = t.screen;
  return ShowUntilLeft(t, "Press <Enter> to end the review.", notices, [&] {
    StartMemoryScreen(screen, 34, "Review summary");
    Labelled(screen, 5, "Cards reviewed:", NumberText(tally.reviewed));
    Labelled(screen, 6, "Answered right:", NumberText(tally.right));
    Labelled(screen, 7, "Score:", NumberText(RoundedPercent(tally.right, tally.reviewed)) + "%");
    if (left.empty()) {
      screen.PrintAt(9, 8, NextDueLine(cards, book, today));
    } else {
      // Cards are still there to review today (the session was left early,
      // or new cards wait): the next due day alone would say otherwise.
      screen.PrintAt(9, 8, LeftForTodayLine(left, book));
      if (const std::optional<UtcDay> next = NextDueDay(cards, book); next && *next > today) {
        screen.PrintAt(10, 8, "After them, the next card is due " + DueText(*next, today) + ".");
      }
    }
    DrawDueChart(screen, cards, book, today);
  });
}

size_t ShowNothingDue(Trainer& t, const std::vector<CardRef>& cards, const MemoryBook& book,
                      UtcDay today, const std::vector<std::string>& notices) {
  Screen& screen = t.screen;
  return ShowUntilLeft(t, "Press <Enter> to end the review.", notices, [&] {
    StartMemoryScreen(screen, 35, "Nothing is due");
    screen.PrintAt(6, 8, "There is no card to review now.");
    screen.PrintAt(8, 8, NextDueLine(cards, book, today));
    DrawDueChart(screen, cards, book, today);
  });
}

}  // namespace zel
