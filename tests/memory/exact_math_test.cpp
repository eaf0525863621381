// The memory's own exponential, logarithm, power and cosine: within a few
// units in the last place of the C library's, exact where the value is,
// and built from nothing that could round differently elsewhere.
#include "trainer/memory/exact_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace zel::exact {
namespace {

constexpr double kUlp = std::numeric_limits<double>::epsilon();

TEST(ExactMath, CloseToTheLibrarysOverTheRangesTheModelUses) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> exponent(-40, 40);
  std::uniform_real_distribution<double> magnitude(-35, 35);
  std::uniform_real_distribution<double> nearOne(-0.03, 0.03);
  std::uniform_real_distribution<double> angle(0, 8);
  double worstExp = 0, worstLog = 0, worstPow = 0, worstCos = 0;
  for (int i = 0; i < 200000; ++i) {
    const double x = exponent(random);
    worstExp = std::max(worstExp, std::fabs(Exp(x) - std::exp(x)) / std::exp(x));
    // The logarithm's error counts against the numbers it is added to: a
    // few units of the last place of 1 near 1, of the value elsewhere.
    const double y = i % 2 ? std::exp(magnitude(random)) : 1 + nearOne(random);
    worstLog = std::max(worstLog,
                        std::fabs(Log(y) - std::log(y)) / std::max(std::fabs(std::log(y)), 1e-3));
    const double base = 1 + std::fabs(nearOne(random)) * 30;
    const double power = -x / 40;
    worstPow = std::max(
        worstPow, std::fabs(Pow(base, power) - std::pow(base, power)) / std::pow(base, power));
    const double a = angle(random);
    worstCos = std::max(worstCos, std::fabs(Cos(a) - std::cos(a)));
  }
  EXPECT_LT(worstExp, 4 * kUlp);
  EXPECT_LT(worstLog, 4 * kUlp);
  EXPECT_LT(worstPow, 8 * kUlp);
  EXPECT_LT(worstCos, 4 * kUlp);
}

TEST(ExactMath, ExactValuesAndTheEdges) {
  EXPECT_EQ(Exp(0), 1.0);
  EXPECT_EQ(Log(1), 0.0);
  EXPECT_EQ(Log(0.5), -Log(2));
  EXPECT_EQ(Pow(1, -0.3), 1.0);
  EXPECT_EQ(Pow(7, 0), 1.0);
  EXPECT_EQ(Pow(0, 2), 0.0);
  EXPECT_EQ(Cos(0), 1.0);
  EXPECT_EQ(Exp(-800), 0.0);
  EXPECT_TRUE(std::isinf(Exp(800)));
  EXPECT_TRUE(std::isinf(Log(0)) && Log(0) < 0);
  EXPECT_TRUE(std::isnan(Log(-1)));
  // Subnormal numbers and the largest double.
  EXPECT_NEAR(Log(5e-320), std::log(5e-320), 1e-12);
  EXPECT_NEAR(Log(std::numeric_limits<double>::max()) / 709.782712893384, 1, 1e-15);
  EXPECT_NEAR(Exp(-744) / std::exp(-744), 1, 1e-6);
}

// The bits of ten thousand results of each function, as every build works
// them out (this one, the other compilers' and the web page's): a build
// whose arithmetic rounds otherwise (fused multiply-adds, extended
// registers) fails here, as the page and the native program would then
// schedule differently.
TEST(ExactMath, TheSameBitsOnEveryBuild) {
  uint64_t hash = 0xcbf29ce484222325ull;
  auto mix = [&hash](double value) { hash = (hash ^ BitCast<uint64_t>(value)) * 0x100000001b3ull; };
  for (int i = 0; i < 10000; ++i) {
    mix(Exp(-20 + i * 0.004));
    mix(Log(1.0 + i * 0.37));
    mix(Pow(1.0 + i * 0.001, -0.1542));
    mix(Cos(i * 0.0003));
  }
  EXPECT_EQ(hash, 0x08e1ef7e91f925beu);
}

}  // namespace
}  // namespace zel::exact
