// Telling conflict copies by their names, and naming this suite's own.
#include "wordfile/conflict_copy.h"

#include <cstdio>

#include "wordfile/list_name.h"

namespace zel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetterOrDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether `text` starts with `count` digits.
bool Digits(std::string_view text, size_t count) {
  if (text.size() < count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!IsDigit(text[i])) return false;
  }
  return true;
}

// The name's base and extension: the extension is its last dot and what
// follows, when that holds no blank or bracket (a copy's own marks make
// the base, never the extension).
void SplitExtension(std::string_view name, std::string_view& base, std::string_view& extension) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 ||
      name.find_first_of(" ()-", dot) != std::string_view::npos) {
    base = name;
    extension = {};
    return;
  }
  base = name.substr(0, dot);
  extension = name.substr(dot);
}

// "verbs.sync-conflict-20261226-021500-ABCDEFG" gives "verbs": a dot, a
// lower-case word, "-conflict-", the date and time, and maybe a device or
// a number.
std::string_view StampedCopyOf(std::string_view base) {
  constexpr std::string_view kConflict = "-conflict-";
  for (size_t at = base.find(kConflict); at != std::string_view::npos;
       at = base.find(kConflict, at + 1)) {
    size_t word = at;
    while (word > 0 && base[word - 1] >= 'a' && base[word - 1] <= 'z') --word;
    if (word == at || word == 0 || base[word - 1] != '.') continue;
    std::string_view rest = base.substr(at + kConflict.size());
    if (!Digits(rest, 8) || rest.size() < 15 || rest[8] != '-' || !Digits(rest.substr(9), 6))
      continue;
    rest.remove_prefix(15);
    if (!rest.empty()) {
      if (rest[0] != '-' || rest.size() == 1) continue;
      bool plain = true;
      for (const char c : rest.substr(1)) plain = plain && IsLetterOrDigit(c);
      if (!plain) continue;
    }
    return base.substr(0, word - 1);
  }
  return {};
}

// "verbs (Anna's conflicted copy 2026-12-26)" gives "verbs".
std::string_view BracketedCopyOf(std::string_view base) {
  if (base.empty() || base.back() != ')') return {};
  const size_t words = base.rfind("conflicted copy");
  if (words == std::string_view::npos) return {};
  const size_t open = base.rfind(" (", words);
  if (open == std::string_view::npos || open == 0) return {};
  return base.substr(0, open);
}

// "verbs_REMOTE_4711" gives "verbs".
std::string_view MergeToolCopyOf(std::string_view base) {
  for (const std::string_view side : {"_LOCAL_", "_REMOTE_", "_BASE_", "_BACKUP_"}) {
    const size_t at = base.rfind(side);
    if (at == std::string_view::npos || at == 0) continue;
    const std::string_view number = base.substr(at + side.size());
    if (!number.empty() && Digits(number, number.size())) return base.substr(0, at);
  }
  return {};
}

}  // namespace

std::string ConflictCopyOf(std::string_view name) {
  std::string_view base, extension;
  SplitExtension(name, base, extension);
  std::string_view list = StampedCopyOf(base);
  if (list.empty()) list = BracketedCopyOf(base);
  if (list.empty()) list = MergeToolCopyOf(base);
  if (list.empty()) return {};
  return std::string(list) + std::string(extension);
}

std::string OwnConflictCopyName(std::string_view listName, std::string_view maker, std::time_t when,
                                int attempt) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::string name(WithoutListExtension(listName));
  name += "." + std::string(maker) + "-conflict-" + stamp;
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + std::string(kListExtension);
}

}  // namespace zel
