// zellist under a memory limit: a huge line is read in bounded pieces, and
// running out of memory is a message and status 1, never an abort. Each
// case runs in a child process with its address space limited.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>

#include "tests/support/session.h"
#include "zellist/commands/zellist.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZEL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEL_SANITIZED 1
#endif
#endif

namespace zel::zellist {
namespace {

// Text made as it is read, so that a test can feed far more than it holds.
class GeneratedText : public std::streambuf {
 public:
  // `piece(n)` gives the n-th piece of the text; an empty piece ends it.
  explicit GeneratedText(std::function<std::string(long)> piece) : piece_(std::move(piece)) {}

 protected:
  int_type underflow() override {
    current_ = piece_(next_++);
    if (current_.empty()) return traits_type::eof();
    setg(current_.data(), current_.data(), current_.data() + current_.size());
    return traits_type::to_int_type(current_[0]);
  }

 private:
  std::function<std::string(long)> piece_;
  long next_ = 0;
  std::string current_;
};

long VirtualMemoryBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmSize:")) return std::stol(line.substr(7)) * 1024;
  }
  return 0;
}

struct LimitedRun {
  int status;
  std::string err;
};

// zellist import from the generated text to `list`, in a child whose
// address space may grow by `roomBytes` beyond what it has.
LimitedRun ImportLimited(const std::function<std::string(long)>& piece, const std::string& list,
                  long roomBytes) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {-1, "pipe"};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    // Measured once: reading the status file grows the heap, and a soft
    // limit above the hard one is refused (the child would run unlimited).
    const auto most = static_cast<rlim_t>(VirtualMemoryBytes() + roomBytes);
    const rlimit limit{most, most};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(98);
    GeneratedText text(piece);
    std::istream in(&text);
    std::ostringstream out, err;
    const int status = RunZellist({"import", "--no-limit", "-", list}, in, out, err);
    const std::string message = err.str();
    if (write(pipeFds[1], message.data(), message.size()) < 0) _exit(99);
    _exit(status);
  }
  close(pipeFds[1]);
  std::string err;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) err.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int wstatus = 0;
  waitpid(child, &wstatus, 0);
  return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus), err};
}

constexpr long kRoomBytes = 64L << 20;

TEST(BoundedMemory, AHundredMegabyteLineFitsInAFewMegabytes) {
#ifdef ZEL_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
  test::TempDir dir;
  // A pair, then one line of 100 MB, then a pair.
  const LimitedRun run = ImportLimited(
      [](long n) -> std::string {
        if (n == 0) return "a\tа\n";
        if (n <= 100) return std::string(1 << 20, 'x');
        if (n == 101) return "\tб\nc\tв\n";
        return "";
      },
      dir.File("a.rus"), kRoomBytes);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "zellist: cannot import standard input: line 2 is longer than 1048576 bytes, far longer than any pair; nothing after it is read, and nothing is written\n");
  EXPECT_FALSE(dir.Exists("a.rus"));
}

TEST(BoundedMemory, ALineThatNeverEndsEndsTheImportAtTheBound) {
  // Standard input from a device of zeros: one line without end.
  test::TempDir dir;
  GeneratedText zeros([](long) { return std::string(1 << 16, '\0'); });
  std::istream in(&zeros);
  std::ostringstream out, err;
  EXPECT_EQ(RunZellist({"import", "-", dir.File("a.rus")}, in, out, err), 1);
  EXPECT_EQ(err.str(), "zellist: cannot import standard input: line 1 is longer than 1048576 bytes, far longer than any pair; nothing after it is read, and nothing is written\n");
  EXPECT_FALSE(dir.Exists("a.rus"));
}

TEST(BoundedMemory, RunningOutOfMemoryIsAMessageAndStatus1) {
#ifdef ZEL_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
  test::TempDir dir;
  // Distinct pairs without end: they outgrow any limit.
  const LimitedRun run = ImportLimited(
      [](long n) {
        std::string piece;
        for (long i = n * 1000; i < (n + 1) * 1000; ++i) piece += "pair " + std::to_string(i) + "\tпара\n";
        return piece;
      },
      dir.File("a.rus"), kRoomBytes);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zellist: out of memory; nothing written\n");
  EXPECT_FALSE(dir.Exists("a.rus"));
}

}  // namespace
}  // namespace zel::zellist
