// Which cards a review asks and in which order, and the counts that the
// summary and progress screens show. Pure functions of the lists, the
// memory book and the day.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "trainer/memory/memory_book.h"
#include "wordfile/word_list.h"

namespace zel {

inline constexpr int kNewCardsPerDay = 10;
inline constexpr int kForecastDays = 14;
inline constexpr int kProgressDays = 30;
// A card is well known once its stability reaches three weeks.
inline constexpr double kWellKnownStabilityDays = 21.0;

struct NamedList {
  std::string name;  // without ".rus"
  WordList list;
};

// A card of the named lists: a pair in one direction, with the first list
// that holds it.
struct CardRef {
  WordEntry pair;
  Direction direction;
  std::string list;
};

// Every card of the lists once, in list order, each pair from Russian to
// English first.
std::vector<CardRef> CardsOf(const std::vector<NamedList>& lists);

// The cards due on `today` (those due earliest first; of cards due on the
// same day the one least likely remembered first), then up to
// `newPerDay` new cards, fewer by the new cards first answered today.
std::vector<CardRef> PlanReview(const std::vector<CardRef>& cards, const MemoryBook& book,
                                UtcDay today, int newPerDay);

// The earliest due day of the cards that have answers.
std::optional<UtcDay> NextDueDay(const std::vector<CardRef>& cards, const MemoryBook& book);

// Cards due on each of the days today ... today + 13; the first counts the
// cards due earlier too.
std::array<int, kForecastDays> DueForecast(const std::vector<CardRef>& cards,
                                           const MemoryBook& book, UtcDay today);

struct ListProgress {
  std::string name;
  int newCards = 0;
  int learning = 0;
  int wellKnown = 0;
};

// Per list, its cards (each pair twice, once a direction) by how well known
// they are; a pair in two lists counts in both.
std::vector<ListProgress> ProgressOf(const std::vector<NamedList>& lists, const MemoryBook& book);

// The answers of the 30 days that end with `today`, oldest first: all of
// them, or (with `lists`) those given in tests and reviews of those lists.
// Answers the book holds that are dated after today count as today's.
std::array<DayTally, kProgressDays> RecentDays(const MemoryBook& book, UtcDay today,
                                               const std::vector<std::string>* lists = nullptr);

}  // namespace zel
