// Lists exported and imported again are the same list to the byte, as text
// (in either column order) and as KVTML. The lists are generated from a
// fixed seed and hold every kind of expression a list keeps: commas,
// semicolons, double quotes at either end, blanks at the ends, a lone
// blank, 32 characters, "#" first, every letter code and sign.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/session.h"
#include "tests/zellist/run_zellist.h"
#include "wordfile/field_writer.h"

namespace zel::zellist {
namespace {

using test::TempDir;

// Every byte of English text but the CP437 non-breaking space (255), which
// import makes a blank as it does in any text, and says so.
std::string EnglishBytes() {
  std::string bytes;
  for (int b = 32; b < 255; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

// The letter codes: the look-alike Latin letters, the glyph codes 127 to
// 173, « and », the blank, the digits and signs, and the comma import keeps.
std::string RussianBytes() {
  std::string bytes = "ABEKMHOPCTXbaeopcyx 0123456789!\"$%'()+-./:;=?_,";
  for (int b = 127; b <= 175; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

class ListMaker {
 public:
  explicit ListMaker(unsigned seed) : random_(seed) {}

  // Bytes of a list of 1 to 30 entries, each pair different, each
  // expression one the list's field writer keeps.
  std::string List() {
    std::set<std::pair<std::string, std::string>> seen;
    std::string bytes;
    const int count = Between(1, 30);
    while (static_cast<int>(seen.size()) < count) {
      std::pair<std::string, std::string> pair{Expression(english_), Expression(russian_)};
      if (!seen.insert(pair).second) continue;
      AppendField(bytes, pair.first);
      bytes += ',';
      AppendField(bytes, pair.second);
      bytes += ',';
    }
    return bytes;
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool OneIn(int n) { return Between(1, n) == 1; }

  std::string Expression(const std::string& alphabet) {
    while (true) {
      const int length = OneIn(5) ? 32 : Between(1, 32);
      std::string text;
      for (int i = 0; i < length; ++i)
        text.push_back(alphabet[static_cast<size_t>(Between(0, alphabet.size() - 1))]);
      // The shapes that need care, each often enough to meet the others.
      const auto put = [&text](size_t at, char c) {
        if (at < text.size()) text[at] = c;
      };
      if (OneIn(4)) put(0, '"');
      if (OneIn(4)) put(text.size() - 1, '"');
      if (OneIn(4)) put(0, ' ');
      if (OneIn(4)) put(text.size() - 1, ' ');
      if (OneIn(4)) put(static_cast<size_t>(Between(0, length - 1)), ',');
      if (OneIn(4)) put(static_cast<size_t>(Between(0, length - 1)), ';');
      if (OneIn(10) && alphabet.find('#') != std::string::npos) put(0, '#');
      if (OneIn(40)) text = " ";
      if (FieldReadsBack(text)) return text;
    }
  }

  std::mt19937 random_;
  const std::string english_ = EnglishBytes();
  const std::string russian_ = RussianBytes();
};

TEST(RoundTrip, GeneratedListsSurviveTextAndKvtml) {
  constexpr int kLists = 300;
  ListMaker maker(20261226);
  int failures = 0;
  for (int n = 0; n < kLists && failures < 3; ++n) {
    const std::string bytes = maker.List();
    TempDir dir;
    dir.Write("list.rus", bytes);
    const bool russianFirst = n % 2 == 1;
    for (const char* out : {"list.txt", "list.kvtml"}) {
      std::vector<std::string> exportArgs = {"export", dir.File("list.rus"), dir.File(out)};
      std::vector<std::string> importArgs = {"import", "-f", dir.File(out), dir.File("back.rus")};
      if (russianFirst) {
        exportArgs.push_back("--russian-first");
        importArgs.push_back("--russian-first");
      }
      const Outcome exported = Zellist(exportArgs);
      ASSERT_EQ(exported.status, 0) << exported.err;
      const Outcome imported = Zellist(importArgs);
      const bool same = imported.status == 0 && dir.Read("back.rus") == bytes;
      EXPECT_TRUE(same) << "list " << n << " through " << out << ": " << imported.err
                        << imported.out << "\n"
                        << dir.Read(out);
      // Nothing was changed on the way, so the report counts no change.
      EXPECT_EQ(imported.out.find("changed:"), std::string::npos) << imported.out;
      failures += same ? 0 : 1;
    }
  }
}

}  // namespace
}  // namespace zel::zellist
