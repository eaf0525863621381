// Pairs as text: how list bytes read as Unicode, which text becomes a pair
// in each of the accepted forms, and why a line is refused.
#include "zellist/formats/pair_text.h"

#include <gtest/gtest.h>

#include "letters/letter_codes.h"
#include "tests/support/session.h"
#include "zellist/pairs/text_cleaning.h"

namespace zel::zellist {
namespace {

using test::Bytes;

WordList ListOf(std::initializer_list<WordEntry> entries) { return WordList{entries}; }

ImportResult Parse(std::string_view text, ImportOptions options = {}) {
  return ParsePairText(text, options);
}

template <typename Set>
ImportOptions With(Set set) {
  ImportOptions options;
  set(options);
  return options;
}

const std::vector<Notice>& Refusals(const ImportResult& result) { return result.report.refusals; }

// Every Russian letter of the table in both forms, « », and every sign the
// phonetic keyboard gives, in expressions of at most 32 bytes.
std::vector<RussianText> EveryRussianByte() {
  RussianText all;
  for (int i = 0; i < kRussianLetterCount; ++i) {
    all.push_back(static_cast<char>(RussianLetters()[i].capitalCode));
    all.push_back(static_cast<char>(RussianLetters()[i].smallCode));
  }
  for (int key = 32; key < 127; ++key) {
    const auto code = CodeForPhoneticKey(static_cast<char>(key));
    if (code && all.find(static_cast<char>(*code)) == std::string::npos) {
      all.push_back(static_cast<char>(*code));
    }
  }
  std::vector<RussianText> pieces;
  for (size_t i = 0; i < all.size(); i += 30) pieces.push_back("x" + all.substr(i, 30) + "x");
  return pieces;
}

TEST(PairText, EveryLetterAndSignSurvivesExportThenImport) {
  WordList list;
  for (const RussianText& russian : EveryRussianByte()) list.entries.push_back({"all", russian});
  size_t bytes = 0;
  for (const WordEntry& entry : list.entries) bytes += entry.russian.size() - 2;
  ASSERT_EQ(bytes, 66u + 2u + 16u + 10u + 1u);  // letters, « », signs, digits, blank

  const std::string text = FormatPairText(list, ColumnOrder::EnglishFirst);
  const ImportResult back = Parse(text);
  EXPECT_TRUE(Refusals(back).empty()) << Refusals(back).front().reason;
  EXPECT_EQ(back.list.entries, list.entries);
}

TEST(PairText, ExportShowsRussianBytesAsCyrillicAndEnglishAsCp437) {
  // ДОМ, дом, я; look-alikes whose Latin letter differs from the sound;
  // « » and signs; a Latin letter that stands for no Russian letter stays.
  const WordList list = ListOf({
      {"house", Bytes({133, 79, 77})},
      {"house", Bytes({134, 111, 148})},
      {"I", Bytes({127})},
      {"cafe \x82", Bytes({66, 72, 80, 67, 121, 98})},
      {"quote", Bytes({174, 34, 39, 49, 33, 63, 32, 59, 175})},
      {"odd", "D#"},
  });
  EXPECT_EQ(FormatPairText(list, ColumnOrder::EnglishFirst),
            "house\tДОМ\nhouse\tдом\nI\tя\ncafe é\tВНРСуЬ\nquote\t«\"'1!? ;»\nodd\tD#\n");
  EXPECT_EQ(FormatPairText(ListOf({{"I", Bytes({127})}}), ColumnOrder::RussianFirst), "я\tI\n");
  // A first line that would read as one of Anki's header lines is quoted.
  const WordList hash = ListOf({{"#html:\"x\"", "a"}, {"#tags:b", "a"}});
  EXPECT_EQ(FormatPairText(hash, ColumnOrder::EnglishFirst), "\"#html:\"\"x\"\"\"\tа\n#tags:b\tа\n");
  EXPECT_EQ(Parse(FormatPairText(hash, ColumnOrder::EnglishFirst)).list.entries, hash.entries);
}

TEST(PairText, ShowNumbersTheLinesAndPadsTheEnglishColumn) {
  WordList list;
  for (int i = 1; i <= 10; ++i) list.entries.push_back({i == 10 ? "sugar" : "tea", "caxap"});
  const std::string shown = FormatShowText(list);
  EXPECT_TRUE(shown.starts_with(" 1  tea    сахар\n")) << shown;
  EXPECT_TRUE(shown.ends_with("10  sugar  сахар\n")) << shown;
  EXPECT_EQ(FormatShowText(WordList{}), "no pairs\n");
}

TEST(PairText, AcceptedForms) {
  const std::vector<WordEntry> tableSugar = {{"table", Bytes({99, 152, 111, 147})},
                                             {"sugar", "caxap"}};
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"tab", "table\tстол\nsugar\tсахар\n"},
      {"blank first line, comma, CR LF, no final line end", "\r\ntable,стол\r\nsugar,сахар"},
      {"semicolon, lone CR", "table;стол\rsugar;сахар\r"},
      {"quoted fields", "\"table\",\"стол\"\n \"sugar\" , \"сахар\" \n"},
      {"byte-order mark, blank lines, padded cells", "\xEF\xBB\xBFtable,стол,,\n\n,,\n  \nsugar,сахар\n"},
      {"blanks around expressions", "  table \t стол  \nsugar\tсахар\n"},
      {"Anki header", "#separator:semicolon\n#html:false\ntable;стол\nsugar;сахар\n"},
  };
  for (const Case& c : cases) {
    const ImportResult result = Parse(c.text);
    EXPECT_TRUE(Refusals(result).empty()) << c.name << ": " << Refusals(result).front().reason;
    EXPECT_EQ(result.list.entries, tableSugar) << c.name;
  }
}

