// Leeches and the reviews a day ahead, from a book of known answers.
#include "trainer/memory/card_outlook.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

const Direction kRuEn = Direction::RussianToEnglish;
const Direction kEnRu = Direction::EnglishToRussian;

// A card answered right on day 0, then wrong `lapses` times, each on a
// later day than the answer before.
void Forgotten(MemoryBook& book, const WordEntry& pair, Direction d, int lapses) {
  UtcDay day = 100;
  book.Take(pair, d, true, day * kSecondsPerDay);
  for (int i = 0; i < lapses; ++i) book.Take(pair, d, false, ++day * kSecondsPerDay);
}

TEST(Leeches, AtTheEighthLapseThenEveryFourth) {
  const std::vector<std::pair<int, int>> named = {{7, 8}, {0, 9}, {11, 12}, {15, 16}, {19, 20}};
  for (const auto& [before, after] : named) EXPECT_TRUE(BecameLeech(before, after)) << after;
  const std::vector<std::pair<int, int>> quiet = {{0, 7}, {8, 9}, {9, 11}, {12, 15}, {8, 8}};
  for (const auto& [before, after] : quiet) EXPECT_FALSE(BecameLeech(before, after)) << after;
  EXPECT_FALSE(IsLeech(7));
  EXPECT_TRUE(IsLeech(8));
}

TEST(Leeches, OnlyLapsesOnLaterDaysCount) {
  // Wrong at first and wrong again on the same day is learning.
  MemoryBook book;
  const WordEntry pair{"cat", "kot"};
  for (int i = 0; i < 10; ++i) book.Take(pair, kRuEn, false, 100 * kSecondsPerDay);
  EXPECT_EQ(book.Find(pair, kRuEn)->lapses, 0);
  book.Take(pair, kRuEn, false, 101 * kSecondsPerDay);
  EXPECT_EQ(book.Find(pair, kRuEn)->lapses, 1);
}

TEST(Leeches, EachPairOnceWithItsListMostForgottenFirst) {
  MemoryBook book;
  const WordEntry reed{"to reed", "chitatx"}, cat{"cat", "kot"}, dog{"dog", "pes"};
  Forgotten(book, reed, kRuEn, 9);
  Forgotten(book, reed, kEnRu, 8);
  Forgotten(book, cat, kEnRu, 12);
  Forgotten(book, dog, kRuEn, 7);
  const std::vector<CardRef> cards = {{reed, kRuEn, "verbs"},
                                      {reed, kEnRu, "verbs"},
                                      {cat, kRuEn, "nouns"},
                                      {cat, kEnRu, "nouns"},
                                      {dog, kRuEn, "nouns"}};
  const std::vector<Leech> leeches = LeechesOf(cards, book);
  ASSERT_EQ(leeches.size(), 2u);
  EXPECT_EQ(leeches[0].pair, cat);
  EXPECT_EQ(leeches[0].lapses, 12);
  EXPECT_EQ(leeches[1].pair, reed);
  EXPECT_EQ(leeches[1].lapses, 9);
  EXPECT_EQ(leeches[1].list, "verbs");
  EXPECT_EQ(LeechNotice(leeches[1], 72),
            "Leech (forgotten 9 times): to reed, in verbs. Rewrite it or add a hint.");
  // The advice gives way to a long pair; the pair and the list stay.
  const Leech longOne{{std::string(32, 'x'), "a"}, "longlist", 10};
  EXPECT_EQ(LeechNotice(longOne, 72),
            "Leech (forgotten 10 times): " + std::string(32, 'x') + ", in longlist.");
}

TEST(Outlook, MoreReviewsADayForAHigherRecall) {
  MemoryBook book;
  std::vector<CardRef> cards;
  for (int i = 0; i < 50; ++i) {
    const WordEntry pair{"w" + std::to_string(i), "s"};
    book.Take(pair, kRuEn, true, 100 * kSecondsPerDay);
    book.Take(pair, kRuEn, i % 3 != 0, 103 * kSecondsPerDay);
    cards.push_back({pair, kRuEn, "list"});
  }
  // A card never answered asks for nothing yet.
  cards.push_back({{"new", "novyj"}, kRuEn, "list"});
  auto perDay = [&](double retention) {
    book.Reschedule(FsrsModel(kFsrsWeights, retention));
    return ExpectedReviewsPerDay(cards, book, 104);
  };
  const double relaxed = perDay(0.8);
  const double usual = perDay(0.9);
  const double strict = perDay(0.97);
  EXPECT_GT(usual, relaxed);
  EXPECT_GT(strict, usual * 1.5);
  // 50 cards, due within days, some answered again within the 30 days.
  EXPECT_GT(usual, 50.0 / 30);
  EXPECT_LT(usual, 50.0 * 6 / 30);
  // The same book gives the same figure.
  EXPECT_EQ(perDay(0.9), usual);
  EXPECT_EQ(ExpectedReviewsPerDay({}, book, 104), 0);
}

}  // namespace
}  // namespace zel
