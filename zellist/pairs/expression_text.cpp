// Conversion of single expressions between list bytes and Unicode, with the
// reasons for refusing text that a word list cannot hold.
#include "zellist/pairs/expression_text.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "screen/cp437.h"
#include "wordfile/field_writer.h"
#include "zellist/pairs/utf8.h"

namespace zel::zellist {
namespace {

constexpr std::u32string_view kRussianSigns = U" 0123456789!\"$%'()+-./:;=?_";

std::string CodePoint(char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

bool Invisible(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x300 && c < 0x370) ||
         (c >= 0x200B && c <= 0x200F) || c == 0xFEFF;
}

// A character named in a reason: visible characters in quotes, with their
// code point when they are not ASCII.
std::string Named(char32_t c) {
  if (Invisible(c)) return "the character " + CodePoint(c);
  std::string named = "\"" + Utf8Of(c) + "\"";
  if (c >= 0x80) named += " (" + CodePoint(c) + ")";
  return named;
}

bool IsCyrillic(char32_t c) { return c >= 0x400 && c <= 0x52F; }
bool IsLatinLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

// Common checks of both columns; false when one fails.
bool CheckShape(std::u32string_view text, const char* column, Expression& result) {
  if (text.empty()) {
    result.verdict = Verdict::Empty;
    result.refusal = std::string("the ") + column + " expression is empty";
    return false;
  }
  result.verdict = Verdict::Sound;
  return true;
}

// Whether the list's field writer can keep the bytes as they are. Free of
// line ends, they fail only with a comma or a blank at an end, which need
// the quoted form, and a double quote, which would end that form early.
void CheckWritable(const char* column, bool comma, Expression& result) {
  const std::string& bytes = result.bytes;
  const bool blankEnds = !bytes.empty() && (bytes.front() == ' ' || bytes.back() == ' ');
  if ((!comma && !blankEnds) || FieldReadsBack(bytes)) return;
  result.verdict = Verdict::Refused;
  result.refusal = std::string("the ") + column + " expression holds " +
                   (comma ? "both a comma" : "blanks at its ends") +
                   " and a double quote, which a word list cannot hold together";
}

std::string LengthRefusal(size_t length, const std::string& column) {
  return "the " + column + " expression has " + std::to_string(length) + " characters (at most " +
         std::to_string(kMaxExpressionLength) + ")";
}

void CheckLength(const char* column, Expression& result) {
  if (result.bytes.size() > kMaxExpressionLength) {
    result.verdict = Verdict::TooLong;
    result.refusal = LengthRefusal(result.bytes.size(), column);
  }
}

// The stored byte of each ASCII character and Cyrillic letter in Russian
// text (0 for none), looked up directly: import checks every character.
struct RussianTable {
  uint8_t ascii[128] = {};
  uint8_t cyrillic[0x60] = {};  // U+0400 to U+045F
  RussianTable() {
    for (char32_t c : kRussianSigns) ascii[c] = static_cast<uint8_t>(c);
    for (char32_t c = 0x400; c < 0x460; ++c) {
      if (const auto code = CodeForCyrillic(c)) cyrillic[c - 0x400] = *code;
    }
  }
};

const RussianTable& Russian() {
  static const RussianTable table;
  return table;
}

}  // namespace

std::string NamedCharacter(char32_t c) { return Named(c); }

namespace {

// The UTF-8 form of every byte, looked up directly: export writes every
// byte of a list through these.
struct TextTable {
  char bytes[256][4] = {};
  uint8_t lengths[256] = {};
  template <typename Unicode>
  explicit TextTable(Unicode unicode) {
    for (int b = 0; b < 256; ++b) {
      std::string utf8;
      AppendUtf8(utf8, unicode(static_cast<uint8_t>(b)));
      lengths[b] = static_cast<uint8_t>(utf8.copy(bytes[b], 4));
    }
  }
  void Append(std::string& out, std::string_view text) const {
    // Written in place into room for the longest outcome, then cut to size.
    const size_t start = out.size();
    out.resize(start + 3 * text.size());
    char* at = out.data() + start;
    for (char c : text) {
      const auto b = static_cast<uint8_t>(c);
      for (uint8_t k = 0; k < lengths[b]; ++k) *at++ = bytes[b][k];
    }
    out.resize(static_cast<size_t>(at - out.data()));
  }
};

const TextTable& EnglishTable() {
  static const TextTable table([](uint8_t b) { return Cp437ToUnicode(b); });
  return table;
}

const TextTable& RussianTextTable() {
  static const TextTable table([](uint8_t b) {
    char32_t c = CyrillicForLookAlike(b);
    return c != 0 ? c : UnicodeForGlyphCode(b);
  });
  return table;
}

}  // namespace

std::string EnglishAsText(std::string_view english) {
  std::string out;
  AppendEnglishText(out, english);
  return out;
}

std::string RussianAsText(const RussianText& russian) {
  std::string out;
  AppendRussianText(out, russian);
  return out;
}

void AppendEnglishText(std::string& out, std::string_view english) { EnglishTable().Append(out, english); }

void AppendRussianText(std::string& out, std::string_view russian) {
  RussianTextTable().Append(out, russian);
}

namespace {

// Blanks at an end are dropped and counted by the whole way.
bool BlankAtAnEnd(std::string_view text) { return text.front() == ' ' || text.back() == ' '; }

}  // namespace

bool PlainEnglish(std::string_view utf8, std::string& bytes) {
  if (utf8.empty() || utf8.size() > kMaxExpressionLength || BlankAtAnEnd(utf8)) return false;
  // Every line of a large import comes here: one test a byte, through a
  // table of the bytes that may stand as they are.
  static const auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 32; c < 127; ++c) plain[static_cast<size_t>(c)] = c != ',' && c != '"';
    return plain;
  }();
  for (char c : utf8) {
    if (!kPlain[static_cast<uint8_t>(c)]) return false;
  }
  bytes.assign(utf8);
  return true;
}