TEST(PairText, QuotingSeparatorsAndOptions) {
  // A semicolon inside quotes in the semicolon form; "" is one quote.
  EXPECT_EQ(Parse("\"to go; to walk\";идти\n").list.entries,
            (std::vector<WordEntry>{{"to go; to walk", Bytes({142, 134, 152, 142})}}));
  EXPECT_EQ(Parse("\"say \"\"hi\"\"\",\"скажи \"\"да\"\"\"\n").list.entries,
            (std::vector<WordEntry>{{"say \"hi\"", Bytes({99, 145, 97, 138, 142, 32, 34, 134, 97, 34})}}));
  // A tab wins over commas and semicolons, which then belong to the text.
  EXPECT_EQ(Parse("to go;to walk\tидти\n").list.entries.at(0).english, "to go;to walk");
  // --separator overrides the detection (here the line holds no tab).
  EXPECT_EQ(Refusals(Parse("ab\tу\n", With([](auto& o) { o.separator = Separator::Semicolon; }))).at(0).reason,
            "the line has no semicolon between the English and the Russian column");

  // Look-alike Latin letters only with the option; й and ё written as two
  // characters (letter and combining mark) are the letters.
  EXPECT_EQ(Parse("ok\tAy\n", With([](auto& o) { o.latin = LatinLetters::AsLookAlikes; })).list.entries.at(0).russian, "Ay");
  EXPECT_EQ(Parse("mine\tмои\xCC\x86\n").list.entries.at(0).russian, Bytes({148, 111, 144}));
  EXPECT_EQ(Parse("tree\tе\xCC\x88лка\n").list.entries.at(0).russian, Bytes({136, 147, 145, 97}));
  EXPECT_EQ(Parse("стол\ttable\n", With([](auto& o) { o.order = ColumnOrder::RussianFirst; })).list.entries.at(0),
            (WordEntry{"table", Bytes({99, 152, 111, 147})}));
}

TEST(PairText, PlainLinesTakenDirectlyGiveWhatTheWholeWayGives) {
  // Plain lines mixed with every kind of line that is not plain.
  const std::string text =
      "table\tстол\textra\n"
      "café\tкафе\n"            // English beyond ASCII
      "tags\tтеги\t\xE4\xEE\n"  // invalid UTF-8 in an unused column
      "cat\tкот\n"
      "cat\tкот\n"  // a duplicate
      "   \t  \n"
      "ok\tладно, хорошо\n"  // a comma
      "yes\t\"да\"\n"        // quotes
      "Ё\tёлка\n"            // Cyrillic in English
      "tree\tёлка \n"
      "paper\t«Правда»\n"
      "nbsp\tда\xC2\xA0нет\n"  // a non-breaking space
      "x\tKOT\n"               // Latin letters
      "long\t" +
      std::string(40, 'a') +
      "\n"
      "stress\tприве\xCC\x81т\n"
      "marks\tза́мо́к ёлка́\n"       // marks on plain lines
      "twice\tза́\xCC\x81мок\n"    // two on one vowel
      "consonant\tт\xCC\x81ам\n"  // one on no vowel
      "first\t\xCC\x81да\n";
  for (const char* fields : {"", "2,1"}) {
    ImportOptions options;
    if (*fields) options.fields = {true, {2, ""}, {1, ""}};
    options.plainRows = true;
    const ImportResult direct = Parse(text, options);
    options.plainRows = false;
    const ImportResult wholeWay = Parse(text, options);
    EXPECT_EQ(direct.list.entries, wholeWay.list.entries) << fields;
    EXPECT_EQ(direct.marks, wholeWay.marks) << fields;
    EXPECT_EQ(direct.report.stressedPairs, wholeWay.report.stressedPairs) << fields;
    EXPECT_EQ(direct.report.refusals, wholeWay.report.refusals) << fields;
    EXPECT_EQ(direct.report.skips, wholeWay.report.skips) << fields;
    EXPECT_EQ(direct.report.skipped, wholeWay.report.skipped) << fields;
    EXPECT_EQ(direct.report.changes.counts, wholeWay.report.changes.counts) << fields;
  }
}

