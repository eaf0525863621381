// Writing and reading history lines. Parsing checks every field strictly, so
// a line torn by a kill or changed by hand is refused rather than misread.
#include "trainer/memory/answer_record.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace zel {
namespace {

constexpr char kHex[] = "0123456789abcdef";

bool WrittenAsIs(unsigned char b) { return b >= 32 && b < 127 && b != '\\'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The backslashes of a printable text each begin "\\\\" or "\\x" and two
// small hex digits of a byte that is not written as it is.
bool ValidEscapes(std::string_view written) {
  for (size_t i = 0; i < written.size(); ++i) {
    if (written[i] != '\\') continue;
    if (i + 1 < written.size() && written[i + 1] == '\\') {
      ++i;
      continue;
    }
    if (i + 4 > written.size() || written[i + 1] != 'x') return false;
    const int hi = HexValue(written[i + 2]);
    const int lo = HexValue(written[i + 3]);
    if (hi < 0 || lo < 0) return false;
    const auto value = static_cast<unsigned char>(hi * 16 + lo);
    if (WrittenAsIs(value) || value == '\\') return false;
    i += 3;
  }
  return true;
}

const char* DirectionText(Direction d) {
  return d == Direction::RussianToEnglish ? "ru-en" : "en-ru";
}

// Whether every byte of the text is printable ASCII (32 to 126), and
// whether one is a backslash. Eight bytes are tested at once, with the
// usual arithmetic that finds a zero byte in a word: a history of a million
// lines is mostly this test.
bool Printable(std::string_view text, bool& backslash) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kTops = 0x8080808080808080ull;
  auto zeroByte = [&](uint64_t x) { return (x - kOnes) & ~x & kTops; };
  uint64_t bad = 0;
  uint64_t slashes = 0;
  auto test = [&](const char* at) {
    uint64_t x;
    std::memcpy(&x, at, 8);
    // A top bit: 128 or more. Below 32: x - 32 leaves a top bit that x had not.
    bad |= (x & kTops) | ((x - 32 * kOnes) & ~x & kTops) | zeroByte(x ^ (127 * kOnes));
    slashes |= zeroByte(x ^ ('\\' * kOnes));
  };
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) test(text.data() + i);
  // The last bytes as the last eight, overlapping the ones already tested.
  if (i < text.size() && text.size() >= 8) {
    test(text.data() + text.size() - 8);
    i = text.size();
  }
  for (; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    bad |= static_cast<uint64_t>(b < 32 || b >= 127);
    slashes |= static_cast<uint64_t>(b == '\\');
  }
  backslash = slashes != 0;
  return bad == 0;
}

// Whether `written` is a written form this program produces.
bool ValidWritten(std::string_view written) {
  bool backslash = false;
  return Printable(written, backslash) && (!backslash || ValidEscapes(written));
}

}  // namespace

std::string EscapeText(std::string_view bytes) {
  std::string written;
  written.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (WrittenAsIs(b)) {
      written.push_back(c);
    } else if (b == '\\') {
      written += "\\\\";
    } else {
      written += "\\x";
      written.push_back(kHex[b >> 4]);
      written.push_back(kHex[b & 15]);
    }
  }
  return written;
}

std::optional<std::string> UnescapeText(std::string_view written) {
  if (!ValidWritten(written)) return std::nullopt;
  std::string bytes;
  bytes.reserve(written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    if (written[i] != '\\') {
      bytes.push_back(written[i]);
    } else if (written[i + 1] == '\\') {
      bytes.push_back('\\');
      ++i;
    } else {
      bytes.push_back(static_cast<char>(HexValue(written[i + 2]) * 16 + HexValue(written[i + 3])));
      i += 3;
    }
  }
  return bytes;
}

std::string FormatRecordLine(const AnswerRecord& r) {
  std::string line = "1\t" + FormatIsoTime(r.time);
  for (const std::string* text : {&r.list, &r.english, &r.russian}) {
    line += '\t';
    line += EscapeText(*text);
  }
  line += '\t';
  line += DirectionText(r.direction);
  line += r.kind == QuestionKind::TypedAnswer ? "\ttyped" : "\tchoice";
  line += r.style == AnswerStyle::Lenient ? "\tlenient" : "\texact";
  line += r.right ? "\tright\n" : "\twrong\n";
  return line;
}

bool ValidWrittenText(std::string_view written) { return ValidWritten(written); }

std::optional<RecordView> ParseRecordLine(std::string_view line, TextCheck check) {
  if (line.size() > kMaxRecordLineBytes) return std::nullopt;
  constexpr size_t kFields = 9;
  std::array<std::string_view, kFields> f;
  std::string_view rest = line;
  for (size_t i = 0; i + 1 < kFields; ++i) {
    const void* tab = std::memchr(rest.data(), '\t', rest.size());
    if (!tab) return std::nullopt;
    const auto length = static_cast<size_t>(static_cast<const char*>(tab) - rest.data());
    f[i] = rest.substr(0, length);
    rest.remove_prefix(length + 1);
  }
  if (std::memchr(rest.data(), '\t', rest.size())) return std::nullopt;
  f[kFields - 1] = rest;
  if (f[0] != "1") return std::nullopt;
  RecordView v;
  const std::optional<UtcSeconds> time = ParseRecordTime(f[1]);
  if (!time) return std::nullopt;
  v.time = *time;
  const size_t lastText = check == TextCheck::All ? 4 : 2;
  for (size_t i = 2; i <= lastText; ++i) {
    if (!ValidWritten(f[i])) return std::nullopt;
  }
  v.list = f[2];
  v.english = f[3];
  v.russian = f[4];
  v.cardKey =
      std::string_view(f[3].data(), static_cast<size_t>(f[5].data() + f[5].size() - f[3].data()));
  if (f[5] == "ru-en") {
    v.direction = Direction::RussianToEnglish;
  } else if (f[5] == "en-ru") {
    v.direction = Direction::EnglishToRussian;
  } else {
    return std::nullopt;
  }
  if (f[6] == "typed") {
    v.kind = QuestionKind::TypedAnswer;
  } else if (f[6] == "choice") {
    v.kind = QuestionKind::MultipleChoice;
  } else {
    return std::nullopt;
  }
  if (f[7] == "lenient") {
    v.style = AnswerStyle::Lenient;
  } else if (f[7] == "exact") {
    v.style = AnswerStyle::Exact;
  } else {
    return std::nullopt;
  }
  if (f[8] == "right") {
    v.right = true;
  } else if (f[8] == "wrong") {
    v.right = false;
  } else {
    return std::nullopt;
  }
  return v;
}

std::optional<AnswerRecord> DecodeRecord(const RecordView& v) {
  std::optional<std::string> list = UnescapeText(v.list);
  std::optional<std::string> english = UnescapeText(v.english);
  std::optional<std::string> russian = UnescapeText(v.russian);
  if (!list || !english || !russian) return std::nullopt;
  return AnswerRecord{v.time, *list, *english, *russian, v.direction, v.kind, v.style, v.right};
}

}  // namespace zel
