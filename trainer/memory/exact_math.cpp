// Each function brings its argument into a small range where a short
// polynomial is exact to within rounding, with a table of values at
// evenly spaced points, and scales the result back with a power of two
// made from its bits (which is exact). The tables and the polynomials'
// coefficients are worked out by the compiler (constexpr) with the same
// IEEE rounding on every build, from the slower series below.
#include "trainer/memory/exact_math.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace zel::exact {
namespace {

// ln 2 in two parts: the first has trailing zero bits, so that k times it
// is exact for every exponent k a double has.
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;

constexpr int kExponentBias = 1023;
constexpr int kMantissaBits = 52;
constexpr uint64_t kMantissaMask = (uint64_t{1} << kMantissaBits) - 1;

// 2^k for a k that a normal double reaches.
constexpr double PowerOfTwo(int k) {
  return BitCast<double>(static_cast<uint64_t>(k + kExponentBias) << kMantissaBits);
}

constexpr double Scale(double x, int k) {
  if (k > 1023) return x * PowerOfTwo(1023) * PowerOfTwo(k - 1023);
  if (k < -1022) return x * PowerOfTwo(-1022) * PowerOfTwo(k + 1022);
  return x * PowerOfTwo(k);
}

// Exact for every |x| below 2^52, the only ones asked here.
constexpr double Floor(double x) {
  const auto whole = static_cast<double>(static_cast<int64_t>(x));
  return whole > x ? whole - 1.0 : whole;
}

// e^r by its Taylor series to r^13 / 13!, for |r| <= ln 2 / 2 (the next
// term is below 1e-17): what the table is made from.
constexpr double SeriesExp(double r) {
  std::array<double, 14> c{};
  c[0] = 1.0;
  for (size_t n = 1; n < c.size(); ++n) c[n] = c[n - 1] / static_cast<double>(n);
  double p = c.back();
  for (size_t n = c.size() - 1; n-- > 0;) p = p * r + c[n];
  return p;
}

// ln m = 2 atanh(s) = 2 (s + s^3/3 + ...), s = (m - 1)/(m + 1), to s^25
// for m in [0.7, 1.42] (|s| <= 0.18): what the table is made from.
constexpr double SeriesLog(double m) {
  const double f = m - 1.0;
  const double s = f / (2.0 + f);
  const double s2 = s * s;
  double p = 0;
  for (int k = 12; k >= 0; --k) p = p * s2 + 1.0 / (2 * k + 1);
  return 2.0 * s * p;
}

// e^x = 2^(k/64) e^r with |r| <= ln 2 / 128: 2^(j/64) for j = 0 ... 63.
constexpr int kExpSteps = 64;
constexpr std::array<double, kExpSteps> ExpTable() {
  std::array<double, kExpSteps> t{};
  // 2^(j/64) = 2 * 2^((j - 64)/64) keeps the series' argument within ln 2 / 2.
  for (int j = 0; j < kExpSteps; ++j) {
    const int k = j < kExpSteps / 2 ? j : j - kExpSteps;
    const double r = k * (kLn2High / kExpSteps) + k * (kLn2Low / kExpSteps);
    t[static_cast<size_t>(j)] = (k == j ? 1.0 : 2.0) * SeriesExp(r);
  }
  return t;
}
constexpr std::array<double, kExpSteps> kExpTable = ExpTable();
// 1/n! for the short series of e^r: to r^5 / 5!, the next term below 4e-17.
constexpr std::array<double, 6> kExpShort = {1.0, 1.0, 1.0 / 2, 1.0 / 6, 1.0 / 24, 1.0 / 120};

// ln m = ln c + ln(m / c) with c the middle of m's 64th from 0.703125 up:
// c = 0.703125 + (j + 1/2)/64, j = 0 ... 45, each exact in a double.
constexpr double kLogBase = 0.703125;
constexpr int kLogSteps = 46;
constexpr double LogCentre(int j) { return kLogBase + (j + 0.5) / 64.0; }
constexpr std::array<double, kLogSteps> LogTable() {
  std::array<double, kLogSteps> t{};
  for (int j = 0; j < kLogSteps; ++j) t[static_cast<size_t>(j)] = SeriesLog(LogCentre(j));
  return t;
}
constexpr std::array<double, kLogSteps> kLogTable = LogTable();

// ln(1 + f) = 2 atanh(s), s = f/(2 + f), for |f| <= 1/90 (|s| <= 0.0056):
// to s^9.
double ShortLog(double f) {
  const double s = f / (2.0 + f);
  const double s2 = s * s;
  const double p = (((s2 / 9.0 + 1.0 / 7.0) * s2 + 1.0 / 5.0) * s2 + 1.0 / 3.0) * s2 + 1.0;
  return 2.0 * s * p;
}

// (-1)^k / (2k)! for k = 0 ... 12: the cosine's series on [0, pi/2].
constexpr std::array<double, 13> CosCoefficients() {
  std::array<double, 13> c{};
  double factorial = 1.0;
  for (size_t k = 0; k < c.size(); ++k) {
    if (k > 0) factorial *= static_cast<double>((2 * k - 1) * (2 * k));
    c[k] = (k % 2 == 0 ? 1.0 : -1.0) / factorial;
  }
  return c;
}
constexpr std::array<double, 13> kCos = CosCoefficients();

}  // namespace

