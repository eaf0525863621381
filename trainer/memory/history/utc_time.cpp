// Calendar arithmetic on the proleptic Gregorian calendar (days from and to
// civil dates, after Howard Hinnant's well-known algorithms), so that times
// need no time zone database and read the same on every host.
#include "trainer/memory/history/utc_time.h"

#include <algorithm>
#include <cstdio>

namespace zel {
namespace {

int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t year;
  int month;
  int day;
};

Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2), m, d};
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int64_t y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Reads `count` digits at `at`; false when they are not all digits.
bool Digits(std::string_view text, size_t at, size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// "YYYY-MM-DD" at the start of `text`, years 0000 to 9999: a clock set
// before 1970 is read as it was written.
std::optional<int64_t> ParseDate(std::string_view text) {
  int y, m, d;
  if (!Digits(text, 0, 4, y) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, m) ||
      text[7] != '-' || !Digits(text, 8, 2, d)) {
    return std::nullopt;
  }
  if (m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return std::nullopt;
  return DaysFromCivil(y, m, d);
}

}  // namespace

UtcSeconds WrittenTime(UtcSeconds t) { return std::clamp(t, kEarliestTime, kLatestTime); }

std::string FormatIsoTime(UtcSeconds t) {
  t = WrittenTime(t);
  const UtcDay day = DayOf(t);
  const Civil c = CivilFromDays(day);
  const int64_t s = t - day * kSecondsPerDay;
  char text[40];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02dZ",
                static_cast<long long>(c.year), c.month, c.day, static_cast<int>(s / 3600),
                static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
  return text;
}

std::string FormatIsoDate(UtcDay day) {
  const Civil c = CivilFromDays(day);
  char text[24];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(c.year), c.month,
                c.day);
  return text;
}

int DayOfMonth(UtcDay day) { return CivilFromDays(day).day; }

std::optional<UtcSeconds> ParseRecordTime(std::string_view text) {
  if (text.size() != 20 || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
      text[19] != 'Z') {
    return std::nullopt;
  }
  // A history holds many answers a day: the last date read is kept.
  thread_local char lastDate[10] = {};
  thread_local std::optional<int64_t> lastDay;
  std::optional<int64_t> day;
  if (lastDay && std::equal(text.begin(), text.begin() + 10, lastDate)) {
    day = lastDay;
  } else {
    day = ParseDate(text);
    if (day) {
      std::copy(text.begin(), text.begin() + 10, lastDate);
      lastDay = day;
    }
  }
  if (!day) return std::nullopt;
  // The time of day: six digits at fixed places.
  int digit[6];
  static constexpr size_t kAt[6] = {11, 12, 14, 15, 17, 18};
  for (int i = 0; i < 6; ++i) {
    digit[i] = text[kAt[i]] - '0';
    if (digit[i] < 0 || digit[i] > 9) return std::nullopt;
  }
  const int h = digit[0] * 10 + digit[1];
  const int m = digit[2] * 10 + digit[3];
  const int s = digit[4] * 10 + digit[5];
  if (h > 23 || m > 59 || s > 59) return std::nullopt;
  return *day * kSecondsPerDay + h * 3600 + m * 60 + s;
}

std::optional<UtcSeconds> ParseIsoTime(std::string_view text) {
  const std::optional<int64_t> day = ParseDate(text);
  if (!day) return std::nullopt;
  UtcSeconds t = *day * kSecondsPerDay;
  size_t at = 10;
  if (at == text.size()) return t;
  if (text[at] != 'T') return std::nullopt;
  int h, m, s = 0;
  if (!Digits(text, at + 1, 2, h) || at + 3 >= text.size() || text[at + 3] != ':' ||
      !Digits(text, at + 4, 2, m) || h > 23 || m > 59) {
    return std::nullopt;
  }
  at += 6;
  if (at < text.size() && text[at] == ':') {
    if (!Digits(text, at + 1, 2, s) || s > 59) return std::nullopt;
    at += 3;
  }
  t += h * 3600 + m * 60 + s;
  if (at == text.size()) return t;
  if (text[at] == 'Z') return at + 1 == text.size() ? std::optional<UtcSeconds>(t) : std::nullopt;
  if (text[at] != '+' && text[at] != '-') return std::nullopt;
  const int sign = text[at] == '+' ? 1 : -1;
  int oh, om;
  if (!Digits(text, at + 1, 2, oh) || oh > 23) return std::nullopt;
  size_t minutes = at + 3;
  if (minutes < text.size() && text[minutes] == ':') ++minutes;
  if (!Digits(text, minutes, 2, om) || om > 59 || minutes + 2 != text.size()) return std::nullopt;
  // A local time east of Greenwich is earlier in UTC.
  return t - sign * (oh * 3600 + om * 60);
}

}  // namespace zel
