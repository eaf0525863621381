// Lines of a text read in large pieces, each line at most a bounded number
// of bytes, so that a file with no line ends (or one huge line) takes no
// more memory than one piece and one bounded line.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::zellist {

// Longer lines are cut: no pair needs a line of this length.
inline constexpr size_t kMaxLineBytes = 1 << 20;

class LineReader {
 public:
  // Fills the buffer with up to `size` bytes; 0 at the end of the input.
  // A read failure is the function's own to report (it does not return).
  using Fill = std::function<size_t(char* buffer, size_t size)>;

  explicit LineReader(Fill fill, size_t maxLineBytes = kMaxLineBytes);

  // The next line without its end (LF, CR LF or a lone CR), valid until
  // the next call; `cut` tells a line longer than the bound, of which the
  // first bytes are given. Such a line is the last: the input is not read
  // on to find its end, which may never come. False at the end of the input.
  bool Next(std::string_view& line, bool& cut);

 private:
  bool Refill();
  // Marks the line given as cut, and the last one.
  bool Cut(bool& cut);

  Fill fill_;
  size_t maxLineBytes_;
  std::vector<char> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool ended_ = false;
  bool pieceHasReturn_ = true;
  bool skipLineFeed_ = false;  // the last line ended in CR; a LF after it is part of that end
  std::string long_;           // a line that runs across pieces
  bool stopped_ = false;       // a line past the bound was given
};

}  // namespace zel::zellist
