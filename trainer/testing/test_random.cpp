// A 64-bit Mersenne Twister whose top 53 bits make the fraction, so every
// value is exact and below 1.
#include "trainer/testing/test_random.h"

#include <algorithm>
#include <ctime>

namespace zel {
namespace {

uint32_t SecondsSinceMidnight() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

}  // namespace

void SeedRandom(TestingState& s) {
  s.generator.seed(s.fixedSeed ? *s.fixedSeed : SecondsSinceMidnight() % 60);
}

double Random(TestingState& s) { return static_cast<double>(s.generator() >> 11) * 0x1.0p-53; }

int RandomIndex(TestingState& s, int n) {
  // The product stays below n for every n the tests use; the bound keeps a
  // rounding surprise from ever naming n + 1.
  return std::min(static_cast<int>(Random(s) * n) + 1, n);
}

}  // namespace zel
