// The field writer: how an expression is spelled in a list file, and that
// every list the reader accepts is written back to the same entries.
#include "wordfile/field_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/session.h"
#include "wordfile/entry_writer.h"
#include "wordfile/field_reader.h"

namespace zel {
namespace {

using test::TempDir;

struct ReadBack {
  std::vector<WordEntry> entries;
  bool damaged = false;
};

ReadBack ReadEntries(Files& files, const std::string& name) {
  const FileId file = files.OpenForReading(name);
  ReadBack read;
  while (HasMoreFields(files, file)) {
    WordEntry entry;
    if (ReadEntry(files, file, entry) == EntryRead::EndsInsideEntry) {
      read.damaged = true;
      break;
    }
    read.entries.push_back(entry);
  }
  files.CloseAll();
  return read;
}

// Writes `entries` with WriteEntries and reads the file back.
ReadBack WriteAndRead(TempDir& dir, const std::vector<WordEntry>& entries) {
  Files files(dir.path());
  files.SetFailureHandler([](int code) { throw FileFailure{code}; });
  const FileId file = files.OpenForWriting("out.rus");
  WriteEntries(files, file, entries);
  files.CloseAll();
  return ReadEntries(files, "out.rus");
}

std::string Field(std::string_view expression) {
  std::string bytes;
  AppendField(bytes, expression);
  return bytes;
}

TEST(AppendField, QuotesOnlyWhatTheReaderWouldChange) {
  struct Case {
    std::string expression;
    std::string written;
    bool readsBack;
  } cases[] = {
      {"table", "table", true},
      {"", "", true},
      {"say \"hi\"", "say \"hi\"", true},
      {"x\t", "x\t", true},
      {"x, y", "\"x, y\"", true},
      {"one\r\ntwo", "\"one\r\ntwo\"", true},
      {"a\nb", "\"a\nb\"", true},
      {" to be ", "\" to be \"", true},
      {"\tx", "\"\tx\"", true},
      {"x ", "\"x \"", true},
      {"\"quoted", "\t\"quoted", true},
      {"\"", "\t\"", true},
      // No spelling keeps these; each is still one field.
      {"a, \"b\"", "\"a, b\"", false},
      {" say \"hi\" ", " say \"hi\" ", false},
      {" \"x", "\t \"x", false},
      {std::string("a\0b", 3), std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(Field(c.expression), c.written);
    EXPECT_EQ(FieldReadsBack(c.expression), c.readsBack);
  }
}

// Random expressions over the bytes that matter to the reader.
std::string RandomText(std::mt19937& random, int maxLength) {
  static const std::string kBytes = std::string("ab \t,\r\n\"\x98\xAE", 10) + std::string(1, '\0');
  std::uniform_int_distribution<int> length(0, maxLength);
  std::uniform_int_distribution<size_t> pick(0, kBytes.size() - 1);
  std::string text;
  for (int n = length(random); n > 0; --n) text.push_back(kBytes[pick(random)]);
  return text;
}

TEST(AppendField, EveryExpressionThatCanReadBackDoesAndNoneMovesAField) {
  std::mt19937 random(12);
  TempDir dir;
  for (int round = 0; round < 20; ++round) {
    std::vector<WordEntry> entries;
    for (int i = 0; i < 100; ++i) entries.push_back({RandomText(random, 8), RandomText(random, 8)});
    const ReadBack read = WriteAndRead(dir, entries);
    ASSERT_FALSE(read.damaged);
    ASSERT_EQ(read.entries.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      for (auto side : {&WordEntry::english, &WordEntry::russian}) {
        const std::string& expression = entries[i].*side;
        if (FieldReadsBack(expression)) {
          EXPECT_EQ(read.entries[i].*side, expression) << "entry " << i;
        }
      }
    }
  }
}

// What edit's K on every entry and F do: every list the reader accepts,
// written again, reads back to exactly the same entries.
TEST(WriteEntries, EveryListTheReaderAcceptsReadsBackTheSame) {
  std::mt19937 random(2026);
  TempDir dir;
  int sound = 0;
  for (int round = 0; round < 400; ++round) {
    dir.Write("in.rus", RandomText(random, 60));
    Files files(dir.path());
    files.SetFailureHandler([](int code) { throw FileFailure{code}; });
    const ReadBack original = ReadEntries(files, "in.rus");
    if (original.damaged) continue;
    ++sound;
    for (const WordEntry& e : original.entries) {
      ASSERT_TRUE(FieldReadsBack(e.english) && FieldReadsBack(e.russian));
    }
    const ReadBack again = WriteAndRead(dir, original.entries);
    ASSERT_FALSE(again.damaged);
    ASSERT_EQ(again.entries, original.entries);
  }
  EXPECT_GT(sound, 50);
}

}  // namespace
}  // namespace zel