bool PlainRussian(std::string_view utf8, std::string& bytes, stress::StressPositions* marks) {
  if (utf8.empty() || utf8.front() == '"' || BlankAtAnEnd(utf8)) return false;
  if (marks) marks->clear();
  const RussianTable& table = Russian();
  // Written in place into room for one byte a byte of the text (room left
  // from the expression before is not cleared again).
  if (bytes.size() < utf8.size()) bytes.resize(utf8.size());
  char* out = bytes.data();
  const auto* in = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto* end = in + utf8.size();
  while (in < end) {
    const uint8_t b = *in++;
    uint8_t code = 0;
    if (b < 0x80) {
      code = table.ascii[b];  // 0 for a comma, as for every byte not a sign
    } else if (in < end && (*in & 0xC0) == 0x80) {
      const char32_t c = static_cast<char32_t>((b & 0x1F) << 6 | (*in++ & 0x3F));
      if ((b == 0xD0 || b == 0xD1) && c < 0x460) {
        code = table.cyrillic[c - 0x400];
      } else if (b == 0xC2 && (c == U'«' || c == U'»')) {
        code = c == U'«' ? 174 : 175;
      } else if (c == stress::kCombiningAcute && marks) {
        // A mark on the vowel before it; any other acute goes the whole way.
        const int vowel = static_cast<int>(out - bytes.data()) - 1;
        if (vowel < 0 || !stress::IsVowelCode(bytes[static_cast<size_t>(vowel)]) ||
            (!marks->empty() && marks->back() == vowel)) {
          return false;
        }
        marks->push_back(vowel);
        continue;
      }
    }
    if (code == 0) return false;
    *out++ = static_cast<char>(code);
  }
  const auto length = static_cast<size_t>(out - bytes.data());
  bytes.resize(length);
  return length <= kMaxExpressionLength;
}

namespace {

// The letter of the code that a base letter and a combining mark make
// (0 for none): the code's only letters with a decomposed form.
char32_t ComposedLetter(char32_t base, char32_t mark) {
  if (mark == 0x306) return base == U'и' ? U'й' : base == U'И' ? U'Й' : 0;
  if (mark == 0x308) return base == U'е' ? U'ё' : base == U'Е' ? U'Ё' : 0;
  return 0;
}

bool LookAlike(char32_t c) {
  return IsLatinLetter(c) && CyrillicForLookAlike(static_cast<LetterCode>(c)) != 0;
}

}  // namespace

bool ComposeRussian(std::u32string_view text, LatinLetters latin, std::u32string& out) {
  const bool lookAlikes = latin == LatinLetters::AsLookAlikes;
  size_t first = 0;
  while (first < text.size()) {
    const char32_t c = text[first];
    if ((c == 0x306 || c == 0x308) && first > 0 && ComposedLetter(text[first - 1], c) != 0) break;
    if (lookAlikes && c < 128 && LookAlike(c)) break;
    ++first;
  }
  if (first == text.size()) return false;
  out.assign(text.substr(0, first));
  for (size_t i = first; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (!out.empty()) {
      if (const char32_t letter = ComposedLetter(out.back(), c)) {
        out.back() = letter;
        continue;
      }
    }
    out.push_back(lookAlikes && c < 128 && LookAlike(c)
                      ? CyrillicForLookAlike(static_cast<LetterCode>(c))
                      : c);
  }
  return true;
}

