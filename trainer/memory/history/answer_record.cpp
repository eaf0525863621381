// Writing and reading history lines. Parsing checks every field strictly, so
// a line torn by a kill or changed by hand is refused rather than misread.
#include "trainer/memory/history/answer_record.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zel {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// The bytes a shell or a terminal acts on: quotes, expansions and command
// substitution, redirections, pipes and lists, subshells, globbing, brace
// and tilde expansion, comments and history expansion. From version 2 they
// are escaped, so a history appended to a shell's start-up file (through a
// link someone planted) runs nothing; the control bytes a terminal acts on
// (ESC among them) were escaped from the start.
constexpr std::string_view kShellBytes = "$`;|&<>'\"()*?[]{}~!#^";

constexpr std::array<bool, 256> ShellTable() {
  std::array<bool, 256> table{};
  for (char c : kShellBytes) table[static_cast<unsigned char>(c)] = true;
  return table;
}
constexpr std::array<bool, 256> kShell = ShellTable();

bool WrittenAsIs(unsigned char b, int version) {
  if (b < 32 || b >= 127 || b == '\\') return false;
  return version < 2 || !kShell[b];
}

bool HasShellByte(std::string_view text) {
  for (char c : text) {
    if (kShell[static_cast<unsigned char>(c)]) return true;
  }
  return false;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The backslashes of a printable text each begin "\\\\" or "\\x" and two
// small hex digits of a byte that is not written as it is.
bool ValidEscapes(std::string_view written, int version) {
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
    if (WrittenAsIs(value, version) || value == '\\') return false;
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

// Whether `written` is a written form of that version.
bool ValidWritten(std::string_view written, int version) {
  bool backslash = false;
  if (!Printable(written, backslash)) return false;
  if (version >= 2 && HasShellByte(written)) return false;
  return !backslash || ValidEscapes(written, version);
}

}  // namespace

std::string EscapeText(std::string_view bytes, int version) {
  std::string written;
  written.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (WrittenAsIs(b, version)) {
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

std::optional<std::string> UnescapeText(std::string_view written, int version) {
  if (!ValidWritten(written, version)) return std::nullopt;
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
  std::string line = std::to_string(kRecordVersion) + "\t" + FormatIsoTime(r.time);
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

std::string FormatRenameLine(const RenameRecord& r) {
  std::string line =
      std::to_string(kRenameRecordVersion) + "\t" + FormatIsoTime(r.time) + "\trenamed";
  for (const std::string* text :
       {&r.list, &r.fromEnglish, &r.fromRussian, &r.toEnglish, &r.toRussian}) {
    line += '\t';
    line += EscapeText(*text);
  }
  return line + "\n";
}

bool ValidWrittenText(std::string_view written, int version) {
  return ValidWritten(written, version);
}

std::optional<std::string> CurrentCardKey(const RecordView& v) {
  if (v.version >= kRecordVersion || !HasShellByte(v.cardKey)) return std::nullopt;
  const std::optional<std::string> english = UnescapeText(v.english, v.version);
  const std::optional<std::string> russian = UnescapeText(v.russian, v.version);
  if (!english || !russian) return std::nullopt;
  return EscapeText(*english) + '\t' + EscapeText(*russian) + '\t' + DirectionText(v.direction);
}

bool FromNewerVersion(std::string_view line) {
  const size_t tab = line.find('\t');
  if (tab == 0 || tab == std::string_view::npos || tab > 9) return false;
  long version = 0;
  for (char c : line.substr(0, tab)) {
    if (c < '0' || c > '9') return false;
    version = version * 10 + (c - '0');
  }
  return line[0] != '0' && version > kRenameRecordVersion;
}

namespace {

// The tab-separated fields of `line`, when it has exactly N of them.
template <size_t N>
bool SplitFields(std::string_view line, std::array<std::string_view, N>& f) {
  std::string_view rest = line;
  for (size_t i = 0; i + 1 < N; ++i) {
    const void* tab = std::memchr(rest.data(), '\t', rest.size());
    if (!tab) return false;
    const auto length = static_cast<size_t>(static_cast<const char*>(tab) - rest.data());
    f[i] = rest.substr(0, length);
    rest.remove_prefix(length + 1);
  }
  if (std::memchr(rest.data(), '\t', rest.size())) return false;
  f[N - 1] = rest;
  return true;
}

// "3 TIME renamed LIST OLD-EN OLD-RU NEW-EN NEW-RU", its texts all checked.
std::optional<RecordView> ParseRenameLine(std::string_view line) {
  constexpr size_t kFields = 8;
  std::array<std::string_view, kFields> f;
  if (!SplitFields(line, f)) return std::nullopt;
  if (f[0] != "3" || f[2] != "renamed") return std::nullopt;
  const std::optional<UtcSeconds> time = ParseRecordTime(f[1]);
  if (!time) return std::nullopt;
  for (size_t i = 3; i < kFields; ++i) {
    if (!ValidWritten(f[i], kRenameRecordVersion)) return std::nullopt;
  }
  RecordView v;
  v.recordKind = RecordKind::Renamed;
  v.version = kRenameRecordVersion;
  v.time = *time;
  v.list = f[3];
  v.english = f[4];
  v.russian = f[5];
  v.newEnglish = f[6];
  v.newRussian = f[7];
  return v;
}

}  // namespace

std::optional<RecordView> ParseRecordLine(std::string_view line, TextCheck check) {
  if (line.size() > kMaxRecordLineBytes) return std::nullopt;
  if (line.starts_with("3\t")) return ParseRenameLine(line);
  constexpr size_t kFields = 9;
  std::array<std::string_view, kFields> f;
  if (!SplitFields(line, f)) return std::nullopt;
  RecordView v;
  v.line = line;
  if (f[0] == "2") {
    v.version = 2;
  } else if (f[0] == "1") {
    v.version = 1;
  } else {
    return std::nullopt;
  }
  const std::optional<UtcSeconds> time = ParseRecordTime(f[1]);
  if (!time) return std::nullopt;
  v.time = *time;
  const size_t lastText = check == TextCheck::All ? 4 : 2;
  for (size_t i = 2; i <= lastText; ++i) {
    if (!ValidWritten(f[i], v.version)) return std::nullopt;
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
  std::optional<std::string> list = UnescapeText(v.list, v.version);
  std::optional<std::string> english = UnescapeText(v.english, v.version);
  std::optional<std::string> russian = UnescapeText(v.russian, v.version);
  if (!list || !english || !russian) return std::nullopt;
  return AnswerRecord{v.time, *list, *english, *russian, v.direction, v.kind, v.style, v.right};
}

}  // namespace zel
