// The lenient comparison. Both sides are reduced to the bytes that carry
// meaning (digits, Latin letters, Russian letter codes); the right answer
// keeps its semicolons too, which separate its alternatives. Only a to z are
// then folded to capitals: Russian letters are compared by their codes, so
// the case of a glyph letter counts while that of a look-alike does not.

#include "trainer/testing/judging.h"

namespace zel {
namespace {

constexpr char kSemicolon = ';';

bool Significant(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
         (b >= 127 && b <= 173);
}

char Folded(unsigned char b) { return static_cast<char>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b); }

std::string Reduced(std::string_view text, bool keepSemicolons) {
  std::string out;
  for (unsigned char b : text) {
    if (Significant(b) || (keepSemicolons && b == kSemicolon)) out.push_back(Folded(b));
  }
  return out;
}

}  // namespace

bool LenientMatch(std::string_view given, std::string_view right) {
  const std::string reducedGiven = Reduced(given, false);
  const std::string reducedRight = Reduced(right, true);
  size_t start = 0;
  for (;;) {
    const size_t end = reducedRight.find(kSemicolon, start);
    const std::string_view alternative =
        std::string_view(reducedRight)
            .substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (alternative == reducedGiven) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

}  // namespace zel
