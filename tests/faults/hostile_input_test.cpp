// Hostile input on every way in: names typed at each name prompt of the
// trainer and at the converter's prompt never reach outside the programs'
// folder; lists that the trainer could not have written (bytes 0, lone line
// ends, a field of a megabyte, a million entries, binary bytes, a folder
// named like a list) give a screen of the trainer's, never a crash; the
// instructions viewer pages through lines of 2,000 characters and bytes of
// every value.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <random>

#include "converter/converter.h"
#include "launcher/launcher.h"
#include "screen/cp437.h"
#include "screen/program_end.h"
#include "tests/support/session.h"

namespace zel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string MakeFolder(const TempDir& outer) {
  const std::string path = outer.File("disk");
  fs::create_directory(path);
  return path;
}

std::vector<std::string> NamesIn(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A program on the folder "disk" inside a folder of its own, so that
// anything that escapes the folder shows beside it.
struct Session {
  TempDir outer;
  std::string path = MakeFolder(outer);
  HeadlessPresenter presenter;
  Console console{presenter};
  Files files{path};
  std::vector<Screen> waits;

  Session() {
    presenter.OnWait([this](const Screen& s) { waits.push_back(s); });
  }
  void Write(const std::string& name, const std::string& bytes) const {
    outer.Write("disk/" + name, bytes);
  }
  std::string Read(const std::string& name) const { return outer.Read("disk/" + name); }
  // Runs the trainer until the script ends; false when it ended otherwise.
  bool RunTrainer(const std::string& keys) {
    presenter.Type(keys);
    Trainer trainer(console, files);
    try {
      zel::RunTrainer(trainer);
    } catch (const ScriptEnded&) {
      return true;
    } catch (const ProgramEnd& end) {
      ADD_FAILURE() << "the trainer ended: " << end.status << " " << end.reason;
    }
    return false;
  }
  bool Saw(int row, int column, const std::string& text) const {
    return std::any_of(waits.begin(), waits.end(), [&](const Screen& s) {
      return s.TextAt(row, column, static_cast<int>(text.size())) == text;
    });
  }
};

const std::string kOutsideList = "a,b,c,d,e,f,g,h,";

TEST(HostileNames, AtEveryTrainerPromptStayInTheFolder) {
  const std::string names[] = {"../x", "..", ".", "/", "a/b", "\x80\x8e\xff"};
  struct Prompt {
    const char* name;
    std::string keys;  // from the title screen to the prompt
    int row, column;
    std::string refusal;  // what a name that is not in the folder gives
  } prompts[] = {
      {"edit", "\r22", 9, 24, "There is no file with that number."},
      {"add", "\r23", 9, 24, "There is no file with that number."},
      {"view", "\r24", 9, 24, "There is no file with that number."},
      {"test", "\r11", 10, 21, "You are trying to load a file that is"},
  };
  for (const std::string& name : names) {
    for (const Prompt& p : prompts) {
      SCOPED_TRACE(std::string(p.name) + " \"" + name + "\"");
      Session s;
      s.outer.Write("x.rus", kOutsideList);
      ASSERT_TRUE(s.RunTrainer(p.keys + name + "\r"));
      EXPECT_TRUE(s.Saw(p.row, p.column, p.refusal));
      EXPECT_EQ(NamesIn(s.outer.path()), (std::vector<std::string>{"disk", "x.rus"}));
      EXPECT_TRUE(NamesIn(s.path).empty());
    }
    // The new list is made in the folder under the name as typed, or, for
    // a name that would leave it, not at all.
    SCOPED_TRACE("new list \"" + name + "\"");
    Session s;
    s.outer.Write("x.rus", kOutsideList);
    ASSERT_TRUE(s.RunTrainer("\r21" + name + "\r\r" + "dog\rpes\r\r"));
    EXPECT_EQ(NamesIn(s.outer.path()), (std::vector<std::string>{"disk", "x.rus"}));
    EXPECT_EQ(s.outer.Read("x.rus"), kOutsideList);
    if (name.find('/') != std::string::npos) {
      EXPECT_TRUE(s.Saw(9, 24, "There is no file with that number."));
      EXPECT_TRUE(NamesIn(s.path).empty());
    } else {
      const std::string host = Cp437ToUtf8(name + ".rus");
      EXPECT_EQ(NamesIn(s.path), std::vector<std::string>{host});
      EXPECT_EQ(s.Read(host), "dog,\x97" "ec,");
    }
  }
}

TEST(HostileNames, AtTheConverterPromptStayInTheFolder) {
  const std::string names[] = {"../x", "/x", "a/b", "x\x01\x1b", std::string(255, '7'),
                               "\x80\xff", "..", "."};
  for (const std::string& name : names) {
    SCOPED_TRACE("\"" + name.substr(0, 20) + "\"");
    Session s;
    // What each of those names would reach if it were used as a path.
    s.outer.Write("x.dat", "cat,koshka\r\n");
    fs::create_directory(s.path + "/Russ..");
    s.Write("Russ../x.dat", "cat,koshka\r\n");
    s.Write("Russa/b.dat", "cat,koshka\r\n");
    s.presenter.Type(name + "\r \r");
    RunConverter(s.console, s.files);
    EXPECT_EQ(s.presenter.KeysLeft(), 0u);
    EXPECT_TRUE(s.Saw(6, 8, "Something went wrong. "));
    EXPECT_EQ(NamesIn(s.outer.path()), (std::vector<std::string>{"disk", "x.dat"}));
    EXPECT_EQ(NamesIn(s.path), (std::vector<std::string>{"Russ.."}));
  }
}

// The sizes of the big lists. The sanitizer build, many times slower, reads
// lists a twentieth the size (a field of 52 KB, 50,000 entries): the same
// paths, in seconds.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kScale = 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kScale = 20;
#else
constexpr int kScale = 1;
#endif
#else
constexpr int kScale = 1;
#endif
constexpr size_t kBigFieldBytes = (1 << 20) / kScale;
constexpr int kManyEntries = 1000000 / kScale;

// Random bytes, the same on every run.
std::string BinaryBytes() {
  std::mt19937 random(1);
  std::string bytes(kBigFieldBytes, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::string ManyEntries(int count = kManyEntries) {
  std::string bytes;
  bytes.reserve(16 * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    bytes += "e" + std::to_string(i) + ",a" + std::to_string(i) + ",";
  }
  return bytes;
}

// LoadsCut: a field longer than a list keeps; it loads cut, and the edit
// flow refuses it rather than write it back cut.
enum class Outcome { Loads, LoadsCut, Damaged, Refused, ConflictMarks, TooLong, Any };

struct Message {
  int row, column;
  std::string text;
};

TEST(HostileLists, EveryFlowShowsOneOfItsScreens) {
  const std::string many = ManyEntries();
  enum Shape { File, Folder, Fifo, DevZero, LinkOutside };
  struct List {
    const char* name;
    std::string bytes;  // for anything but a file: what the refusal says it is
    Outcome outcome;
    Shape shape = File;
  } lists[] = {
      {"bytes 0", std::string("a\0b,c\0d,e,f,g,h,i,j,", 20), Outcome::Loads},
      {"a lone CR", "a\rb,c,", Outcome::Damaged},
      {"a lone LF", "a,b\nc,d,", Outcome::Damaged},
      {"a field of a megabyte", std::string(kBigFieldBytes, 'x') + ",y,a,b,c,d,e,f,",
       Outcome::LoadsCut},
      {"binary bytes", BinaryBytes(), Outcome::Any},
      // None is read, none may block a flow or feed it for ever, and each
      // is named for what it is.
      {"a folder", "is a folder, not a list.", Outcome::Refused, Folder},
      {"a FIFO", "is a named pipe, not a list.", Outcome::Refused, Fifo},
      {"a link to /dev/zero", "is a link to another file.", Outcome::Refused, DevZero},
      // A sync engine delivers links as links: a list never brings a file
      // from outside the folder into the lists or the history.
      {"a link to a list outside the folder", "is a link to another file.", Outcome::Refused,
       LinkOutside},
      {"a million entries", many, Outcome::TooLong},
      // A list that git could not merge: its two sides and the marker
      // lines would load as pairs.
      {"git's conflict marks",
       "<<<<<<< HEAD\nred,kr,green,ze,\n=======\nred,kr,colour; color,cv,\n"
       ">>>>>>> 1a2b3c4 (colours: colour, color)\n",
       Outcome::ConflictMarks},
      {"git's conflict marks after 200 entries",
       ManyEntries(300) + "\n<<<<<<< HEAD\nred,kr,\n=======\ngreen,ze,\n>>>>>>> 1a2b3c4\n",
       Outcome::ConflictMarks},
  };
  const Message damaged = {8, 13, "This file is damaged"};
  const Message refused = {8, 14, "This file holds an expression too long to edit."};
  struct Flow {
    const char* name;
    std::string keys;
    Message loaded, tooLong;
  } flows[] = {
      {"edit, finished at once",
       "\r22x\rF\r",
       {12, 20, "Press <Enter> to return to the main menu."},
       {12, 20, "Press <Enter> to return to the main menu."}},
      {"view",
       "\r24x\r",
       {24, 19, "Press <Enter> to return to the main menu."},
       {24, 21, "Press <Enter> to see more vocabulary."}},
      {"add",
       "\r23x\rdog\rpes\r\r\x1b",
       {2, 22, "  You are adding to:   x.rus"},
       {8, 21, "This list is full: it holds "}},
      {"test",
       "\r11x\r",
       {10, 25, "<1>  a multiple choice test?"},
       {10, 17, "You cannot test more than 200 words at a time."}},
  };
  for (const List& list : lists) {
    for (const Flow& flow : flows) {
      SCOPED_TRACE(std::string(flow.name) + ", " + list.name);
      Session s;
      const std::string path = s.path + "/x.rus";
      switch (list.shape) {
        case File:
          s.Write("x.rus", list.bytes);
          break;
        case Folder:
          fs::create_directory(path);
          break;
        case Fifo:
          ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
          break;
        case DevZero:
          fs::create_symlink("/dev/zero", path);
          break;
        case LinkOutside:
          s.outer.Write("outside.rus", kOutsideList);
          fs::create_symlink(s.outer.File("outside.rus"), path);
          break;
      }
      ASSERT_TRUE(s.RunTrainer(flow.keys));
      if (list.shape == LinkOutside) {
        EXPECT_EQ(s.outer.Read("outside.rus"), kOutsideList);
      }
      auto saw = [&](const Message& m) { return s.Saw(m.row, m.column, m.text); };
      const bool edit = flow.keys.starts_with("\r22");
      const bool add = flow.keys.starts_with("\r23");
      switch (list.outcome) {
        case Outcome::Loads:
          EXPECT_TRUE(saw(flow.loaded));
          break;
        case Outcome::LoadsCut:
          EXPECT_TRUE(saw(edit ? refused : flow.loaded));
          break;
        case Outcome::Damaged:
          EXPECT_TRUE(saw(damaged));
          break;
        case Outcome::Refused: {
          const std::string what = "The file x.rus " + list.bytes;
          EXPECT_TRUE(saw({8, 40 - static_cast<int>(what.size()) / 2, what}));
          EXPECT_TRUE(saw({9, 14, "Only a file of this folder itself is read as a list."}));
        } break;
        case Outcome::TooLong:
          EXPECT_TRUE(saw(flow.tooLong));
          break;
        case Outcome::ConflictMarks:
          EXPECT_TRUE(saw({8, 13, "This file holds the marks of a version-control conflict."}));
          EXPECT_TRUE(saw({10, 12, "To mend it, see devices.md: \"A list with conflict marks\"."}));
          EXPECT_EQ(s.Read("x.rus"), list.bytes);
          break;
        case Outcome::Any:
          EXPECT_TRUE(saw(flow.loaded) || saw(flow.tooLong) || saw(damaged));
          break;
      }
      // An edited list written again unchanged is the same bytes (bytes 0
      // excepted: the reader drops them); pairs are added after the rest.
      const bool whole = list.outcome == Outcome::Loads || list.outcome == Outcome::LoadsCut ||
                         list.outcome == Outcome::TooLong;
      if (edit && whole && list.bytes.find('\0') == std::string::npos) {
        EXPECT_EQ(s.Read("x.rus"), list.bytes);
      }
      if (add && (list.outcome == Outcome::Loads || list.outcome == Outcome::LoadsCut)) {
        EXPECT_EQ(s.Read("x.rus"), list.bytes + "dog,\x97" "ec,");
      }
      if (add && list.outcome == Outcome::TooLong) {
        EXPECT_EQ(s.Read("x.rus"), list.bytes);
      }
    }
  }
}

// A version-1.1 file that is a FIFO or a link to /dev/zero is not there.
TEST(HostileLists, OddFilesAtTheConverterAreNotThere) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a link to /dev/zero");
    Session s;
    const std::string path = s.path + "/Russ5.dat";
    if (fifo) {
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    } else {
      fs::create_symlink("/dev/zero", path);
    }
    s.presenter.Type("5\r \r");
    RunConverter(s.console, s.files);
    EXPECT_EQ(s.presenter.KeysLeft(), 0u);
    EXPECT_TRUE(s.Saw(12, 13, "2.) The file RUSS5.DAT is not in this directory."));
    EXPECT_EQ(NamesIn(s.path), std::vector<std::string>{"Russ5.dat"});
  }
}

TEST(HostileDocument, LongLinesAndBytesOfEveryValuePageThroughToTheEnd) {
  Session s;
  std::string every;
  for (int b = 0; b < 256; ++b) {
    if (b != '\r' && b != '\n') every.push_back(static_cast<char>(b));
  }
  // Each 2,000-character line fills 26 rows; the document is 3 such lines
  // and the line of every byte (4 rows): 82 rows, 5 pages of 20.
  const std::string line(2000, 'w');
  s.Write("zelvora2.doc", line + "\r\n" + every + "\n" + line + "\r" + line);
  s.presenter.Type("     ");
  Launcher launcher(s.console, s.files);
  ShowInstructions(launcher);
  EXPECT_EQ(s.waits.size(), 5u);
  EXPECT_EQ(s.presenter.KeysLeft(), 0u);
}

}  // namespace
}  // namespace zel