// Blanks at the ends go, and are counted, unless the field is quoted and
// the list can keep them (its quoted form holds no double quote).
TEST(PairText, BlanksAtTheEnds) {
  struct Case {
    std::string line;
    WordEntry entry;
    int removed;
  };
  const Case cases[] = {
      {"  to be \tбыть", {"to be", Bytes({129, 167, 152, 168})}, 3},
      {"\" to be \"\tбыть", {" to be ", Bytes({129, 167, 152, 168})}, 0},
      {"to be\t\" быть\"", {"to be", Bytes({32, 129, 167, 152, 168})}, 0},
      {"\" say \"\"hi\"\" \"\tда", {"say \"hi\"", Bytes({134, 97})}, 2},
      {"\" \"\tда", {" ", Bytes({134, 97})}, 0},
  };
  for (const Case& c : cases) {
    const ImportResult result = Parse(c.line + "\n");
    ASSERT_TRUE(Refusals(result).empty()) << c.line << ": " << Refusals(result).front().reason;
    EXPECT_EQ(result.list.entries, std::vector<WordEntry>{c.entry}) << c.line;
    EXPECT_EQ(result.report.changes[Change::EndBlank], c.removed) << c.line;
  }
  EXPECT_EQ(DescribeChanges(Parse("a \tда\n b\tда\n").report.changes),
            "2 blanks at the ends removed");
}

// Export writes what import would read otherwise in double quotes, and a
// first pair that would pass for a header row after Anki's "#columns:".
TEST(PairText, ExportQuotesWhatImportWouldReadOtherwise) {
  struct Case {
    WordList list;
    std::string text;
  };
  const Case cases[] = {
      {ListOf({{"\"ok\" now", Bytes({134, 111, 148})}}), "\"\"\"ok\"\" now\"\tдом\n"},
      {ListOf({{" to be ", Bytes({134, 97})}, {"a", Bytes({34, 134, 97, 34})}}),
       "\" to be \"\tда\na\t\"\"\"да\"\"\"\n"},
      {ListOf({{"year", "1999"}, {"house", Bytes({134, 111, 148})}}),
       "#columns:English\tRussian\nyear\t1999\nhouse\tдом\n"},
      {ListOf({{"English", Bytes({112, 121, 99, 99, 145, 142, 144})}}),
       "#columns:English\tRussian\nEnglish\tрусский\n"},
  };
  for (const Case& c : cases) {
    const std::string text = FormatPairText(c.list, ColumnOrder::EnglishFirst);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(Parse(text).list.entries, c.list.entries) << text;
  }
}

TEST(PairText, RefusedLinesWithTheirNumbersAndReasons) {
  struct Case {
    std::string line;
    std::string reason;
    int russianColumn = 0;  // from 1 with --fields 1,N; 0 for the default
  };
  const Case cases[] = {
      {"hay\tсїно", "the Russian expression holds \"ї\" (U+0457), which is not a Russian letter or sign"},
      {"alone", "the line has no tab between the English and the Russian column"},
      {"bad\t\xE4\xEE\xEC", "the line is not valid UTF-8 text"},
      {"overlong\t\xC0\xAF", "the line is not valid UTF-8 text"},
      {"cat\tkot", "the Russian expression holds the Latin letter \"k\", which stands for no Russian letter"},
      {"cat\tKOT", "the Russian expression holds the Latin letter \"K\" (type the Cyrillic letter, or use --latin-lookalikes)"},
      {"5 €\tевро", "the English expression holds \"€\" (U+20AC), which is not in the PC character set (code page 437)"},
      {"дом\thouse", "the English expression holds the Cyrillic letter \"д\" (U+0434) (is the Russian column first? see --russian-first)"},
      {"bell\x07\tзвонок", "the English expression holds the character U+0007, which a word list cannot hold"},
      {"I ♥ you\tлюблю", "the English expression holds \"♥\" (U+2665), which the trainer does not take in English text"},
      {"\"open\tоткрыто", "a double quote opens a field that does not close on its line"},
      {"\"closed\" then\tдалее", "text follows the closing double quote of a field"},
      {"\"say \"\"hi\"\", then\"\tскажи", "the English expression holds both a comma and a double quote, which a word list cannot hold together"},
      {"two\tдва", "the line has no column 3", 3},
  };
  for (const Case& c : cases) {
    // A good pair, a blank line, then the line under test: line 3.
    ImportOptions options;
    if (c.russianColumn) options.fields = {true, {1, ""}, {c.russianColumn, ""}};
    const ImportResult result =
        Parse("good\tхорошо\tхорошо\n\n" + c.line + "\nnext\tдалее\tдалее\n", options);
    ASSERT_EQ(Refusals(result).size(), 1u) << c.line;
    EXPECT_EQ(Refusals(result)[0].number, 3) << c.line;
    EXPECT_EQ(Refusals(result)[0].reason, c.reason) << c.line;
    EXPECT_EQ(result.list.Count(), 2) << c.line;
  }
}

}  // namespace
}  // namespace zel::zellist
