// Importing other programs' files as a user does: Anki packages in both of
// Anki's forms, KVTML, spreadsheet exports; the bytes of the list made, the
// report on standard output, and the round trip through KVTML.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "letters/letter_codes.h"
#include "tests/support/session.h"
#include "tests/zellist/anki_fixture.h"
#include "tests/zellist/run_zellist.h"
#include "zellist/commands/zellist.h"
#include "zellist/pairs/list_file.h"
#include "zellist/pairs/utf8.h"

namespace zel::zellist {
namespace {

using zel::test::TempDir;
using fixture::FixtureDeck;
using fixture::PackageForm;
using fixture::WriteAnkiPackage;

// The stored bytes of Cyrillic text, letter by letter from the trainer's table.
std::string Ru(std::string_view utf8) {
  std::u32string text;
  DecodeUtf8(utf8, text);
  std::string bytes;
  for (char32_t c : text) {
    if (const auto code = CodeForCyrillic(c)) {
      bytes.push_back(static_cast<char>(*code));
    } else {
      bytes.push_back(static_cast<char>(c));  // blanks and signs
    }
  }
  return bytes;
}

// A list file's bytes in the trainer's arrangement.
std::string ListBytes(std::initializer_list<std::pair<std::string, std::string>> entries) {
  std::string bytes;
  for (const auto& [english, russian] : entries) bytes += english + "," + russian + ",";
  return bytes;
}

const FixtureDeck kDeck = {
    {{1001, "Basic", {"Front", "Back"}},
     {1002, "Russian word", {"Word", "Audio", "Meaning"}},
     {1003, "Cloze", {"Text", "Back Extra"}}},
    {
        {1001, {"<b>milk</b>", "молоко"}},
        {1001, {"good&nbsp;morning", "до́брое у́тро"}},
        {1002, {"приве́т[sound:privet.mp3]", "", "hello<br>hi"}},
        {1001, {"milk", "молоко"}},  // the same pair again
        {1001, {"<img src=\"cat.jpg\">", "кошка"}},
        {1003, {"{{c1::собака::dog}}", "dog"}},
        {1001, {"a very long English expression indeed", "да"}},
    },
};

TEST(Formats, AnAnkiPackageInEachFormImportsTheSamePairs) {
  const std::string expected = ListBytes({
      {"milk", Ru("молоко")},
      {"good morning", Ru("доброе утро")},
      {"hello hi", Ru("привет")},
      {"dog", Ru("собака")},
  });
  for (PackageForm form : {PackageForm::Anki2, PackageForm::Anki21, PackageForm::Anki21b}) {
    TempDir dir;
    WriteAnkiPackage(dir.File("deck.apkg"), dir.path(), kDeck, form);
    const Outcome run = Zellist({"import", dir.File("deck.apkg"), dir.File("words.rus")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.Read("words.rus"), expected) << static_cast<int>(form);
    const std::string deck = dir.File("deck.apkg");
    EXPECT_EQ(run.out,
              "zellist: " + deck + ": note 5: \"<img src=\\\"cat.jpg\\\">|кошка\": skipped: the English expression is empty\n"
              "zellist: " + deck + ": note 7: \"a very long English expression indeed|да\": skipped: the English "
              "expression has 37 characters (at most 32)\n"
              "zellist: 4 pairs imported from " + deck + " into " + dir.File("words.rus") + "\n"
              "zellist: skipped: 1 empty, 1 duplicate, 1 too long\n"
              "zellist: changed: 1 non-breaking space replaced, 3 HTML tags removed, "
              "1 HTML character reference decoded, 1 sound removed, 1 cloze mark removed\n"
              "zellist: stress marks of 2 pairs kept in " + dir.File("words.str") + "\n");
    EXPECT_EQ(dir.Read("words.str"), "zelvora stress marks 1\ngood morning\tдо́брое у́тро\nhello hi\tприве́т\n");
  }
}

TEST(Formats, AnkiFieldsAreChosenByNameOrNumberAndListed) {
  TempDir dir;
  const FixtureDeck deck = {{{7, "Vocabulary", {"Russian", "Notes", "English"}}},
                            {{7, {"стол", "мебель", "table"}}, {7, {"сахар", "", "sugar"}}}};
  WriteAnkiPackage(dir.File("deck.colpkg"), dir.path(), deck, PackageForm::Anki21b);
  const std::string package = dir.File("deck.colpkg");
  // The first field with Cyrillic is Russian, the first other English.
  EXPECT_EQ(Zellist({"fields", package}).out,
            "note type \"Vocabulary\": 2 notes\n"
            "  1  Russian  e.g. стол\n"
            "  2  Notes    e.g. мебель\n"
            "  3  English  e.g. table\n"
            "  import takes English from field 3 (English) and Russian from field 1 (Russian)\n");
  const std::string tableSugar = ListBytes({{"table", Ru("стол")}, {"sugar", Ru("сахар")}});
  for (const char* fields : {"--fields=English,Russian", "--fields=3,1", "--fields=english, russian"}) {
    const Outcome run = Zellist({"import", "-f", fields, package, dir.File("a.rus")});
    EXPECT_EQ(run.status, 0) << fields << run.err;
    EXPECT_EQ(dir.Read("a.rus"), tableSugar) << fields;
  }
  // A package on standard input is read as well.
  EXPECT_EQ(Zellist({"import", "-f", "-", dir.File("a.rus")}, dir.Read("deck.colpkg")).status, 0);
  EXPECT_EQ(dir.Read("a.rus"), tableSugar);

  const Outcome missing = Zellist({"import", "--fields=Front,Back", package, dir.File("b.rus")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "zellist: cannot import " + package +
                             ": note type \"Vocabulary\": there is no field 'Front' (zellist fields lists them)\n");
  EXPECT_FALSE(dir.Exists("b.rus"));
}

// A deck whose Russian field holds a note after a line break: refused by
// default (with the options that help named), each skipped and named with
// --skip-refused, the first line taken with --first-line; `fields` says so.
TEST(Formats, FieldsOfMoreThanOneLine) {
  TempDir dir;
  const FixtureDeck deck = {{{1, "Basic", {"Front", "Back"}}},
                            {{1, {"red", "красный<br><i>noun</i>"}},
                             {1, {"blue", "<div>синий</div><div>adjective</div>"}},
                             {1, {"green", "зелёный<br>"}}}};
  WriteAnkiPackage(dir.File("deck.apkg"), dir.path(), deck, PackageForm::Anki21);
  const std::string package = dir.File("deck.apkg");

  const Outcome refused = Zellist({"import", package, dir.File("a.rus")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find(
                ": note 1: \"red|красный<br><i>noun</i>\": the Russian expression holds the Latin "
                "letter \"n\", which stands for no Russian letter (a field has more than one line; "
                "--first-line takes only the first)\n"),
            std::string::npos)
      << refused.err;
  EXPECT_NE(
      refused.err.find(
          " not written: 2 notes refused (--skip-refused skips them and imports the rest); 2 "
          "of them have a field of more than one line (--first-line takes only its first line)\n"),
      std::string::npos)
      << refused.err;
  EXPECT_FALSE(dir.Exists("a.rus"));

  const Outcome skipped = Zellist({"import", "--skip-refused", package, dir.File("a.rus")});
  EXPECT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_EQ(dir.Read("a.rus"), ListBytes({{"green", Ru("зелёный")}}));
  EXPECT_NE(skipped.out.find(
                package + ": note 2: \"blue|<div>синий</div><div>adjective</div>\": skipped: the "
                          "Russian expression holds the Latin letter \"a\""),
            std::string::npos)
      << skipped.out;
  EXPECT_NE(skipped.out.find("zellist: skipped: 2 refused (--skip-refused)\n"), std::string::npos)
      << skipped.out;

  const Outcome first = Zellist({"import", "-f", "--first-line", package, dir.File("a.rus")});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(dir.Read("a.rus"),
            ListBytes({{"red", Ru("красный")}, {"blue", Ru("синий")}, {"green", Ru("зелёный")}}));
  EXPECT_NE(first.out.find(", 2 fields cut at a line break\n"), std::string::npos) << first.out;

  const std::string back = "  2  Back   e.g. ";
  const std::string lines = "            2 notes have more than one line here: ";
  EXPECT_NE(Zellist({"fields", package})
                .out.find(back + "красный noun\n" + lines +
                          "import takes them all (--first-line: the first)\n"),
            std::string::npos);
  EXPECT_NE(Zellist({"fields", "--first-line", package})
                .out.find(back + "красный\n" + lines + "import takes only the first\n"),
            std::string::npos);
}

TEST(Formats, DamagedPackagesAreRefusedWithAReason) {
  TempDir dir;
  struct Case {
    std::string bytes;
    std::string reason;
  };
  const Case cases[] = {
      {"PK\x03\x04 not really a zip", "it is not a zip file that can be read"},
  };
  for (const Case& c : cases) {
    dir.Write("bad.apkg", c.bytes);
    const Outcome run = Zellist({"import", dir.File("bad.apkg"), dir.File("x.rus")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zellist: cannot read " + dir.File("bad.apkg") + ": " + c.reason + "\n");
  }
  // A zip with no collection in it.
  WriteAnkiPackage(dir.File("deck.apkg"), dir.path(), kDeck, PackageForm::Anki2);
  std::string bytes = dir.Read("deck.apkg");
  for (size_t at = bytes.find("collection.anki2"); at != std::string::npos;
       at = bytes.find("collection.anki2", at + 1)) {
    bytes[at] = 'C';
  }
  dir.Write("renamed.apkg", bytes);
  EXPECT_EQ(Zellist({"import", dir.File("renamed.apkg"), dir.File("x.rus")}).err,
            "zellist: cannot read " + dir.File("renamed.apkg") +
                ": it is a zip file, but no Anki package: it holds no collection\n");
  EXPECT_FALSE(dir.Exists("x.rus"));
}

TEST(Formats, SpreadsheetExports) {
  TempDir dir;
  // A spreadsheet's CSV: byte-order mark, CR LF, a header row, quoted
  // commas, and a tags column.
  dir.Write("words.csv",
            "\xEF\xBB\xBF" "English,Russian,Tags\r\n"
            "\"to go, to walk\",\"идти, ходить\",verbs\r\n"
            "table,стол,nouns furniture\r\n"
            ",,\r\n"
            "\"cat\",кошка,\r\n");
  const Outcome run = Zellist({"import", dir.File("words.csv"), dir.File("words.rus")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Read("words.rus"),
            "\"to go, to walk\",\"" + Ru("идти, ходить") + "\",table," + Ru("стол") + ",cat," + Ru("кошка") + ",");
  EXPECT_EQ(run.out, "zellist: 3 pairs imported from " + dir.File("words.csv") + " into " +
                         dir.File("words.rus") + "\nzellist: skipped: 1 header row (\"English,Russian,Tags\")\n");
  EXPECT_EQ(Zellist({"fields", dir.File("words.csv")}).out,
            "text with a header row\n"
            "  1  English  e.g. to go, to walk\n"
            "  2  Russian  e.g. идти, ходить\n"
            "  3  Tags     e.g. verbs\n");
  // The list reads back as the same pairs.
  EXPECT_EQ(Zellist({"export", dir.File("words.rus")}).out,
            "to go, to walk\tидти, ходить\ntable\tстол\ncat\tкошка\n");

  // A leading double quote, and a comma: the list reader gives back both.
  const Outcome quoted = Zellist({"import", "-f", "-", dir.File("q.rus")},
                                 "\"\"\"Hi\"\" there\"\t\"\"\"да\"\", конечно\"\n");
  ASSERT_EQ(quoted.status, 1);  // the Russian holds a comma and a double quote
  EXPECT_NE(quoted.err.find("the Russian expression holds both a comma and a double quote"), std::string::npos);
  EXPECT_EQ(Zellist({"import", "-f", "-", dir.File("q.rus")}, "\"\"\"Hi\"\" there\"\t\"\"\"да\"\"\"\n").status, 0);
  Files files(dir.path());
  EXPECT_EQ(ReadList(files, "q.rus").list.entries,
            (std::vector<WordEntry>{{"\"Hi\" there", "\"" + Ru("да") + "\""}}));

  // The comma as the trainer's alternatives instead.
  const Outcome alternatives =
      Zellist({"import", "-f", "--comma-alternatives", dir.File("words.csv"), dir.File("words.rus")});
  EXPECT_EQ(dir.Read("words.rus"),
            "to go; to walk," + Ru("идти; ходить") + ",table," + Ru("стол") + ",cat," + Ru("кошка") + ",");
  EXPECT_NE(alternatives.out.find("zellist: changed: 2 commas made alternatives\n"), std::string::npos);

  // Columns chosen from a wider file, with and without a header.
  const std::string quizlet = "1\tstol\tстол\ttable\n2\tsakhar\tсахар\tsugar\n";
  EXPECT_EQ(Zellist({"import", "-f", "--fields=4,3", "-", dir.File("q.rus")}, quizlet).status, 0);
  EXPECT_EQ(dir.Read("q.rus"), ListBytes({{"table", Ru("стол")}, {"sugar", Ru("сахар")}}));
  const Outcome named = Zellist({"import", "-f", "--fields=Meaning,Word", "-", dir.File("q.rus")},
                                "Nr\tWord\tMeaning\n1\tстол\ttable\n");
  EXPECT_EQ(dir.Read("q.rus"), ListBytes({{"table", Ru("стол")}})) << named.err;
  EXPECT_EQ(Zellist({"import", "-f", "--fields=Front,Back", "-", dir.File("q.rus")}, quizlet).err,
            "zellist: cannot import standard input: there is no field 'Front' (the header names 1, stol, "
            "стол, table)\n");
  // --no-header takes a first row that looks like a header as a pair;
  // --header skips one that does not.
  EXPECT_EQ(Zellist({"import", "-f", "--no-header", "-", dir.File("q.rus")}, "English\tрусский\n").status, 0);
  EXPECT_EQ(dir.Read("q.rus"), ListBytes({{"English", Ru("русский")}}));
  EXPECT_EQ(Zellist({"import", "-f", "--header", "-", dir.File("q.rus")}, "a\tа\nb\tб\n").status, 0);
  EXPECT_EQ(dir.Read("q.rus"), ListBytes({{"b", Ru("б")}}));
}

TEST(Formats, AnAnkiTextExportWithHtmlAndTags) {
  TempDir dir;
  const std::string text =
      "#separator:tab\n#html:true\n#tags column:3\n"
      "<b>milk</b>\tмолоко\tfood\n"
      "good&nbsp;morning\tдоброе утро\tgreetings\n";
  const Outcome run = Zellist({"import", "-", dir.File("a.rus")}, text);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Read("a.rus"), ListBytes({{"milk", Ru("молоко")}, {"good morning", Ru("доброе утро")}}));
  EXPECT_NE(run.out.find("2 HTML tags removed, 1 HTML character reference decoded"), std::string::npos)
      << run.out;
}

TEST(Formats, LearnersTypographyIsMendedAndCountedOrRefusedWhenStrict) {
  TempDir dir;
  const std::string text =
      "hello\tприве\xCC\x81т\n"                   // stress mark
      "there\tтам\xC2\xA0—\xC2\xA0ту\xCC\x81т\n"  // NBSP, em dash, stress
      "and so on\tи так да\xCC\x80лее…\n"          // grave stress, ellipsis
      "No. 5\t№\xE2\x80\xAF" "5\n"                 // numero sign, narrow NBSP
      "say “hi”\t„Правда“\n";                     // typographic quotes
  const Outcome run = Zellist({"import", "-", dir.File("a.rus")}, text);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Read("a.rus"), ListBytes({{"hello", Ru("привет")},
                                          {"there", Ru("там - тут")},
                                          {"and so on", Ru("и так далее...")},
                                          {"No. 5", Ru("номер 5")},
                                          {"say \"hi\"", "\xAE" + Ru("Правда") + "\xAF"}}));
  // The acute marks are kept; the grave one, no stress of a deck's, is removed.
  EXPECT_NE(run.out.find("zellist: changed: 1 stress mark removed, 1 dash replaced, 1 ellipsis replaced, "
                         "1 numero sign replaced, 4 typographic quotes replaced, 3 non-breaking spaces replaced\n"),
            std::string::npos)
      << run.out;

  EXPECT_EQ(dir.Read("a.str"), "zelvora stress marks 1\nhello\tприве́т\nthere\tтам - ту́т\n");

  // A kept mark is no change, so --strict refuses only the rest.
  const Outcome strict = Zellist({"import", "-f", "--strict", "-", dir.File("a.rus")}, text);
  EXPECT_EQ(strict.status, 1);
  EXPECT_EQ(strict.err.find(":1: "), std::string::npos) << strict.err;
  EXPECT_NE(strict.err.find("not written: 4 lines refused (--skip-refused skips them and imports the rest)\n"), std::string::npos) << strict.err;

  // Without keeping them, marks are removed as any typography is.
  const Outcome removed = Zellist({"import", "-f", "--no-stress", "-", dir.File("a.rus")}, text);
  ASSERT_EQ(removed.status, 0) << removed.err;
  EXPECT_NE(removed.out.find("zellist: changed: 3 stress marks removed"), std::string::npos) << removed.out;
  EXPECT_FALSE(dir.Exists("a.str"));
}

TEST(Formats, KvtmlImportChoosesColumnsByLocale) {
  TempDir dir;
  dir.Write("words.kvtml", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE kvtml PUBLIC "kvtml2.dtd" "http://edu.kde.org/kvtml/kvtml2.dtd">
<kvtml version="2.0">
  <information><title>Test</title></information>
  <identifiers>
    <identifier id="0"><name>Русский</name><locale>ru</locale></identifier>
    <identifier id="1"><name>English</name><locale>en</locale></identifier>
  </identifiers>
  <entries>
    <entry id="0">
      <translation id="0"><text>стол</text></translation>
      <translation id="1"><text>table &amp; desk</text></translation>
    </entry>
    <entry id="1">
      <translation id="1"><text>sugar</text></translation>
      <translation id="0"><text>сахар</text></translation>
    </entry>
  </entries>
  <lessons><container><name>1</name><entry id="0"/><entry id="1"/></container></lessons>
</kvtml>
)");
  const Outcome run = Zellist({"import", dir.File("words.kvtml"), dir.File("a.rus")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Read("a.rus"), ListBytes({{"table & desk", Ru("стол")}, {"sugar", Ru("сахар")}}));

  // No locales: the column with Cyrillic is Russian; --fields overrides.
  const std::string bare =
      "<kvtml version=\"2.0\"><identifiers><identifier id=\"0\"><name>A</name></identifier>"
      "<identifier id=\"1\"><name>B</name></identifier></identifiers><entries>"
      "<entry id=\"0\"><translation id=\"0\"><text>дом</text></translation>"
      "<translation id=\"1\"><text>house</text></translation></entry></entries></kvtml>";
  EXPECT_EQ(Zellist({"import", "-f", "-", dir.File("a.rus")}, bare).status, 0);
  EXPECT_EQ(dir.Read("a.rus"), ListBytes({{"house", Ru("дом")}}));
  const Outcome swapped = Zellist({"import", "-f", "--fields=A,B", "-", dir.File("a.rus")}, bare);
  EXPECT_EQ(swapped.status, 1);
  EXPECT_NE(swapped.err.find("entry 1: \"дом | house\": the English expression holds the Cyrillic letter"),
            std::string::npos)
      << swapped.err;

  // The example of a column is cut at a character, not inside a letter.
  std::string longRussian = "a";
  for (int i = 0; i < 45; ++i) longRussian += "ж";
  std::string shownRussian = "a";
  for (int i = 0; i < 39; ++i) shownRussian += "ж";
  dir.Write("long.kvtml",
            "<kvtml version=\"2.0\"><identifiers><identifier id=\"0\"><name>A</name></identifier>"
            "</identifiers><entries><entry id=\"0\"><translation id=\"0\"><text>" +
                longRussian + "</text></translation></entry></entries></kvtml>");
  EXPECT_NE(
      Zellist({"fields", dir.File("long.kvtml")}).out.find("  1  A  e.g. " + shownRussian + "\n"),
      std::string::npos);

  dir.Write("broken.kvtml", "<?xml version=\"1.0\"?><kvtml><entries><entry>");
  EXPECT_EQ(Zellist({"import", dir.File("broken.kvtml"), dir.File("b.rus")}).err,
            "zellist: cannot import " + dir.File("broken.kvtml") + ": it is not well-formed XML\n");

  // Past libxml2's limits, the file may well be XML: the limit is named.
  const std::string head = "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><entries><entry id=\"0\">";
  std::string deep = head;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  dir.Write("deep.kvtml", deep);
  EXPECT_EQ(Zellist({"import", dir.File("deep.kvtml"), dir.File("b.rus")}).err,
            "zellist: cannot import " + dir.File("deep.kvtml") +
                ": its elements nest deeper than libxml2 reads (256 levels; no vocabulary file nests so deep)\n");
  dir.Write("long.kvtml", head + "<translation id=\"0\"><text>" + std::string(11000000, 'x') +
                              "</text></translation></entry></entries></kvtml>");
  EXPECT_EQ(Zellist({"import", dir.File("long.kvtml"), dir.File("b.rus")}).err,
            "zellist: cannot import " + dir.File("long.kvtml") +
                ": it holds a text longer than libxml2 reads in one piece (10,000,000 bytes; no vocabulary "
                "file holds such a text)\n");
  EXPECT_FALSE(dir.Exists("b.rus"));
}

TEST(Formats, EverySampleListSurvivesKvtmlExportThenImport) {
  int lists = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ZELVORA_SOURCE_DIR "/data")) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".rus" || name == "blank1.rus") continue;
    ++lists;
    TempDir dir;
    std::filesystem::copy_file(entry.path(), dir.File(name));
    const Outcome exported = Zellist({"export", dir.File(name), dir.File("list.kvtml")});
    ASSERT_EQ(exported.status, 0) << name << ": " << exported.err;
    EXPECT_NE(dir.Read("list.kvtml").find("<kvtml version=\"2.0\">"), std::string::npos);
    const Outcome imported = Zellist({"import", dir.File("list.kvtml"), dir.File("back.rus")});
    ASSERT_EQ(imported.status, 0) << name << ": " << imported.err;
    EXPECT_EQ(dir.Read("back.rus"), dir.Read(name)) << name;
  }
  EXPECT_GE(lists, 6);
}

TEST(Formats, AHugeLineIsRefusedWithoutHoldingIt) {
  TempDir dir;
  std::string text = "a\tа\n" + std::string(3 << 20, 'x') + "\tб\nc\tв\n";
  // Skipping it would import a part of the file as the whole.
  for (const bool skip : {false, true}) {
    std::vector<std::string> args = {"import", "-", dir.File("a.rus")};
    if (skip) args.push_back("--skip-refused");
    const Outcome run = Zellist(args, text);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zellist: cannot import standard input: line 2 is longer than 1048576 bytes, far longer than any pair; nothing after it is read, and nothing is written\n");
    EXPECT_FALSE(dir.Exists("a.rus"));
  }
}

}  // namespace
}  // namespace zel::zellist
