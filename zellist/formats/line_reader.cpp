// Buffered line reading.
#include "zellist/formats/line_reader.h"

#include <cstring>

namespace zel::zellist {
namespace {

constexpr size_t kPieceBytes = 1 << 16;

}  // namespace

LineReader::LineReader(Fill fill, size_t maxLineBytes)
    : fill_(std::move(fill)), maxLineBytes_(maxLineBytes), buffer_(kPieceBytes) {}

bool LineReader::Refill() {
  if (ended_) return false;
  begin_ = 0;
  end_ = fill_(buffer_.data(), buffer_.size());
  if (end_ == 0) ended_ = true;
  // Most text has no carriage return at all: then no line needs a search for one.
  pieceHasReturn_ = std::memchr(buffer_.data(), '\r', end_) != nullptr;
  return end_ > 0;
}

bool LineReader::Cut(bool& cut) {
  cut = true;
  stopped_ = true;
  return true;
}

bool LineReader::Next(std::string_view& line, bool& cut) {
  long_.clear();
  cut = false;
  if (stopped_) return false;
  bool started = false;  // some of the line was read before the piece ran out
  while (true) {
    if (begin_ == end_ && !Refill()) {
      if (!started) return false;
      line = long_;
      return true;
    }
    if (skipLineFeed_) {
      skipLineFeed_ = false;
      if (buffer_[begin_] == '\n' && ++begin_ == end_) continue;
    }
    const char* start = buffer_.data() + begin_;
    const size_t available = end_ - begin_;
    const char* stop = static_cast<const char*>(std::memchr(start, '\n', available));
    const size_t before = stop ? static_cast<size_t>(stop - start) : available;
    if (pieceHasReturn_) {
      if (const void* cr = std::memchr(start, '\r', before)) stop = static_cast<const char*>(cr);
    }
    const size_t length = stop ? static_cast<size_t>(stop - start) : available;
    if (stop == nullptr) {
      started = true;
      const size_t room = maxLineBytes_ - std::min(maxLineBytes_, long_.size());
      long_.append(start, std::min(length, room));
      begin_ = end_;
      // A line past the bound ends the reading here, without waiting for
      // its end: a device or a pipe may give one that never ends.
      if (length > room) {
        line = long_;
        return Cut(cut);
      }
      continue;
    }
    begin_ += length + 1;
    if (*stop == '\r') skipLineFeed_ = true;
    if (!started) {
      line = std::string_view(start, std::min(length, maxLineBytes_));
      if (length > maxLineBytes_) return Cut(cut);
      return true;
    }
    const size_t room = maxLineBytes_ - std::min(maxLineBytes_, long_.size());
    long_.append(start, std::min(length, room));
    line = long_;
    if (length > room) return Cut(cut);
    return true;
  }
}

}  // namespace zel::zellist
