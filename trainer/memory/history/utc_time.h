// Times of the answer history: whole seconds since 1970-01-01 00:00 UTC,
// days as whole UTC days since then, and their ISO 8601 texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zel {

using UtcSeconds = int64_t;
using UtcDay = int64_t;

inline constexpr int64_t kSecondsPerDay = 86400;

inline UtcDay DayOf(UtcSeconds t) {
  return t >= 0 ? t / kSecondsPerDay : -((-t + kSecondsPerDay - 1) / kSecondsPerDay);
}

// The times a four-digit year can write: 0000-01-01T00:00:00Z to
// 9999-12-31T23:59:59Z. A clock beyond them (set wrong by far) is written
// as the nearest of the two.
inline constexpr UtcSeconds kEarliestTime = -62167219200;
inline constexpr UtcSeconds kLatestTime = 253402300799;
UtcSeconds WrittenTime(UtcSeconds t);

// "2026-12-23T19:47:18Z", for every time: see WrittenTime.
std::string FormatIsoTime(UtcSeconds t);
// "2026-12-23"
std::string FormatIsoDate(UtcDay day);
// The day of the month, 1 to 31.
int DayOfMonth(UtcDay day);

// The times a history line holds: exactly "YYYY-MM-DDTHH:MM:SSZ".
std::optional<UtcSeconds> ParseRecordTime(std::string_view text);

// The times a user may give (ZELVORA_NOW): a date "YYYY-MM-DD", or a date
// and "THH:MM" or "THH:MM:SS", then "Z", "+HH:MM", "-HH:MM", "+HHMM" or
// nothing (taken as UTC). Anything else is no time.
std::optional<UtcSeconds> ParseIsoTime(std::string_view text);

}  // namespace zel
