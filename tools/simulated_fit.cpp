// A made-up learner's answers and this program's fit of them, for the
// oracle test against the reference optimiser (tests/memory/oracle.mjs)
// and for the figures in the notes:
//
//   simulated_fit [--memory hard|default] [--days N] [--new N] [--seed N]
//                 [--answers N] [--lists LAST-DAY] OUT-FOLDER
//
// writes OUT-FOLDER/answers.tsv (card, day, 1 or 0 a line, in the order
// given) and OUT-FOLDER/fit.json (the fitted weights, the split into the
// answers fitted on and those held out, the held-out scores of the fit and
// of the defaults, and the fit's time in seconds). With --lists, the
// learner's cards also become lists of OUT-FOLDER (sim1.rus, ...: two cards
// a pair, one a direction) and the answers a history file of one device,
// history/00000000000000a1.his, as the trainer writes them, the last day's
// answers on LAST-DAY (YYYY-MM-DD).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "tests/support/simulated_learner.h"
#include "trainer/memory/history/answer_record.h"
#include "trainer/memory/memory_fit.h"

namespace {

int Usage() {
  std::cerr << "usage: simulated_fit [--memory hard|default] [--days N] [--new N] [--seed N] "
               "[--answers N] [--lists LAST-DAY] OUT-FOLDER\n";
  return 2;
}

// Card c is pair c / 2 in direction c % 2; 200 pairs a list.
zel::WordEntry PairOf(uint32_t card) {
  const std::string n = std::to_string(card / 2);
  return {"word " + n, "slovo " + n};
}

void WriteFolder(const std::vector<zel::LoggedAnswer>& log, zel::UtcDay lastDay,
                 const std::string& out) {
  uint32_t cards = 0;
  for (const zel::LoggedAnswer& a : log) cards = std::max(cards, a.card + 1);
  const uint32_t pairs = (cards + 1) / 2;
  for (uint32_t first = 0; first < pairs; first += zel::kMaxListEntries) {
    std::ofstream list(out + "/sim" + std::to_string(first / zel::kMaxListEntries + 1) + ".rus");
    for (uint32_t p = first; p < std::min(pairs, first + zel::kMaxListEntries); ++p) {
      const zel::WordEntry pair = PairOf(p * 2);
      list << pair.english << ',' << pair.russian << ',';
    }
  }
  std::filesystem::create_directories(out + "/history");
  std::ofstream history(out + "/history/00000000000000a1.his");
  history << zel::kHistoryHeader;
  const zel::UtcDay shift = log.empty() ? 0 : lastDay - log.back().day;
  zel::UtcDay day = 0;
  int second = 0;
  for (const zel::LoggedAnswer& a : log) {
    if (a.day != day) second = 0;
    day = a.day;
    const zel::WordEntry pair = PairOf(a.card);
    history << zel::FormatRecordLine(
        {(a.day + shift) * zel::kSecondsPerDay + 8 * 3600 + second++,
         "sim" + std::to_string(a.card / 2 / zel::kMaxListEntries + 1), pair.english, pair.russian,
         a.card % 2 == 0 ? zel::Direction::RussianToEnglish : zel::Direction::EnglishToRussian,
         zel::QuestionKind::TypedAnswer, zel::AnswerStyle::Lenient, a.right});
  }
}

std::string Json(const zel::fitting::FitScore& score) {
  char text[128];
  std::snprintf(text, sizeof text, "{\"answers\": %lld, \"logLoss\": %.9f, \"rmseBins\": %.9f}",
                score.answers, score.logLoss, score.rmseBins);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  zel::test::LearnerPlan plan;
  std::string out;
  std::optional<zel::UtcDay> lastDay;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool valued = i + 1 < argc;
    if (arg == "--memory" && valued) {
      const std::string memory = argv[++i];
      if (memory == "default") {
        plan.memory = zel::kFsrsWeights;
      } else if (memory != "hard") {
        return Usage();
      }
    } else if (arg == "--days" && valued) {
      plan.days = std::atoi(argv[++i]);
    } else if (arg == "--new" && valued) {
      plan.newCardsPerDay = std::atoi(argv[++i]);
    } else if (arg == "--seed" && valued) {
      plan.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--answers" && valued) {
      plan.mostAnswers = std::strtoull(argv[++i], nullptr, 10);
      plan.days = 100000;
    } else if (arg == "--lists" && valued) {
      const std::optional<zel::UtcSeconds> time =
          zel::ParseIsoTime(std::string(argv[++i]) + "T00:00Z");
      if (!time) return Usage();
      lastDay = zel::DayOf(*time);
    } else if (out.empty() && arg[0] != '-') {
      out = arg;
    } else {
      return Usage();
    }
  }
  if (out.empty()) return Usage();
  plan.stopNewCardsAfterDay = plan.days;
  const std::vector<zel::LoggedAnswer> log = zel::test::SimulateLearner(plan);
  if (lastDay) WriteFolder(log, *lastDay, out);
  std::ofstream answers(out + "/answers.tsv");
  for (const zel::LoggedAnswer& a : log) {
    answers << a.card << '\t' << a.day << '\t' << (a.right ? 1 : 0) << '\n';
  }
  const auto start = std::chrono::steady_clock::now();
  const zel::MemoryFit fit = zel::FitMemory(log, log.size(), [](double) { return true; });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const zel::fitting::FitData data = zel::FitDataOf(log, log.size());
  std::ofstream json(out + "/fit.json");
  json << "{\n  \"answers\": " << log.size() << ",\n  \"items\": " << data.items.size()
       << ",\n  \"heldOut\": " << data.items.size() / 5 << ",\n  \"source\": \""
       << (fit.source == zel::WeightsSource::Fitted ? "fitted" : "defaults")
       << "\",\n  \"seconds\": " << seconds << ",\n  \"weights\": [";
  for (size_t k = 0; k < 21; ++k) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", fit.fitted[k]);
    json << (k ? ", " : "") << text;
  }
  json << "],\n  \"fitted\": " << Json(fit.fittedScore)
       << ",\n  \"defaults\": " << Json(fit.defaultScore) << "\n}\n";
  std::cout << "answers " << log.size() << ", predicted " << data.items.size() << ", fit "
            << seconds << " s, held-out RMSE(bins) fitted " << fit.fittedScore.rmseBins
            << " defaults " << fit.defaultScore.rmseBins << ", log loss fitted "
            << fit.fittedScore.logLoss << " defaults " << fit.defaultScore.logLoss << "\n";
  return 0;
}