double Exp(double x) {
  if (x != x) return x;
  if (x > 709.782712893384) return std::numeric_limits<double>::infinity();
  if (x < -745.1332191019412) return 0.0;
  constexpr double kStepsPerLn2 = kExpSteps * 1.44269504088896338700e+00;
  const double k = Floor(x * kStepsPerLn2 + 0.5);
  const double r = (x - k * (kLn2High / kExpSteps)) - k * (kLn2Low / kExpSteps);
  double p = kExpShort.back();
  for (size_t n = kExpShort.size() - 1; n-- > 0;) p = p * r + kExpShort[n];
  const auto whole = static_cast<int64_t>(k);
  const int64_t j = ((whole % kExpSteps) + kExpSteps) % kExpSteps;
  const auto power = static_cast<int>((whole - j) / kExpSteps);
  return Scale(kExpTable[static_cast<size_t>(j)] * p, power);
}

double Log(double x) {
  if (x != x || x < 0) return std::numeric_limits<double>::quiet_NaN();
  if (x == 0) return -std::numeric_limits<double>::infinity();
  if (x == std::numeric_limits<double>::infinity()) return x;
  int exponent = 0;
  if (x < std::numeric_limits<double>::min()) {
    x *= PowerOfTwo(54);
    exponent = -54;
  }
  const auto bits = BitCast<uint64_t>(x);
  exponent += static_cast<int>(bits >> kMantissaBits) - kExponentBias;
  // The mantissa in [1, 2), moved into [1/sqrt 2, sqrt 2).
  double m = BitCast<double>((bits & kMantissaMask) | (uint64_t{kExponentBias} << kMantissaBits));
  if (m > 1.4142135623730951) {
    m *= 0.5;
    ++exponent;
  }
  const double e = static_cast<double>(exponent);
  // Near 1, m - 1 is exact and small: the series alone keeps every digit.
  double logM = 0;
  if (m > 1.0 - 1.0 / 128 && m < 1.0 + 1.0 / 128) {
    logM = ShortLog(m - 1.0);
  } else {
    const auto j = static_cast<int>((m - kLogBase) * 64.0);
    // m - c is exact (m is within a factor 2 of c); m / c - 1 within 1/90.
    const double c = LogCentre(j);
    logM = kLogTable[static_cast<size_t>(j)] + ShortLog((m - c) / c);
  }
  return e * kLn2High + (logM + e * kLn2Low);
}

double Pow(double x, double y) {
  if (y == 0 || x == 1) return 1.0;
  if (x == 0) return y > 0 ? 0.0 : std::numeric_limits<double>::infinity();
  return Exp(y * Log(x));
}

double Cos(double x) {
  // The cosine is even and repeats every 2 pi: x into [0, pi], then
  // cos x = -cos(pi - x) into [0, pi/2].
  if (x < 0) x = -x;
  if (x > 2 * kPi) x -= 2 * kPi * Floor(x / (2 * kPi));
  if (x > kPi) x = 2 * kPi - x;
  double sign = 1.0;
  if (x > kPi / 2) {
    x = kPi - x;
    sign = -1.0;
  }
  const double x2 = x * x;
  double p = kCos.back();
  for (size_t k = kCos.size() - 1; k-- > 0;) p = p * x2 + kCos[k];
  return sign * p;
}

}  // namespace zel::exact
