// Writing and reading history lines. Parsing checks every field strictly, so
// a line torn by a kill or changed by hand is refused rather than misread.
#include "trainer/memory/answer_record.h"

#include <array>

namespace zel {
namespace {

constexpr char kHex[] = "0123456789abcdef";

bool WrittenAsIs(unsigned char b) { return b >= 32 && b < 127 && b != '\\'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Whether `written` is a written form this program produces.
bool ValidWritten(std::string_view written) {
  for (size_t i = 0; i < written.size(); ++i) {
    const auto b = static_cast<unsigned char>(written[i]);
    if (b == '\\') {
      if (i + 1 < written.size() && written[i + 1] == '\\') {
        ++i;
        continue;
      }
      if (i + 4 > written.size() || written[i + 1] != 'x') return false;
      const int hi = HexValue(written[i + 2]);
      const int lo = HexValue(written[i + 3]);
      if (hi < 0 || lo < 0) return false;
      // A byte written as is must not also have an escaped form.
      const auto value = static_cast<unsigned char>(hi * 16 + lo);
      if (WrittenAsIs(value) || value == '\\') return false;
      i += 3;
      continue;
    }
    if (!WrittenAsIs(b)) return false;
  }
  return true;
}

const char* DirectionText(Direction d) {
  return d == Direction::RussianToEnglish ? "ru-en" : "en-ru";
}

// Splits at tabs into exactly `fields.size()` fields.
template <size_t N>
bool Split(std::string_view line, std::array<std::string_view, N>& fields) {
  size_t start = 0;
  for (size_t f = 0; f < N; ++f) {
    const size_t tab = line.find('\t', start);
    if (f + 1 == N) {
      if (tab != std::string_view::npos) return false;
      fields[f] = line.substr(start);
    } else {
      if (tab == std::string_view::npos) return false;
      fields[f] = line.substr(start, tab - start);
      start = tab + 1;
    }
  }
  return true;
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

std::optional<RecordView> ParseRecordLine(std::string_view line) {
  if (line.size() > kMaxRecordLineBytes) return std::nullopt;
  std::array<std::string_view, 9> f;
  if (!Split(line, f) || f[0] != "1") return std::nullopt;
  RecordView v;
  const std::optional<UtcSeconds> time = ParseRecordTime(f[1]);
  if (!time) return std::nullopt;
  v.time = *time;
  if (!ValidWritten(f[2]) || !ValidWritten(f[3]) || !ValidWritten(f[4])) return std::nullopt;
  v.list = f[2];
  v.english = f[3];
  v.russian = f[4];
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
