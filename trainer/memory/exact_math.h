// The exponential, logarithm, power and cosine of the memory model, worked
// out with additions, multiplications and divisions alone, and the random
// draws of its fit and its outlook.
//
// The C library's exp, log and pow are free to differ in the last bit from
// one library to the next (glibc on a desktop, musl in the web page), and a
// fit of the memory's parameters takes thousands of steps in which such a
// bit can grow into another parameter and another due date. IEEE 754 fixes
// the result of + - * / and of the square root to the bit, so functions
// made of them alone give the same bits on every device; their accuracy
// (a few units in the last place) is far finer than the model needs.
//
// The files that use them are built without contracting a * b + c into one
// fused instruction (see CMakeLists.txt), which would round once instead of
// twice on machines that have one.
#pragma once

#include <cstdint>

namespace zel::exact {

// e^x; 0 below about -745, infinity above about 709.8.
double Exp(double x);
// The natural logarithm for x > 0 (minus infinity at 0, NaN below).
double Log(double x);
// x^y for x > 0 (1 for x^0 and for 1^y; 0 for 0^y with y > 0).
double Pow(double x, double y);
// The cosine.
double Cos(double x);

inline constexpr double kPi = 3.141592653589793;

// SplitMix64: numbers drawn from a seed, the same on every machine (the
// standard library's engines are, its distributions are not).
class SplitMix64 {
 public:
  explicit SplitMix64(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // In [0, 1), from the top 53 bits.
  double NextUnit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

 private:
  uint64_t state_;
};

// std::bit_cast, which the web page's standard library lacks.
template <typename To, typename From>
constexpr To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}

}  // namespace zel::exact
