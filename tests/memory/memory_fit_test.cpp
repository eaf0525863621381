// The fit of FSRS-6's weights to a learner's answers: its gradient, its
// data, the reference's outlier filter and first stabilities, when it is
// made and what it is kept as, and what it gains on made-up learners. The
// fit against the reference optimiser itself is fit_oracle.mjs.
#include "trainer/memory/memory_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/simulated_learner.h"
#include "trainer/memory/fitting/fsrs_gradient.h"
#include "trainer/memory/fitting/initial_stability.h"

namespace zel {
namespace {

using fitting::CardLoss;
using fitting::FitCard;
using fitting::FitItem;
using fitting::Gradient;
using fitting::LossTerms;
using fitting::ScoredReview;

const auto Good = Grade::Good;
const auto Again = Grade::Again;

// Same-day answers, recalls, lapses and a long gap: every branch of the model.
const FitCard kCard = {{0, Good}, {0, Again}, {2, Good},   {5, Again}, {0, Good},
                       {3, Good}, {9, Good},  {20, Again}, {1, Good},  {40, Good}};
const std::vector<ScoredReview> kScored = {{2, 1.0}, {3, 0.5}, {5, 1},  {6, 0.3},
                                           {7, 1},   {8, 1},   {9, 0.8}};

TEST(MemoryFit, GradientIsTheLossesSlope) {
  FsrsWeights hard = test::kHardMemory;
  for (const FsrsWeights& w : {kFsrsWeights, hard}) {
    Gradient gradient{};
    CardLoss(LossTerms(w), kCard, kScored, &gradient);
    for (size_t k = 0; k < 21; ++k) {
      const double h = 1e-6 * std::max(1.0, std::fabs(w[k]));
      FsrsWeights up = w, down = w;
      up[k] += h;
      down[k] -= h;
      const double slope = (CardLoss(LossTerms(up), kCard, kScored, nullptr) -
                            CardLoss(LossTerms(down), kCard, kScored, nullptr)) /
                           (2 * h);
      EXPECT_NEAR(gradient[k], slope, 1e-5 * std::max(1.0, std::fabs(slope))) << "w" << k;
    }
  }
}

TEST(MemoryFit, TheFitsLossIsTheSchedulersPrediction) {
  // With weight 1 on every later-day review, the loss of the gradient's
  // pass is the log loss of the scheduler's own predictions.
  std::vector<ScoredReview> all;
  std::vector<FitItem> items;
  for (uint32_t i = 1; i < kCard.size(); ++i) {
    if (kCard[i].elapsedDays == 0) continue;
    all.push_back({i, 1.0});
    items.push_back({0, i});
  }
  const fitting::FitScore score = fitting::ScoreWeights(kFsrsWeights, {kCard}, items);
  EXPECT_EQ(score.answers, static_cast<long long>(items.size()));
  EXPECT_NEAR(CardLoss(LossTerms(kFsrsWeights), kCard, all, nullptr),
              score.logLoss * static_cast<double>(items.size()), 1e-12);
}

TEST(MemoryFit, DataPredictsLaterDayAnswersFromEachCardsOwn) {
  // Card 7: day 10 right, day 10 wrong, day 12 right; card 3: day 11, 15.
  const AnswerLog log = {{7, 10, true}, {7, 10, false}, {3, 11, true},
                         {7, 12, true}, {3, 15, false}, {3, 15, true}};
  const fitting::FitData data = FitDataOf(log, log.size());
  ASSERT_EQ(data.cards.size(), 2u);
  EXPECT_EQ(data.cards[0].size(), 3u);
  EXPECT_EQ(data.cards[0][1].elapsedDays, 0);
  EXPECT_EQ(data.cards[0][2].elapsedDays, 2);
  EXPECT_EQ(data.cards[1][1].elapsedDays, 4);
  EXPECT_EQ(data.cards[1][2].elapsedDays, 0);
  // The predicted answers, in the order given, and where each stands.
  ASSERT_EQ(data.items.size(), 2u);
  EXPECT_EQ(data.items[0].card, 0u);
  EXPECT_EQ(data.items[0].index, 2u);
  EXPECT_EQ(data.items[1].card, 1u);
  EXPECT_EQ(data.itemAnswers, (std::vector<size_t>{3, 4}));
  // Only the first answers count for a shorter prefix, and the hash is of them.
  EXPECT_EQ(FitDataOf(log, 3).items.size(), 0u);
  EXPECT_NE(FitInputHash(log, 3), FitInputHash(log, 4));
  AnswerLog changed = log;
  changed[1].right = true;
  EXPECT_NE(FitInputHash(log, log.size()), FitInputHash(changed, log.size()));
}

TEST(MemoryFit, OutlierFilterLeavesOutCardsOfGroupsTooSmallToTrust) {
  // 30 cards first Good and seen again after 3 days, 4 after 5 days, 10
  // after 200 days: the 4 are the smallest group (below 20 answers in all:
  // removed), the 200-day group is past 100 days; both go with all their
  // later items.
  std::vector<FitCard> cards;
  std::vector<FitItem> items;
  auto add = [&](int days, int count) {
    for (int i = 0; i < count; ++i) {
      const auto card = static_cast<uint32_t>(cards.size());
      cards.push_back({{0, Good}, {days, Good}, {days * 2, Again}});
      items.push_back({card, 1});
      items.push_back({card, 2});
    }
  };
  add(3, 30);
  add(5, 4);
  add(200, 10);
  const fitting::FilteredItems filtered = fitting::FilterOutliers(cards, items);
  EXPECT_EQ(filtered.initialisation.size(), 30u);
  EXPECT_EQ(filtered.training.size(), 60u);
  for (const FitItem& item : filtered.training) EXPECT_LT(item.card, 30u);
}

TEST(MemoryFit, FirstStabilitiesFilledInForTheGradesNeverGiven) {
  struct Case {
    const char* name;
    std::array<double, 4> stability;
    std::array<int, 4> answers;
    std::array<double, 4> expected;
  };
  const double hard = std::pow(0.5, 0.41) * std::pow(4.0, 0.59);
  const std::vector<Case> cases = {
      {"Again and Good",
       {0.5, 0, 4, 0},
       {10, 0, 30, 0},
       {0.5, hard, 4, std::pow(hard, 1 - 1 / 0.54) * std::pow(4.0, 1 / 0.54)}},
      {"Again above Good, Good the larger group", {5, 0, 4, 0}, {10, 0, 30, 0}, {4, 4, 4, 4}},
      {"Good alone: the defaults scaled",
       {0, 0, 4.613, 0},
       {0, 0, 30, 0},
       {0.424, 2.5862, 4.613, 16.5912}},
      {"kept within 100 days", {0, 0, 90, 0}, {0, 0, 30, 0}, {8.272, 50.4566, 90, 100}},
  };
  for (const Case& c : cases) {
    const std::array<double, 4> got = fitting::SmoothAndFill(c.stability, c.answers);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-3) << c.name << " " << i;
  }
}

TEST(MemoryFit, FirstStabilityIsWhereTheRecallFits) {
  // Cards first right, then recalled 90 % of the time after 10 days: the
  // stability (by definition recall 90 % at it) lands near 10 days, pulled
  // a little towards the default 2.3 days.
  std::vector<FitCard> cards;
  std::vector<FitItem> items;
  for (int i = 0; i < 200; ++i) {
    cards.push_back({{0, Good}, {10, i % 10 == 0 ? Again : Good}});
    items.push_back({static_cast<uint32_t>(i), 1});
  }
  const auto initial = fitting::FitInitialStabilities(cards, items, 0.9);
  ASSERT_TRUE(initial);
  EXPECT_GT(initial->stability[2], 8.5);
  EXPECT_LT(initial->stability[2], 10);
  EXPECT_EQ(initial->answers[2], 200);
  EXPECT_FALSE(fitting::FitInitialStabilities(cards, {}, 0.9));
}

TEST(MemoryFit, AFitIsMadeAtEachQuarterMoreAnswers) {
  const std::vector<std::pair<size_t, size_t>> cases = {
      {0, 0},         {999, 0},       {1000, 1000},   {1249, 1000},   {1250, 1250},
      {1562, 1562},   {1951, 1562},   {1952, 1952},   {22717, 18175}, {22718, 22718},
      // From here a quarter is more than 5,000 answers: 5,000 more.
      {27717, 22718}, {27718, 27718}, {100000, 97718}};
  for (const auto& [answers, fitted] : cases) EXPECT_EQ(FitAnswerCount(answers), fitted) << answers;
}

TEST(MemoryFit, NoteReadsBackAndRefusesWhatItDidNotWrite) {
  MemoryFit fit;
  fit.source = WeightsSource::Fitted;
  fit.fitted = test::kHardMemory;
  fit.weights = fit.fitted;
  fit.inputHash = 0x0123456789abcdefu;
  fit.inputAnswers = 1250;
  fit.fittedAnswers = 1011;
  fit.fittedScore = {0.31, 0.042, 200};
  fit.defaultScore = {0.33, 0.071, 200};
  const std::string note = FormatFitNote(fit);
  const std::optional<MemoryFit> back = ParseFitNote(note);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->weights, fit.weights);
  EXPECT_EQ(back->inputHash, fit.inputHash);
  EXPECT_EQ(back->fittedAnswers, 1011u);
  EXPECT_EQ(back->defaultScore.rmseBins, 0.071);
  EXPECT_EQ(ImprovementPercent(*back), 40);
  // A note of weights that were not better schedules with the defaults.
  fit.source = WeightsSource::NotBetter;
  EXPECT_EQ(ParseFitNote(FormatFitNote(fit))->weights, kFsrsWeights);