void EnglishFromText(std::u32string_view text, Expression& result) {
  result.refusal.clear();
  if (!CheckShape(text, "English", result)) {
    result.bytes.clear();
    return;
  }
  // One byte a character, written in place (room left from the expression
  // before is not cleared again).
  if (result.bytes.size() < text.size()) result.bytes.resize(text.size());
  char* out = result.bytes.data();
  bool comma = false;
  for (char32_t c : text) {
    if (c >= 32 && c < 127) {
      comma = comma || c == U',';
      *out++ = static_cast<char>(c);
      continue;
    }
    const int b = Invisible(c) ? -1 : UnicodeToCp437(c);
    if (b >= 32) {
      *out++ = static_cast<char>(b);
      continue;
    }
    if (IsCyrillic(c)) {
      result.refusal = "the English expression holds the Cyrillic letter " + Named(c) +
                       " (is the Russian column first? see --russian-first)";
    } else if (b < 0 && !Invisible(c)) {
      result.refusal = "the English expression holds " + Named(c) +
                       ", which is not in the PC character set (code page 437)";
    } else if (b > 0) {
      // The symbols of the PC's control bytes (☺, ♥, §, ...) show on the
      // screen, but no key types them and the reader drops or splits at
      // some of them.
      result.refusal = "the English expression holds " + Named(c) +
                       ", which the trainer does not take in English text";
    } else {
      result.refusal = "the English expression holds " + Named(c) + ", which a word list cannot hold";
    }
    result.verdict = Verdict::Refused;
    return;
  }
  result.bytes.resize(static_cast<size_t>(out - result.bytes.data()));
  CheckWritable("English", comma, result);
  if (result.verdict == Verdict::Sound) CheckLength("English", result);
}

void RussianFromText(std::u32string_view text, LatinLetters latin, Expression& result) {
  const std::u32string_view composed = text;
  result.refusal.clear();
  if (!CheckShape(composed, "Russian", result)) {
    result.bytes.clear();
    return;
  }
  result.verdict = Verdict::Refused;
  const RussianTable& table = Russian();
  if (result.bytes.size() < composed.size()) result.bytes.resize(composed.size());
  char* out = result.bytes.data();
  bool comma = false;
  for (char32_t c : composed) {
    const uint8_t code = c < 128 ? table.ascii[c] : c >= 0x400 && c < 0x460 ? table.cyrillic[c - 0x400] : 0;
    if (code != 0) {
      *out++ = static_cast<char>(code);
    } else if (c == U',') {
      comma = true;
      *out++ = ',';
    } else if (c == U'«' || c == U'»') {
      *out++ = static_cast<char>(c == U'«' ? 174 : 175);
    } else if (IsLatinLetter(c) && CyrillicForLookAlike(static_cast<LetterCode>(c)) != 0) {
      if (latin == LatinLetters::Refused) {
        result.refusal = "the Russian expression holds the Latin letter " + Named(c) +
                         " (type the Cyrillic letter, or use --latin-lookalikes)";
        return;
      }
      *out++ = static_cast<char>(c);
    } else if (IsLatinLetter(c)) {
      result.refusal = "the Russian expression holds the Latin letter " + Named(c) +
                       ", which stands for no Russian letter";
      return;
    } else if (c == 0x301 || c == 0x300) {
      result.refusal = "the Russian expression holds a stress mark (" + CodePoint(c) +
                       "), which the trainer's letters cannot carry";
      return;
    } else {
      result.refusal = "the Russian expression holds " + Named(c) +
                       ", which is not a Russian letter or sign";
      return;
    }
  }
  result.bytes.resize(static_cast<size_t>(out - result.bytes.data()));
  result.verdict = Verdict::Sound;
  CheckWritable("Russian", comma, result);
  if (result.verdict == Verdict::Sound) CheckLength("Russian", result);
}

Expression EnglishFromText(std::u32string_view text) {
  Expression result;
  EnglishFromText(text, result);
  return result;
}

Expression RussianFromText(std::u32string_view text, LatinLetters latin) {
  Expression result;
  RussianFromText(text, latin, result);
  return result;
}

}  // namespace zel::zellist
