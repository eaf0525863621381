// The screens of the memory features, on the graphics screen in the
// trainer's style (white on blue inside a framed panel, labels in light
// cyan): the summary after a review, the screen that says nothing is due,
// and the progress screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/fit_text.h"
#include "trainer/memory/review_plan.h"
#include "trainer/shell/trainer.h"

namespace zel {

// The colours of the memory screens: labels, the text they label, hints.
inline constexpr int kMemoryLabel = 11;
inline constexpr int kMemoryText = 15;
inline constexpr int kMemoryHint = 7;

struct ReviewTally {
  int reviewed = 0;
  int right = 0;
};

// The notices' rows: from this column to the panel's last column.
inline constexpr int kMemoryNoticeColumn = 6;
inline constexpr size_t kMemoryNoticeWidth =
    static_cast<size_t>(LastColumnInside(625) - kMemoryNoticeColumn + 1);

// Clears the graphics screen to the framed panel with `title` on row 3.
void StartMemoryScreen(Screen& screen, int titleColumn, std::string_view title);
// The screen's keys in grey, centred on row 24.
void DrawMemoryPrompt(Screen& screen, std::string_view prompt);

// "today", "tomorrow, 2026-12-24" or "on 2026-12-30, in 7 days".
std::string DueText(UtcDay due, UtcDay today);

// Each memory screen shows its notices (see NoticeBoard) and returns how
// many of them, counted from the first, the learner was shown.
size_t ShowReviewSummary(Trainer& t, const ReviewTally& tally, const std::vector<CardRef>& cards,
                         const std::vector<CardRef>& left, const MemoryBook& book, UtcDay today,
                         const std::vector<std::string>& notices);
size_t ShowNothingDue(Trainer& t, const std::vector<CardRef>& cards, const MemoryBook& book,
                      UtcDay today, const std::vector<std::string>& notices);

// Whose answers the progress screen's 30-day chart counts: every answer of
// the history, or (for lists named on the command line) only those given
// in tests and reviews of the lists shown.
enum class ProgressChart { AllAnswers, ShownLists };

// What the progress screen says of the memory under its title (the
// weights that schedule) and above the chart of answers (the reviews a day
// ahead); an empty line is not drawn.
struct MemoryOutlook {
  std::string weights;
  std::string workload;
};

// Draws the progress screen with its first lists (for pictures and tests);
// ShowProgress also pages through the lists (PgDn, PgUp) and the notices
// (N) until Enter or Esc.
void DrawProgress(Trainer& t, const std::vector<NamedList>& lists, const MemoryBook& book,
                  UtcDay today, const std::vector<std::string>& notices,
                  ProgressChart chart = ProgressChart::AllAnswers,
                  const MemoryOutlook& outlook = {});
size_t ShowProgress(Trainer& t, const std::vector<NamedList>& lists, const MemoryBook& book,
                    UtcDay today, const std::vector<std::string>& notices, ProgressChart chart,
                    const MemoryOutlook& outlook = {});

}  // namespace zel
