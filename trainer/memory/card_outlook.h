// What lies ahead for the cards of the lists: the leeches among them, the
// cards forgotten again and again, and the reviews a day that their
// schedule asks for. Pure functions of the lists' cards, the memory book
// and the day.
#pragma once

#include <string>
#include <vector>

#include "trainer/memory/review_plan.h"

namespace zel {

// Anki's rule: a card is a leech at its 8th lapse, and is named again at
// every 4th lapse after (12, 16, ...).
inline constexpr int kLeechLapses = 8;
inline constexpr int kLeechRepeatLapses = 4;

bool IsLeech(int lapses);
// Whether lapses going from `before` to `after` reach a count at which a
// leech is named.
bool BecameLeech(int before, int after);

// A pair whose card in one direction or both is a leech, with the list it
// is in and the most lapses of its cards.
struct Leech {
  WordEntry pair;
  std::string list;
  int lapses = 0;
};

// The leeches among `cards`, each pair once, most lapses first (of equal
// ones, in the cards' order).
std::vector<Leech> LeechesOf(const std::vector<CardRef>& cards, const MemoryBook& book);

// "Leech (forgotten 9 times): to read, in verbs. Rewrite it or add a
// hint.", the advice left out where the line would not fit in `width`.
std::string LeechNotice(const Leech& leech, size_t width);

inline constexpr int kOutlookDays = 30;

// The reviews a day, on average over the `days` days from `today`, that
// the cards already answered ask for at the book's model and retention:
// each card followed to its due days, each review recalled or not as its
// chance of recall there says, from draws that depend on nothing but the
// card (so the same lists and history give the same figure everywhere).
double ExpectedReviewsPerDay(const std::vector<CardRef>& cards, const MemoryBook& book,
                             UtcDay today, int days = kOutlookDays);

}  // namespace zel
