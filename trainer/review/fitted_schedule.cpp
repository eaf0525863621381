#include "trainer/review/fitted_schedule.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "trainer/memory/card_outlook.h"
#include "trainer/review/review_screens.h"

namespace zel {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr auto kQuietTime = std::chrono::milliseconds(500);
constexpr auto kLookInterval = std::chrono::milliseconds(16);

// The fit's screen: one line of progress, and how to stop it.
void DrawFitting(Screen& screen, int percent) {
  StartMemoryScreen(screen, 30, "Fitting your memory");
  char line[80];
  std::snprintf(line, sizeof line, "Fitting the schedule to your answers: %3d%%", percent);
  screen.PrintAt(12, 18, line);
  screen.SetForeground(kMemoryHint);
  screen.PrintAt(14, 20, "Press <Esc> to go on without it for now.");
  screen.SetForeground(kMemoryText);
}

// The note kept for this history's first `count` answers, if it is one.
std::optional<MemoryFit> NoteFor(const std::optional<MemoryFit>& note, const AnswerLog& log,
                                 size_t count) {
  if (!note || note->inputAnswers != count || note->inputAnswers > log.size() ||
      FitInputHash(log, count) != note->inputHash) {
    return std::nullopt;
  }
  return note;
}

MemoryFit FitNow(Console& console, const AnswerLog& log, size_t count) {
  const auto start = SteadyClock::now();
  // The first look is at once: an Esc pressed already stops the fit.
  auto lastLook = start - kLookInterval;
  int shownPercent = -1;
  return FitMemory(log, count, [&](double done) {
    const auto now = SteadyClock::now();
    if (now - lastLook < kLookInterval) return true;
    lastLook = now;
    console.EndIfAsked();
    if (now - start >= kQuietTime) {
      const int percent = static_cast<int>(done * 100);
      if (percent != shownPercent) {
        DrawFitting(console.screen, percent);
        shownPercent = percent;
      }
    }
    // Keys other than Esc wait for no one here: they are dropped.
    for (Key key = console.PollKey(); !key.empty(); key = console.PollKey()) {
      if (key == "\x1b") return false;
    }
    return true;
  });
}

}  // namespace

MemoryFit ScheduleWithFit(Console& console, MemoryContext& memory, MemoryBook& book) {
  const size_t count = FitAnswerCount(book.log.size());
  MemoryFit fit;
  if (count > 0) {
    std::optional<MemoryFit> note;
    if (const std::optional<std::string> text = memory.storage.FitNote()) {
      note = ParseFitNote(*text);
    }
    if (std::optional<MemoryFit> kept = NoteFor(note, book.log, count)) {
      fit = *kept;
    } else {
      fit = FitNow(console, book.log, count);
      if (fit.source != WeightsSource::Skipped) {
        memory.storage.KeepFitNote(FormatFitNote(fit));
      } else if (note && note->inputAnswers < count) {
        // The last fit of these answers, at an earlier count of them.
        if (std::optional<MemoryFit> earlier = NoteFor(note, book.log, note->inputAnswers)) {
          fit = *earlier;
        }
      }
    }
  }
  book.Reschedule(FsrsModel(fit.weights, memory.retention));
  return fit;
}

std::string Grouped(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<size_t>(at), ",");
  }
  return (n < 0 ? "-" : "") + digits;
}

std::string WorkloadLine(double retention, double reviewsPerDay) {
  char percent[16];
  std::snprintf(percent, sizeof percent, "%g", std::round(retention * 1000) / 10);
  const long long about = std::llround(reviewsPerDay);
  const std::string work = about == 0   ? "less than one review a day"
                           : about == 1 ? "about one review a day"
                                        : "about " + Grouped(about) + " reviews a day";
  return "At " + std::string(percent) + "% recall: " + work + " over the next " +
         std::to_string(kOutlookDays) + " days.";
}

std::string WeightsLine(const MemoryFit& fit, size_t historyAnswers) {
  switch (fit.source) {
    case WeightsSource::Fitted:
      return "Your own memory, fitted on " + Grouped(static_cast<long long>(fit.fittedAnswers)) +
             " answers: " + std::to_string(ImprovementPercent(fit)) + "% better than the defaults.";
    case WeightsSource::NotBetter:
      return "The default memory: fitted on " + Grouped(static_cast<long long>(fit.fittedAnswers)) +
             " answers, yours was no better.";
    case WeightsSource::Skipped:
      return "The default memory for now: the fit to your answers was stopped.";
    case WeightsSource::TooFewAnswers:
      break;
  }
  return "The default memory, until " + Grouped(static_cast<long long>(kFewestAnswersToFit)) +
         " answers (you have " + Grouped(static_cast<long long>(historyAnswers)) + ").";
}

}  // namespace zel