  auto replaced = [&](std::string_view from, std::string_view to) {
    std::string text = note;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::vector<std::string> damaged = {
      "",
      note.substr(0, note.size() - 1),
      note + "more\n",
      replaced("zelvora memory fit 1", "zelvora memory fit 2"),
      replaced("source fitted", "source skipped"),
      replaced("0123456789abcdef", "0123456789abcdeg"),
      // w0 of 1e10 days, past the bounds a fit keeps it in.
      replaced("weights 3fb47ae147ae147b", "weights 4202a05f20000000"),
  };
  for (const std::string& text : damaged) EXPECT_FALSE(ParseFitNote(text)) << text;
}

TEST(MemoryFit, TooFewAnswersOrAStoppedFitLeaveTheDefaults) {
  test::LearnerPlan plan;
  plan.days = 20;
  const AnswerLog log = test::SimulateLearner(plan);
  ASSERT_LT(log.size(), kFewestAnswersToFit);
  EXPECT_EQ(FitMemory(log, log.size(), [](double) { return true; }).source,
            WeightsSource::TooFewAnswers);
  plan.days = 60;
  const AnswerLog more = test::SimulateLearner(plan);
  const MemoryFit stopped =
      FitMemory(more, FitAnswerCount(more.size()), [](double) { return false; });
  EXPECT_EQ(stopped.source, WeightsSource::Skipped);
  EXPECT_EQ(stopped.weights, kFsrsWeights);
}

// The aim: a year of a learner whose memory is harder than the
// defaults is scheduled with weights that predict the answers held out at
// least a quarter better (RMSE(bins)) than the defaults.
TEST(MemoryFit, AYearOfAHarderMemoryIsPredictedAQuarterBetter) {
  const AnswerLog log = test::SimulateLearner({});
  const MemoryFit fit = FitMemory(log, FitAnswerCount(log.size()), [](double) { return true; });
  ASSERT_EQ(fit.source, WeightsSource::Fitted);
  EXPECT_EQ(fit.weights, fit.fitted);
  EXPECT_GE(ImprovementPercent(fit), 25);
  EXPECT_LT(fit.fittedScore.logLoss, fit.defaultScore.logLoss);
  EXPECT_GT(fit.fittedScore.answers, 5000);
  // The answers held out are the last fifth of those predicted.
  EXPECT_LT(fit.fittedAnswers, fit.inputAnswers);
  EXPECT_GT(fit.fittedAnswers, fit.inputAnswers * 7 / 10);
}

TEST(MemoryFit, ALearnerWithTheDefaultMemoryIsNotMadeWorse) {
  test::LearnerPlan plan;
  plan.memory = kFsrsWeights;
  const AnswerLog log = test::SimulateLearner(plan);
  const MemoryFit fit = FitMemory(log, FitAnswerCount(log.size()), [](double) { return true; });
  EXPECT_LE(
      fit.source == WeightsSource::Fitted ? fit.fittedScore.logLoss : fit.defaultScore.logLoss,
      fit.defaultScore.logLoss);
  if (fit.source != WeightsSource::Fitted) {
    EXPECT_EQ(fit.weights, kFsrsWeights);
  }
}

TEST(MemoryFit, TheSameAnswersGiveTheSameWeightsOnCoresOrInTurn) {
  test::LearnerPlan plan;
  plan.days = 90;
  const AnswerLog log = test::SimulateLearner(plan);
  const fitting::FitData data = FitDataOf(log, log.size());
  auto fit = [&](fitting::FitRuns runs) {
    return fitting::FitWeights(
               data.cards, data.items, [](double) { return true; }, runs)
        .weights;
  };
  const FsrsWeights onCores = fit(fitting::FitRuns::OnCores);
  EXPECT_NE(onCores, kFsrsWeights);
  EXPECT_EQ(onCores, fit(fitting::FitRuns::InTurn));
  EXPECT_EQ(onCores, fit(fitting::FitRuns::OnCores));
}

}  // namespace
}  // namespace zel
