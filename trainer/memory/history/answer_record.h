// One line of the answer history: when an answer was given, from which
// list, to which pair in which direction, how it was asked and judged, and
// whether it was right.
//
// A line is nine fields separated by tabs and ends with a line feed:
//   2  2026-12-23T19:47:18Z  list  english  russian  ru-en  typed  lenient  right
// The first field is the record's version. The texts are written with every
// byte outside printable ASCII, the backslash, and (from version 2) every
// byte a shell or a terminal acts on as \xhh (the backslash as \\), so the
// file is plain ASCII that no shell would run, and each text has exactly one
// written form in each version. Version 1 lines (which left the shell's
// bytes as they are) are read forever. Lines that begin with "#" are
// comments.
//
// A pair changed in a list (a typo fixed in the edit flow) is a version 3
// record of eight fields, written as version 2 writes its texts:
//   3  2026-12-23T19:47:18Z  renamed  list  old english  old russian
//      new english  new russian
// From its time on, the cards of the old pair (both directions) are the new
// pair's, answers and all. Readers before version 3 skip it as a line of a
// newer version; answers stay version 2, so they read every answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "trainer/memory/history/utc_time.h"
#include "trainer/testing/testing_state.h"

namespace zel {

// The single history file of the versions before one file per device; read,
// never written.
inline constexpr std::string_view kHistoryFileName = "zelvora.his";
// The folder in the lists' folder with one history file per device.
inline constexpr std::string_view kHistoryFolder = "history";
inline constexpr std::string_view kHistoryHeader =
    "# Zelvora answer history: one answer a line, appended, never rewritten.\n";
// The version FormatRecordLine writes answers in, and the oldest one read.
inline constexpr int kRecordVersion = 2;
// The version of the record that a pair was changed, the newest one read.
inline constexpr int kRenameRecordVersion = 3;
// The longest texts a record can hold: an expression as the lists' reader
// keeps it, and a list's name (a file name without its extension).
inline constexpr size_t kMostRecordTextBytes = 4096;
inline constexpr size_t kMostListNameBytes = 255;
// The longest line the writer can make: every byte of the texts escaped as
// four (a renamed record holds four expressions and the list's name), the
// other fields at their longest. Longer lines are damaged; every line the
// writer makes is read back.
inline constexpr size_t kMaxRecordLineBytes =
    4 * (4 * kMostRecordTextBytes + kMostListNameBytes) + 64;

struct AnswerRecord {
  UtcSeconds time = 0;
  std::string list;     // the list's name without ".rus"
  std::string english;  // CP437 bytes
  std::string russian;  // letter codes
  Direction direction = Direction::RussianToEnglish;
  QuestionKind kind = QuestionKind::TypedAnswer;
  AnswerStyle style = AnswerStyle::Lenient;
  bool right = false;
  bool operator==(const AnswerRecord&) const = default;
};

enum class RecordKind { Answer, Renamed };

// A parsed line whose texts are still in their written form (which is one
// to one with the bytes, so it serves as a key without decoding).
struct RecordView {
  RecordKind recordKind = RecordKind::Answer;
  int version = kRecordVersion;
  UtcSeconds time = 0;
  std::string_view list;
  std::string_view english;
  std::string_view russian;
  Direction direction = Direction::RussianToEnglish;
  QuestionKind kind = QuestionKind::TypedAnswer;
  AnswerStyle style = AnswerStyle::Lenient;
  bool right = false;
  // The whole line as it was parsed (without its line feed).
  std::string_view line;
  // The line's bytes from the English text to the direction: the pair's
  // texts and the direction in their written form, one to one with the
  // card, and so the card's key.
  std::string_view cardKey;
  // A Renamed record's pair as it is now (english and russian above are
  // the pair as it was); its other fields are the answer's defaults.
  std::string_view newEnglish;
  std::string_view newRussian;
};

// The written form of a text in a version, and the bytes back (nothing when
// the written form is not one that version has).
std::string EscapeText(std::string_view bytes, int version = kRecordVersion);
std::optional<std::string> UnescapeText(std::string_view written, int version = kRecordVersion);

// Whether a text field holds a written form of that version.
bool ValidWrittenText(std::string_view written, int version = kRecordVersion);

// The card key of a version 1 line in today's written form: the texts
// written again where version 1 left a byte as it is that is now escaped.
// Nothing when the key is already in today's form.
std::optional<std::string> CurrentCardKey(const RecordView& view);

// Whether a line that ParseRecordLine refused begins with a version number
// newer than this program reads (so it is not damaged, only unknown).
bool FromNewerVersion(std::string_view line);

// The whole line, line feed included.
std::string FormatRecordLine(const AnswerRecord& record);

// The record that the pair `from` of `list` is now the pair `to`.
struct RenameRecord {
  UtcSeconds time = 0;
  std::string list;
  std::string fromEnglish;
  std::string fromRussian;
  std::string toEnglish;
  std::string toRussian;
};
std::string FormatRenameLine(const RenameRecord& record);

// How much of the texts ParseRecordLine checks: all three, or only the
// list's, for a reader that checks the pair's texts itself (once per card:
// texts equal to ones already checked need no second look).
enum class TextCheck { All, ListOnly };
// A line without its line feed; nothing when it is damaged.
std::optional<RecordView> ParseRecordLine(std::string_view line, TextCheck check = TextCheck::All);
std::optional<AnswerRecord> DecodeRecord(const RecordView& view);

}  // namespace zel
