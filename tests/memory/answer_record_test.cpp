// History lines: written and read back, and every damaged form refused.
#include "trainer/memory/history/answer_record.h"

#include <gtest/gtest.h>

#include <random>

namespace zel {
namespace {

// The texts are chosen to need escaping: a semicolon in the English, and two high bytes, a
// backslash and a tab in the Russian.
AnswerRecord Sample() {
  return {*ParseRecordTime("2026-12-23T19:47:18Z"),
          "verbs",
          "to go; to walk",
          std::string("\x85\x8Bu") + '\\' + "\t",
          Direction::EnglishToRussian,
          QuestionKind::MultipleChoice,
          AnswerStyle::Exact,
          true};
}

TEST(AnswerRecord, LineIsPlainAsciiAndReadsBack) {
  const std::string line = FormatRecordLine(Sample());
  // Tabs separate the nine fields, so a tab inside a text is written as \x09 and a backslash is
  // doubled. Hex digits are lower case: byte 0x8B becomes \x8b.
  EXPECT_EQ(
      line,
      "2\t2026-12-23T19:47:18Z\tverbs\tto go\\x3b to walk\t\\x85\\x8bu\\\\\\x09\ten-ru\tchoice"
      "\texact\tright\n");
  // ParseRecordLine takes the line without its newline.
  const std::string withoutEnd = line.substr(0, line.size() - 1);
  const std::optional<RecordView> view = ParseRecordLine(withoutEnd);
  ASSERT_TRUE(view);
  EXPECT_EQ(DecodeRecord(*view), Sample());
}

TEST(AnswerRecord, EveryByteSurvivesTheWrittenForm) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string written = EscapeText(all);
  // Bytes from 128 up fail this check whether char is signed (negative, so below 32) or unsigned
  // (above 126).
  for (char c : written) EXPECT_TRUE(c >= 32 && c < 127);
  EXPECT_EQ(UnescapeText(written), all);
}

TEST(AnswerRecord, NoByteAShellOrATerminalActsOnIsWrittenAsItIs) {
  AnswerRecord r = Sample();
  r.english = "$(id > x); `id` | a & b < c 'q' \"d\" \\ \x1b[2J {x} ~ !1 #c *?[";
  const std::string line = FormatRecordLine(r);
  // The closing newline is left out, as it ends the record and is no part of a text. Backslash is
  // missing from the forbidden set because the escapes themselves are written with it.
  for (char c : std::string_view(line).substr(0, line.size() - 1)) {
    EXPECT_EQ(std::string_view("$`;|&<>'\"(){}[]*?~!#^\x1b").find(c), std::string_view::npos)
        << line;
  }
  // Spaces and letters stay readable; $, (, > and ) turn into their hex codes.
  EXPECT_NE(line.find("\\x24\\x28id \\x3e x\\x29"), std::string::npos) << line;
  EXPECT_EQ(DecodeRecord(*ParseRecordLine(line.substr(0, line.size() - 1))), r);
}

TEST(AnswerRecord, RandomRecordsUpToTheLongestTextsReadBack) {
  std::mt19937 random(20261224);
  auto text = [&](size_t most) {
    std::string bytes(std::uniform_int_distribution<size_t>(0, most)(random), '\0');
    // Mostly bytes written as four, so that lines come near their limit.
    for (char& c : bytes) {
      c = static_cast<char>(random() % 4 ? 128 + random() % 128 : random() % 256);
    }
    return bytes;
  };
  for (int i = 0; i < 200; ++i) {
    AnswerRecord r = Sample();
    r.list = text(kMostListNameBytes);
    r.english = text(kMostRecordTextBytes);
    r.russian = text(kMostRecordTextBytes);
    r.time = static_cast<UtcSeconds>(random() % 4000000000ll) - 2000000000ll;
    const std::string written = FormatRecordLine(r);
    const std::string line = written.substr(0, written.size() - 1);
    ASSERT_LE(line.size(), kMaxRecordLineBytes);
    const std::optional<RecordView> view = ParseRecordLine(line);
    ASSERT_TRUE(view) << i;
    EXPECT_EQ(DecodeRecord(*view), r) << i;

    const RenameRecord renamed{r.time,
                               r.list,
                               text(kMostRecordTextBytes),
                               text(kMostRecordTextBytes),
                               text(kMostRecordTextBytes),
                               text(kMostRecordTextBytes)};
    const std::string renameWritten = FormatRenameLine(renamed);
    const std::string renameLine = renameWritten.substr(0, renameWritten.size() - 1);
    ASSERT_LE(renameLine.size(), kMaxRecordLineBytes);
    const std::optional<RecordView> renameView = ParseRecordLine(renameLine);
    ASSERT_TRUE(renameView) << i;
    EXPECT_EQ(renameView->recordKind, RecordKind::Renamed) << i;
  }
}

TEST(AnswerRecord, VersionOneLinesAreReadForever) {
  const std::string old =
      "1\t2026-12-23T19:47:18Z\tverbs\tdon't; go\t\\x85\ten-ru\ttyped\tlenient\twrong";
  const std::optional<RecordView> view = ParseRecordLine(old);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->version, 1);
  EXPECT_EQ(DecodeRecord(*view)->english, "don't; go");
  // The key holds the English, the Russian and the direction, but not the list name or the time.
  // It is written with version 2 escapes even for a version 1 line, so an old answer and a new one
  // to the same card get the same key.
  EXPECT_EQ(CurrentCardKey(*view), "don\\x27t\\x3b go\t\\x85\ten-ru");
  // Version 2 escapes what version 1 wrote as it is, and only that.
  EXPECT_FALSE(ParseRecordLine("2" + old.substr(1)));
  // Version 1 writes an apostrophe as it is, so the escaped form is refused there.
  EXPECT_FALSE(ParseRecordLine(
      "1\t2026-12-23T19:47:18Z\tverbs\tdon\\x27t\tx\ten-ru\ttyped\tlenient\twrong"));
}

