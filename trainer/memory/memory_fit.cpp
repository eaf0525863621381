#include "trainer/memory/memory_fit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "trainer/memory/exact_math.h"
#include "trainer/memory/fitting/fsrs_training.h"

namespace zel {
namespace {

constexpr size_t kLargestStep = 5000;
constexpr std::string_view kNoteHeader = "zelvora memory fit 1\n";

const char* SourceName(WeightsSource source) {
  switch (source) {
    case WeightsSource::Fitted:
      return "fitted";
    case WeightsSource::NotBetter:
      return "not-better";
    case WeightsSource::TooFewAnswers:
      return "too-few";
    case WeightsSource::Skipped:
      break;
  }
  return "skipped";
}

// The words of one line of a note.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    const size_t space = line.find(' ', at);
    const size_t end = space == std::string_view::npos ? line.size() : space;
    words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

template <typename T>
bool ReadNumber(std::string_view text, T& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Numbers go into the note as the 16 hex digits of their bits: read back
// to the same bits, in any locale.
bool ReadDouble(std::string_view text, double& value) {
  uint64_t bits = 0;
  if (text.size() != 16) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bits, 16);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = exact::BitCast<double>(bits);
  return std::isfinite(value);
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(exact::BitCast<uint64_t>(value)));
  return text;
}

}  // namespace

size_t FitAnswerCount(size_t answers) {
  if (answers < kFewestAnswersToFit) return 0;
  size_t count = kFewestAnswersToFit;
  for (;;) {
    const size_t next = count + std::min(count / 4, kLargestStep);
    if (next > answers) return count;
    count = next;
  }
}

fitting::FitData FitDataOf(const std::vector<LoggedAnswer>& log, size_t count) {
  fitting::FitData data;
  std::vector<uint32_t> slot;  // the card's place in data.cards, by its number
  std::vector<UtcDay> lastDay;
  constexpr uint32_t kNone = UINT32_MAX;
  for (size_t i = 0; i < count && i < log.size(); ++i) {
    const LoggedAnswer& answer = log[i];
    if (answer.card >= slot.size()) slot.resize(answer.card + 1, kNone);
    uint32_t& place = slot[answer.card];
    const Grade grade = GradeFor(answer.right);
    if (place == kNone) {
      place = static_cast<uint32_t>(data.cards.size());
      data.cards.push_back({{0, grade}});
      lastDay.push_back(answer.day);
      continue;
    }
    fitting::FitCard& card = data.cards[place];
    const auto elapsed = static_cast<int32_t>(std::max<UtcDay>(answer.day - lastDay[place], 0));
    card.push_back({elapsed, grade});
    lastDay[place] = std::max(lastDay[place], answer.day);
    if (elapsed > 0) {
      data.items.push_back({place, static_cast<uint32_t>(card.size() - 1)});
      data.itemAnswers.push_back(i);
    }
  }
  return data;
}

uint64_t FitInputHash(const std::vector<LoggedAnswer>& log, size_t count) {
  // FNV-1a over the answers' numbers, in their order.
  uint64_t hash = 0xcbf29ce484222325ull;
  auto mix = [&hash](uint64_t value) {
    for (int byte = 0; byte < 8; ++byte) {
      hash ^= (value >> (8 * byte)) & 0xff;
      hash *= 0x100000001b3ull;
    }
  };
  mix(count);
  for (size_t i = 0; i < count && i < log.size(); ++i) {
    mix(log[i].card);
    mix(static_cast<uint64_t>(log[i].day));
    mix(log[i].right ? 1 : 0);
  }
  return hash;
}

MemoryFit FitMemory(const std::vector<LoggedAnswer>& log, size_t count,
                    const fitting::KeepGoing& keepGoing) {
  MemoryFit fit;
  fit.inputAnswers = std::min(count, log.size());
  fit.inputHash = FitInputHash(log, fit.inputAnswers);
  if (fit.inputAnswers < kFewestAnswersToFit) return fit;
  const fitting::FitData data = FitDataOf(log, fit.inputAnswers);
  const size_t heldOut = data.items.size() / 5;
  const size_t split = data.items.size() - heldOut;
  if (heldOut == 0) return fit;
  const std::vector<fitting::FitItem> training(data.items.begin(), data.items.begin() + split);
  const std::vector<fitting::FitItem> test(data.items.begin() + split, data.items.end());
  // The answers fitted on: those given before the first held-out one.
  fit.fittedAnswers = data.itemAnswers[split];
  const fitting::FittedWeights fitted = fitting::FitWeights(data.cards, training, keepGoing);
  if (fitted.outcome == fitting::FitOutcome::Stopped) {
    fit.source = WeightsSource::Skipped;
    return fit;
  }
  fit.fitted = fitted.weights;
  fit.fittedScore = fitting::ScoreWeights(fitted.weights, data.cards, test);
  fit.defaultScore = fitting::ScoreWeights(kFsrsWeights, data.cards, test);
  const bool better = fitted.outcome == fitting::FitOutcome::Fitted &&
                      fit.fittedScore.logLoss < fit.defaultScore.logLoss &&
                      fit.fittedScore.rmseBins < fit.defaultScore.rmseBins;
  fit.source = better ? WeightsSource::Fitted : WeightsSource::NotBetter;
  if (better) fit.weights = fitted.weights;
  return fit;
}

