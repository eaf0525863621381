// Turns the bytes a terminal sends into keys as the programs read them: one
// byte for an ordinary character (CP437), NUL + PC scan code for function and
// cursor keys, UnicodeKey for a character CP437 does not have. Pure: the
// terminal presenter reads the bytes and passes the time in milliseconds, so
// that an Esc with nothing after it can be told from the start of a sequence
// and from an Alt key (Esc and the key at once), which no screen uses.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "screen/keys.h"

namespace zel {

inline constexpr int kDefaultEscapeDelayMs = 25;

class KeyDecoder {
 public:
  // Both erase bytes, 127 and 8, are Backspace: terminals differ in which
  // one their Backspace key sends, and Ctrl+Backspace sends the other.
  explicit KeyDecoder(int escapeDelayMs = kDefaultEscapeDelayMs);

  // Bytes that arrived at `nowMs`. Bytes held back from before are settled
  // first when their delay ran out before these came.
  void Feed(std::string_view bytes, int64_t nowMs);
  // The next complete key at `nowMs`, or an empty key. Bytes that might still
  // become a longer sequence are held back until the escape delay has passed
  // since the last byte arrived.
  Key Next(int64_t nowMs);
  // Milliseconds from `nowMs` until held-back bytes are due to be let out,
  // 0 when they are due now, or -1 when nothing is held back.
  int MsUntilDue(int64_t nowMs) const;
  // Forgets every byte and key not yet taken (keys typed ahead of a screen
  // that is gone).
  void Clear();
  // Whether Ctrl-C (byte 3) has arrived: the program is to end at once.
  bool InterruptSeen() const { return interrupted_; }

 private:
  // The outcome of looking at the bytes at the front of the buffer.
  struct Step {
    enum Kind { Complete, NeedMore } kind;
    size_t length = 0;  // bytes used (Complete)
    Key key;            // empty: the bytes are swallowed
  };
  Step Decode(std::string_view bytes) const;
  // The next key from the held-back bytes; `timedOut`: no more bytes of a
  // sequence can come, so a partial one is settled as it stands.
  Key Take(bool timedOut);
  Step DecodeEscape(std::string_view bytes) const;
  Step DecodeUtf8(std::string_view bytes) const;
  Key OrdinaryKey(unsigned char byte) const;

  std::string pending_;
  // Keys settled by Feed from bytes whose delay had run out.
  std::deque<Key> settled_;
  int64_t lastArrivalMs_ = 0;
  int escapeDelayMs_;
  bool afterCarriageReturn_ = false;
  bool interrupted_ = false;
};

}  // namespace zel