TEST(AnswerRecord, LinesOfANewerVersionAreToldApartFromDamagedOnes) {
  EXPECT_TRUE(FromNewerVersion("4\t2027-01-01T00:00:00Z\twhatever it holds"));
  EXPECT_TRUE(FromNewerVersion("12\tx"));
  // Version 3 (a changed pair) is this program's own: a line of it that
  // does not parse is damaged.
  for (const char* damaged : {"3\tx", "2\tx", "1\tx", "03\tx", "4", "4x\ty", "\t4", "x4\ty"}) {
    EXPECT_FALSE(FromNewerVersion(damaged)) << damaged;
  }
}

TEST(AnswerRecord, DamagedLinesAreRefused) {
  const std::string good = FormatRecordLine(Sample());
  const std::string line = good.substr(0, good.size() - 1);
  const std::vector<std::string> damaged = {
      "",
      line.substr(0, 30),                           // torn
      "4" + line.substr(1),                         // unknown version
      "3" + line.substr(1),                         // an answer as a changed pair
      line + "\textra",                             // a tenth field
      "1\t2026-13-23T19:47:18Z" + line.substr(22),  // month 13
      "1\t2026-02-30T19:47:18Z" + line.substr(22),  // 30 February
      "1\t2026-12-23 19:47:18Z" + line.substr(22),  // no T
      "1\t2026-12-23T19:47:18Z\tverbs\tto go\\x41\tx\ten-ru\tchoice\texact\tright",  // \x41 is 'A'
      "1\t2026-12-23T19:47:18Z\tverbs\tto go\\\tx\ten-ru\tchoice\texact\tright",     // lone '\'
      "1\t2026-12-23T19:47:18Z\tverbs\tto go\\x8B\tx\ten-ru\tchoice\texact\tright",  // capital hex
      "1\t2026-12-23T19:47:18Z\tverbs\t\xC3\xA9\tx\ten-ru\tchoice\texact\tright",    // raw bytes
      "1\t2026-12-23T19:47:18Z\tverbs\ta\tx\tru-ru\tchoice\texact\tright",
      "1\t2026-12-23T19:47:18Z\tverbs\ta\tx\ten-ru\tspoken\texact\tright",
      "1\t2026-12-23T19:47:18Z\tverbs\ta\tx\ten-ru\tchoice\tloose\tright",
      "1\t2026-12-23T19:47:18Z\tverbs\ta\tx\ten-ru\tchoice\texact\tmaybe",
      line + std::string(kMaxRecordLineBytes, 'a'),
  };
  for (const std::string& d : damaged) EXPECT_FALSE(ParseRecordLine(d)) << d;
}

TEST(UtcTime, UserTimesInTheirForms) {
  const UtcSeconds noon = *ParseRecordTime("2026-12-24T12:00:00Z");
  EXPECT_EQ(ParseIsoTime("2026-12-24T12:00:00Z"), noon);
  EXPECT_EQ(ParseIsoTime("2026-12-24T12:00Z"), noon);
  EXPECT_EQ(ParseIsoTime("2026-12-24T12:00"), noon);
  EXPECT_EQ(ParseIsoTime("2026-12-24T14:00:00+02:00"), noon);
  EXPECT_EQ(ParseIsoTime("2026-12-24T07:00-0500"), noon);
  EXPECT_EQ(ParseIsoTime("2026-12-24"), noon - 12 * 3600);
  for (const char* bad : {"", "2026-12-24T", "2026-12-24T25:00", "24.12.2026", "2026-12-24T12:00Zx",
                          "2026-12-24T12:00+2", "10000-01-01", "-001-01-01"}) {
    EXPECT_FALSE(ParseIsoTime(bad)) << bad;
  }
  EXPECT_EQ(FormatIsoTime(noon), "2026-12-24T12:00:00Z");
  EXPECT_EQ(FormatIsoDate(DayOf(*ParseRecordTime("2028-02-29T23:59:59Z"))), "2028-02-29");
  EXPECT_EQ(DayOfMonth(DayOf(noon)), 24);
  // A clock before 1970 is a time as any other.
  EXPECT_EQ(ParseIsoTime("1969-12-31T23:59:59Z"), -1);
  EXPECT_EQ(FormatIsoTime(-1), "1969-12-31T23:59:59Z");
  EXPECT_EQ(ParseRecordTime("0000-01-01T00:00:00Z"), kEarliestTime);
  EXPECT_EQ(FormatIsoTime(kLatestTime + 1), "9999-12-31T23:59:59Z");
}

}  // namespace
}  // namespace zel
