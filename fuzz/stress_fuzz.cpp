// Fuzzes the stress marks with arbitrary bytes: a marks file's text must be
// read on every input, and every pair it takes must be written back as a
// line that reads back as the same marks; a marked Russian expression that
// reads must write back as text that reads as the same expression; and the engine's phonemes (the
// input's second half) with the first half's marks must either not match
// or give phonemes with a stress mark for every marked word.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "speech/stressed_phonemes.h"
#include "stress/stress_marks.h"
#include "stress/stress_table.h"

namespace zel {
namespace {

void Check(bool condition) {
  if (!condition) abort();
}

}  // namespace
}  // namespace zel

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)stress::ReadStressText(bytes);

  std::string codes;
  stress::StressPositions marks;
  const std::string_view first = bytes.substr(0, size / 2);
  if (stress::ReadMarkedRussian(first, codes, marks)) {
    std::string again;
    stress::StressPositions againMarks;
    Check(stress::ReadMarkedRussian(stress::MarkedRussian(codes, marks), again, againMarks));
    Check(again == codes && againMarks == marks);
    stress::StressTable table;
    stress::StressFileText text;
    text.Add("x", codes, marks);
    if (!marks.empty()) {
      const std::string line = text.Text().substr(text.Text().find('\n') + 1);
      Check(stress::ReadStressLine(line.substr(0, line.size() - 1), table));
      Check(table.Of("x", codes) == marks);
    }
    const auto moved = speech::MoveStress(bytes.substr(size / 2), codes, marks);
    if (moved && moved->changed) Check(moved->phonemes.find('\'') != std::string::npos);
  }
  std::u32string text;
  for (uint8_t b : bytes) text.push_back(b < 0x80 ? b : 0x400 + (b & 0x5F));
  const stress::VowelMarks read = stress::ReadStressMarks(text, {true, true, true});
  Check(read.stressed.size() <= static_cast<size_t>(read.vowelCount));
  return 0;
}