int ImprovementPercent(const MemoryFit& fit) {
  if (fit.defaultScore.rmseBins <= 0) return 0;
  const double share = 1.0 - fit.fittedScore.rmseBins / fit.defaultScore.rmseBins;
  return static_cast<int>(std::floor(std::max(share, 0.0) * 100.0));
}

std::string FormatFitNote(const MemoryFit& fit) {
  std::string note(kNoteHeader);
  char hash[32];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fit.inputHash));
  note += "input " + std::string(hash) + " " + std::to_string(fit.inputAnswers) + "\n";
  note += std::string("source ") + SourceName(fit.source) + "\n";
  note += "fitted-answers " + std::to_string(fit.fittedAnswers) + "\n";
  note += "weights";
  for (double w : fit.fitted) note += " " + Number(w);
  note += "\n";
  for (const auto* score : {&fit.fittedScore, &fit.defaultScore}) {
    note += score == &fit.fittedScore ? "fitted-score " : "default-score ";
    note += std::to_string(score->answers) + " " + Number(score->logLoss) + " " +
            Number(score->rmseBins) + "\n";
  }
  return note;
}

std::optional<MemoryFit> ParseFitNote(std::string_view note) {
  if (note.substr(0, kNoteHeader.size()) != kNoteHeader) return std::nullopt;
  note.remove_prefix(kNoteHeader.size());
  std::vector<std::vector<std::string_view>> lines;
  while (!note.empty()) {
    const size_t end = note.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    lines.push_back(Words(note.substr(0, end)));
    note.remove_prefix(end + 1);
  }
  if (lines.size() != 6) return std::nullopt;
  MemoryFit fit;
  const auto& input = lines[0];
  if (input.size() != 3 || input[0] != "input" || input[1].size() != 16) return std::nullopt;
  const auto [end, error] =
      std::from_chars(input[1].data(), input[1].data() + input[1].size(), fit.inputHash, 16);
  if (error != std::errc() || end != input[1].data() + input[1].size() ||
      !ReadNumber(input[2], fit.inputAnswers)) {
    return std::nullopt;
  }
  const auto& source = lines[1];
  if (source.size() != 2 || source[0] != "source") return std::nullopt;
  bool known = false;
  for (WeightsSource s : {WeightsSource::Fitted, WeightsSource::NotBetter}) {
    if (source[1] == SourceName(s)) {
      fit.source = s;
      known = true;
    }
  }
  if (!known) return std::nullopt;
  const auto& fitted = lines[2];
  if (fitted.size() != 2 || fitted[0] != "fitted-answers" ||
      !ReadNumber(fitted[1], fit.fittedAnswers)) {
    return std::nullopt;
  }
  const auto& weights = lines[3];
  if (weights.size() != 22 || weights[0] != "weights") return std::nullopt;
  for (size_t k = 0; k < 21; ++k) {
    if (!ReadDouble(weights[k + 1], fit.fitted[k])) return std::nullopt;
  }
  if (fitting::ClampWeights(fit.fitted) != fit.fitted) return std::nullopt;
  for (size_t i = 0; i < 2; ++i) {
    const auto& line = lines[4 + i];
    fitting::FitScore& score = i == 0 ? fit.fittedScore : fit.defaultScore;
    if (line.size() != 4 || line[0] != (i == 0 ? "fitted-score" : "default-score") ||
        !ReadNumber(line[1], score.answers) || !ReadDouble(line[2], score.logLoss) ||
        !ReadDouble(line[3], score.rmseBins)) {
      return std::nullopt;
    }
  }
  fit.weights = fit.source == WeightsSource::Fitted ? fit.fitted : kFsrsWeights;
  return fit;
}

}  // namespace zel
