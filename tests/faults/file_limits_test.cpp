// A file-size limit (ulimit -f) is a full disk to every program: the write
// that would pass it fails (the signal the limit sends is ignored), the
// program shows its full-disk message (the converter its error screen,
// zellist a line and status 1), the file is cut back to its last whole
// entry, a list written again stays as it was, and no temporary file is
// left.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <sstream>

#include "converter/converter.h"
#include "host/headless/headless_presenter.h"
#include "screen/console.h"
#include "screen/program_end.h"
#include "tests/support/session.h"
#include "trainer/shell/trainer.h"
#include "zellist/commands/zellist.h"

namespace zel {
namespace {

constexpr rlim_t kLimit = 20;

// The limit in force for the life of the object.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    const rlimit limit{bytes, old_.rlim_max};
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }
  bool Set() const { return set_; }

 private:
  rlimit old_{};
  bool set_ = false;
};

std::string PairKeys(int n) { return "e" + std::to_string(n) + "\ra" + std::to_string(n) + "\r\r"; }

struct Case {
  const char* name;
  std::string list;  // list.rus before, when not empty
  std::string keys;  // for the trainer, or the converter when it starts with "1\r"
  std::string message;
  int row, column;
  std::string listAfter;  // the list (or the new list, fresh.rus) after
};

TEST(FileSizeLimit, IsAFullDiskForTheTrainerAndTheConverter) {
  const std::string full = "Your disk is full.";
  const std::string old = "one,odin,two,dva,three,tri,";  // over the limit already
  const Case cases[] = {
      // Pairs of 8 bytes: the third would pass the limit.
      {"new list", "", "\r21fresh\r\r" + PairKeys(11) + PairKeys(12) + PairKeys(13) + "\x1b", full,
       9, 31, "e11,a11,e12,a12,"},
      {"add", "aa,bb,cc,dd,", "\r23list\r" + PairKeys(11) + PairKeys(12) + "\x1b", full, 9, 31,
       "aa,bb,cc,dd,e11,a11,"},
      {"edit", old, "\r22list\rF\x1b", full, 9, 31, old},
      {"convert", "", "1\r \r", "Something went wrong. ", 6, 8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    if (!c.list.empty()) dir.Write("list.rus", c.list);
    dir.Write("Russ1.dat", "cat,koshka,dog,sobaka,mouse,mysh\r\n");
    HeadlessPresenter presenter;
    Console console(presenter);
    Files files(dir.path());
    bool shown = false;
    presenter.OnWait([&](const Screen& s) {
      shown = shown || s.TextAt(c.row, c.column, static_cast<int>(c.message.size())) == c.message;
    });
    const bool convert = c.keys.starts_with("1\r");
    presenter.Type(convert ? c.keys : c.keys + "\x1b\x1b");
    {
      FileSizeLimit limit(kLimit);
      ASSERT_TRUE(limit.Set());
      try {
        if (convert) {
          RunConverter(console, files);
        } else {
          Trainer trainer(console, files);
          RunTrainer(trainer);
        }
      } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0) << end.reason;
      } catch (const ScriptEnded&) {
        ADD_FAILURE() << "the keys ran out";
      }
    }
    EXPECT_TRUE(shown);
    std::vector<std::string> names = {"Russ1.dat"};
    if (!c.list.empty()) {
      names.push_back("list.rus");
      EXPECT_EQ(dir.Read("list.rus"), c.listAfter);
    } else if (!convert) {
      names.push_back("fresh.rus");
      EXPECT_EQ(dir.Read("fresh.rus"), c.listAfter);
    }
    EXPECT_EQ(dir.Names(), names);
  }
}

TEST(FileSizeLimit, IsAFullDiskForZellist) {
  test::TempDir dir;
  std::istringstream in("table\t\u0441\u0442\u043e\u043b\nsugar\t\u0441\u0430\u0445\u0430\u0440\n");
  std::ostringstream out, err;
  int status = 0;
  {
    FileSizeLimit limit(kLimit);
    ASSERT_TRUE(limit.Set());
    status = zellist::RunZellist({"import", "-", dir.File("words.rus")}, in, out, err);
  }
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.str().find("cannot write " + dir.File("words.rus")), std::string::npos)
      << err.str();
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
}  // namespace zel
