// The field reader and the entry writer: the fields a file holds, how an
// entry is written, and that every list the trainer writes reads back.
#include <gtest/gtest.h>

#include <random>

#include "tests/support/session.h"
#include "wordfile/entry_writer.h"
#include "wordfile/field_reader.h"
#include "wordfile/field_writer.h"

namespace zel {
namespace {

using test::Bytes;
using test::TempDir;

// A file in a fresh folder whose failures come back as FileFailure.
struct ListFile {
  // The order of these members matters: files is built from dir.path(), so dir has to be
  // constructed first, and since destruction runs the other way, files goes before the folder it
  // works in.
  TempDir dir;
  Files files{dir.path()};
  explicit ListFile(std::string_view bytes) {
    dir.Write("list.rus", bytes);
    // Throwing turns a failure inside a read into an exception that carries its code, so a test
    // can catch it and compare the code. A test that doesn't catch it fails.
    files.SetFailureHandler([](int code) { throw FileFailure{code}; });
  }
  FileId Open() { return files.OpenForReading("list.rus"); }
};

struct Fields {
  std::vector<std::string> fields;
  // 0 means that no FileFailure was caught. Fields read before a failure stay in the list beside
  // the code.
  int failure = 0;
};

// Reads fields while the file has more, as a loader does.
Fields ReadAllFields(std::string_view bytes) {
  ListFile list(bytes);
  const FileId file = list.Open();
  Fields result;
  try {
    while (HasMoreFields(list.files, file)) result.fields.push_back(ReadField(list.files, file));
  } catch (const FileFailure& failure) {
    result.failure = failure.code;
  }
  return result;
}

struct Entries {
  std::vector<WordEntry> entries;
  bool damaged = false;
};

// Stops at the first entry that the file cuts short and leaves that entry out, so entries holds
// the complete ones before it. FileFailure isn't caught here: a list that ends early has to come
// back from ReadEntry as EndsInsideEntry, not as an exception.
Entries ReadAllEntries(std::string_view bytes) {
  ListFile list(bytes);
  const FileId file = list.Open();
  Entries result;
  while (HasMoreFields(list.files, file)) {
    WordEntry entry;
    if (ReadEntry(list.files, file, entry) == EntryRead::EndsInsideEntry) {
      result.damaged = true;
      break;
    }
    result.entries.push_back(entry);
  }
  return result;
}

const std::string kWorkedExample =
    Bytes({0x74, 0x61, 0x62, 0x6C, 0x65, 0x2C, 0x63, 0x98, 0x6F, 0x93, 0x2C, 0x73,
           0x75, 0x67, 0x61, 0x72, 0x2C, 0x63, 0x61, 0x78, 0x61, 0x70, 0x2C});
const std::string kStol = Bytes({0x63, 0x98, 0x6F, 0x93});

// The line end cases differ by order. In "a,b\nc,d," the line feed has no carriage return before
// it, so it is dropped and b and c join into "bc". In "a\n\rb,c," the carriage return right after
// a dropped line feed is dropped too, giving "ab". In "a\rb," a carriage return on its own ends
// the field, giving "a" and "b".
TEST(ReadField, FieldsOfEachArrangement) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> fields;
  } cases[] = {
      {"trainer's arrangement", kWorkedExample, {"table", kStol, "sugar", "caxap"}},
      {"converter's one line", "table," + kStol + ",sugar,caxap\r\n",
       {"table", kStol, "sugar", "caxap"}},
      {"appended after the line end", "table," + kStol + ",sugar,caxap\r\nsalt,coa\x96,",
       {"table", kStol, "sugar", "caxap", "salt", "coa\x96"}},
      {"empty file", "", {}},
      {"blanks at start and end dropped", "  to be  ,  6\x9c\x98\x9c ,", {"to be", "6\x9c\x98\x9c"}},
      {"tabs at the start dropped, at the end kept", "\t \tx\t,y,", {"x\t", "y"}},
      {"blanks inside kept", "a  b,c d,", {"a  b", "c d"}},
      {"line feed alone joins", "a,b\nc,d,", {"a", "bc", "d"}},
      {"carriage return after a dropped line feed", "a\n\rb,c,", {"ab", "c"}},
      {"lone carriage return ends the field", "a\rb,", {"a", "b"}},
      {"bytes 0 dropped", Bytes({'a', 0, 'b', ',', 0, ',', '"', 'c', 0, '"', ','}), {"ab", "", "c"}},
      {"quoted field keeps commas, line ends and blanks", "\" a,\r\nb \"  ,x,", {" a,\r\nb ", "x"}},
      {"quoted field ends at a line end", "\"a\"\r\nb,", {"a", "b"}},
      {"quoted field followed by another byte", "\"a\"b,", {"a", "b"}},
      {"quoted field ends at the end of the file", "x,\"ab", {"x", "ab"}},
      {"quote inside an unquoted field is kept", "say \"hi\",x,", {"say \"hi\"", "x"}},
      {"empty fields", ",,", {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fields read = ReadAllFields(c.bytes);
    // A failure of 0 also shows that HasMoreFields ended the loop in time. After "caxap\r\n" the
    // whole line end has gone with the last field, so no further read is tried.
    EXPECT_EQ(read.failure, 0);
    EXPECT_EQ(read.fields, c.fields);
  }
}

TEST(ReadField, KeepsAtMostTheLongestFieldAndReadsPastTheRest) {
  const std::string longField(kMaxFieldLength + 5000, 'x');
  // The same oversized text comes once bare and once in quotes, because both forms have to stop
  // storing at kMaxFieldLength and still consume the other 5000 bytes. If those were left unread,
  // the third read would return x's instead of "next".
  ListFile list(longField + ",\"" + longField + "\",next,");
  const FileId file = list.Open();
  FieldReading reading;
  int polls = 0;
  reading.poll = [&] { ++polls; };
  EXPECT_EQ(ReadField(list.files, file, &reading), longField.substr(0, kMaxFieldLength));
  EXPECT_TRUE(reading.cut);
  EXPECT_EQ(ReadField(list.files, file, &reading), longField.substr(0, kMaxFieldLength));
  EXPECT_EQ(ReadField(list.files, file, &reading), "next");
  EXPECT_EQ(polls, 0);  // fields this short are read without a pause for keys

  // A field of zeros longer than a read piece: the poll is called inside it.
  ListFile zeros(std::string(1 << 20, '\0') + ",y,");
  // Bytes 0 are dropped, so this field stays empty and the length limit can't end it, although
  // 1,048,576 bytes have to be read to reach its comma.
  const FileId z = zeros.Open();
  EXPECT_EQ(ReadField(zeros.files, z, &reading), "");
  // A lower bound leaves the size of a read piece free: 8 calls over 1,048,576 bytes is one for
  // each 131,072 on average. The count was still 0 after the first file, so these calls all come
  // from the zeros.
  EXPECT_GE(polls, 8);
  EXPECT_EQ(ReadField(zeros.files, z, &reading), "y");
}

// In "a,b\n" the line feed is dropped and closes nothing, so the field is still open at the end,
// while the carriage return and line feed in "a,b\r\n" do close it. A closing quote is enough by
// itself, as "a,\"b\"" shows.
TEST(ReadField, TellsHowTheLastFieldEnded) {
  struct Case {
    std::string bytes;
    FieldEnd end;
  } cases[] = {
      {"a,b,", FieldEnd::Closed},        {"a,b\r\n", FieldEnd::Closed},
      {"a,b", FieldEnd::OpenAtEnd},      {"a,b\n", FieldEnd::OpenAtEnd},
      {"a,\"b", FieldEnd::OpenInQuotes}, {"a,\"b\"", FieldEnd::Closed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    ListFile list(c.bytes);
    const FileId file = list.Open();
    // One FieldReading serves every read of the file, and lastEnd describes the latest one, so
    // after the loop it tells how the final field ended.
    FieldReading reading;
    while (HasMoreFields(list.files, file)) ReadField(list.files, file, &reading);
    EXPECT_EQ(reading.lastEnd, c.end);
  }
}

TEST(ReadField, FailsWhenTheFileEndsBeforeAField) {
  ListFile list("a,   ");
  const FileId file = list.Open();
  EXPECT_EQ(ReadField(list.files, file), "a");
  // HasMoreFields answers for bytes, not for fields: three blanks remain, so it is true. ReadField
  // then skips them as leading blanks, meets the end of the file and fails with kReadPastEnd.
  EXPECT_TRUE(HasMoreFields(list.files, file));
  try {
    ReadField(list.files, file);
    ADD_FAILURE() << "read past the end did not fail";
  } catch (const FileFailure& failure) {
    EXPECT_EQ(failure.code, kReadPastEnd);
  }
}

// A line end is harmless when it closes a field but not after a comma that has already closed it:
// in "a,b,\r\n" it starts a second entry that has no end. In "a,b\nc,d," the fields are a, bc and
// d, so one entry is complete and d is left without a partner.
TEST(ReadEntry, ListsThatEndInsideAnEntryAreDamaged) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t completeEntries;
  } cases[] = {
      {"three fields", "a,b,c,", 1},
      {"two fields then a line end", "a,b,\r\n", 1},
      {"a line feed joins two fields", "a,b\nc,d,", 1},
      {"one field", "a,", 0},
      {"blanks after the last entry", "a,b,  ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Entries read = ReadAllEntries(c.bytes);
    EXPECT_TRUE(read.damaged);
    EXPECT_EQ(read.entries.size(), c.completeEntries);
  }
  const Entries sound = ReadAllEntries("table," + kStol + ",sugar,caxap\r\nsalt,coa\x96,");
  EXPECT_FALSE(sound.damaged);
  EXPECT_EQ(sound.entries, (std::vector<WordEntry>{
                               {"table", kStol}, {"sugar", "caxap"}, {"salt", "coa\x96"}}));
}

// Whether a loader that reads the whole list finds the lines that version
// control leaves in a file it could not merge.
bool HoldsConflictMarks(std::string_view bytes) {
  ListFile list(bytes);
  const FileId file = list.Open();
  FieldReading reading;
  WordEntry entry;
  while (HasMoreFields(list.files, file) &&
         ReadEntry(list.files, file, entry, &reading) == EntryRead::Complete) {
  }
  return reading.conflictMarks.Found();
}

TEST(ConflictMarks, AreFoundAsGitLeavesThemAndNeverInAList) {
  // A list changed on two sides, as `git pull --rebase` leaves it when the
  // commit's subject holds a comma.
  const std::string sides =
      "<<<<<<< HEAD\nred,kr,green,ze,\n=======\nred,kr,colour; color,cv,\n"
      ">>>>>>> 1a2b3c4 (colours: colour, color)\n";
  struct Case {
    const char* what;
    std::string bytes;
    bool found;
  } const cases[] = {
      {"git's three lines", sides, true},
      {"with CR LF line ends", "<<<<<<< ours\r\na,b,\r\n=======\r\nc,d,\r\n>>>>>>> theirs\r\n",
       true},
      {"diff3's base between", "<<<<<<< a\nx,y,\n||||||| base\nx,\n=======\nz,w,\n>>>>>>> b", true},
      {"the end of the file right after the last sign", "<<<<<<<\na,b,\n=======\nc,d,\n>>>>>>>",
       true},
      // Lists, which no loader may refuse.
      {"the trainer's arrangement", "red,kr,<<<<<<< a,=======,>>>>>>> b,", false},
      {"the converter's line, then the signs as expressions", "a,b,c,d\r\n=======,x,<<<<<<< y,z,",
       false},
      {"one line of the three", "a,b,\n=======\nc,d,", false},
      {"the three out of their order", ">>>>>>> a\nb,c,\n=======\nd,e,\n<<<<<<< f\n", false},
      {"eight signs", "<<<<<<<< a\nb,c,\n========\nd,e,\n>>>>>>>> f\n", false},
      {"a sign run into its line's text", "<<<<<<<a\nb,c,\n=======x\nd,e,\n>>>>>>>f\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HoldsConflictMarks(c.bytes), c.found) << c.what;
  // However the file comes in pieces.
  ConflictMarkScan byteByByte;
  for (const char b : sides) byteByByte.Scan(std::string_view(&b, 1));
  byteByByte.End();
  EXPECT_TRUE(byteByByte.Found());
  // A file larger than the file layer's pieces, the lines far from its start.
  EXPECT_TRUE(HoldsConflictMarks(std::string(200000, 'x') + ",y,\n" + sides));
}

TEST(WriteEntry, WritesTheWorkedExampleAndAppendsToTheConvertersLine) {
  TempDir dir;
  Files files(dir.path());
  FileId file = files.OpenForWriting("list.rus");
  WriteEntry(files, file, "table", kStol);
  WriteEntry(files, file, "sugar", "caxap");
  // The file is closed before dir.Read looks at it, so that everything written is in it.
  files.CloseAll();
  EXPECT_EQ(dir.Read("list.rus"), kWorkedExample);

  dir.Write("conv.rus", "table," + kStol + ",sugar,caxap\r\n");
  file = files.OpenForAppending("conv.rus");
  // The converter's line end has already closed "caxap", so the new entry follows it directly.
  // WriteEntry puts a comma after its second field too, which is why entries can follow one
  // another without a separator.
  WriteEntry(files, file, "salt", "coa\x96");
  files.CloseAll();
  EXPECT_EQ(dir.Read("conv.rus"), "table," + kStol + ",sugar,caxap\r\nsalt,coa\x96,");
}

// An expression as the entry screen can make it: 1 to 32 bytes of the
// characters a field takes (never a comma), and no double quote as its first
// character after blanks, which the entry screen refuses.
std::string RandomExpression(std::mt19937& random, int lowest, int highest) {
  std::uniform_int_distribution<int> length(1, 32);
  std::uniform_int_distribution<int> byte(lowest, highest);
  std::bernoulli_distribution blank(0.15);
  std::string text;
  const int n = length(random);
  // A refused byte is drawn again and doesn't count, so the text ends up exactly n bytes long.
  // WouldOpenQuotedField needs the text built so far, since a double quote is refused only while
  // nothing but blanks stands before it.
  while (static_cast<int>(text.size()) < n) {
    const int b = blank(random) ? ' ' : byte(random);
    if (b == ',') continue;
    if (WouldOpenQuotedField(text, static_cast<char>(b))) continue;
    text.push_back(static_cast<char>(b));
  }
  return text;
}

// For " a b " first is 1 and the last non-blank is at 3, so 3 - 1 + 1 = 3 bytes are kept: "a b". A
// text of blanks alone has to return early, because substr would throw on npos.
std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

TEST(WriteEntry, EveryWrittenListReadsBackEntryForEntry) {
  // The fixed seed makes a failing list come up again on the next run.
  std::mt19937 random(20261222);
  for (int round = 0; round < 5; ++round) {
    TempDir dir;
    Files files(dir.path());
    const FileId file = files.OpenForWriting("list.rus");
    std::vector<WordEntry> written;
    for (int i = 0; i < 200; ++i) {
      // English takes the bytes 32 to 255; Russian the letter codes, signs
      // and digits, all below 176.
      WordEntry entry{RandomExpression(random, 32, 255), RandomExpression(random, 32, 175)};
      WriteEntry(files, file, entry.english, entry.russian);
      // Blanks at an end are kept, through the quoted form, unless the
      // expression holds a double quote as well.
      auto kept = [](const std::string& e) { return FieldReadsBack(e) ? e : TrimBlanks(e); };
      // This is the entry expected back, not always the one written. " x " comes back whole
      // because it can be quoted, but the blanks around a text such as x\"y are lost, as a double
      // quote inside rules out the quoted form.
      written.push_back({kept(entry.english), kept(entry.russian)});
    }
    files.CloseAll();
    const Entries read = ReadAllEntries(dir.Read("list.rus"));
    ASSERT_FALSE(read.damaged);
    ASSERT_EQ(read.entries, written);
  }
}

}  // namespace
}  // namespace zel
