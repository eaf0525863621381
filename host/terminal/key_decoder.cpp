// The terminal key decoder: control bytes, the escape sequences of xterm,
// VTE, tmux/screen, rxvt and the Linux console (CSI and SS3, with or without
// modifier parameters, which are ignored), and UTF-8.
#include "host/terminal/key_decoder.h"

#include "screen/cp437.h"

namespace zel {
namespace {

constexpr unsigned char kEscByte = 0x1B;
constexpr unsigned char kInterruptByte = 3;
// Longer than any key a terminal sends; a longer run is swallowed so that
// noise cannot hold input back for ever.
constexpr size_t kLongestSequence = 32;
constexpr unsigned char kScanShiftTab = 15;
// What the PC keyboard gives for Ctrl+@, the key that sends NUL.
constexpr unsigned char kScanCtrlAt = 3;

// The keys of the "CSI number ~" form (VT220, xterm, the Linux console,
// tmux/screen, and rxvt's 7 and 8 for Home and End).
Key TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return ExtendedKey(kScanHome);
    case 2:
      return ExtendedKey(kScanInsert);
    case 3:
      return ExtendedKey(kScanDelete);
    case 4:
    case 8:
      return ExtendedKey(kScanEnd);
    case 5:
      return ExtendedKey(kScanPageUp);
    case 6:
      return ExtendedKey(kScanPageDown);
    default:
      break;
  }
  if (number >= 11 && number <= 15)
    return ExtendedKey(static_cast<unsigned char>(kScanF1 + number - 11));
  if (number >= 17 && number <= 21)
    return ExtendedKey(static_cast<unsigned char>(kScanF1 + 5 + number - 17));
  return {};
}

// Final letters shared by CSI and SS3: cursor keys, Home, End and F1-F4.
// rxvt sends the lower-case letters for Shift (CSI) and Ctrl (SS3) arrows.
Key LetterKey(char final) {
  switch (final) {
    case 'A':
    case 'a':
      return ExtendedKey(kScanUp);
    case 'B':
    case 'b':
      return ExtendedKey(kScanDown);
    case 'C':
    case 'c':
      return ExtendedKey(kScanRight);
    case 'D':
    case 'd':
      return ExtendedKey(kScanLeft);
    case 'H':
      return ExtendedKey(kScanHome);
    case 'F':
      return ExtendedKey(kScanEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return ExtendedKey(static_cast<unsigned char>(kScanF1 + (final - 'P')));
    default:
      return {};
  }
}

// The numeric keypad in application mode sends SS3 and a letter.
Key KeypadKey(char final) {
  if (final >= 'p' && final <= 'y') return CharKey(static_cast<char>('0' + (final - 'p')));
  switch (final) {
    case 'M':
      return CharKey(kEnter);
    case 'j':
      return CharKey('*');
    case 'k':
      return CharKey('+');
    case 'l':
      return CharKey(',');
    case 'm':
      return CharKey('-');
    case 'n':
      return CharKey('.');
    case 'o':
      return CharKey('/');
    case 'X':
      return CharKey('=');
    default:
      return {};
  }
}

// The first parameter of a sequence, or -1 when there is none or it is not
// a plain number (private forms such as "?1;2c" are replies, not keys).
int FirstNumber(std::string_view parameters) {
  int number = -1;
  for (char c : parameters) {
    if (c == ';' || c == ':') break;
    if (c < '0' || c > '9') return -1;
    number = (number < 0 ? 0 : number * 10) + (c - '0');
    if (number > 9999) return -1;
  }
  return number;
}

Key CsiKey(std::string_view parameters, char final) {
  if (final == '~' || final == '^' || final == '@' || final == '$') {
    const int number = FirstNumber(parameters);
    return number < 0 ? Key{} : TildeKey(number);
  }
  if (!parameters.empty() && FirstNumber(parameters) < 0) return {};
  if (final == 'Z') return ExtendedKey(kScanShiftTab);
  return LetterKey(final);
}

}  // namespace

KeyDecoder::KeyDecoder(int escapeDelayMs) : escapeDelayMs_(escapeDelayMs) {}

void KeyDecoder::Feed(std::string_view bytes, int64_t nowMs) {
  if (bytes.empty()) return;
  if (bytes.find(static_cast<char>(kInterruptByte)) != std::string_view::npos) interrupted_ = true;
  // An Esc whose delay ran out before these bytes came was a key of its own,
  // even when nobody asked for keys in between.
  if (!pending_.empty() && nowMs - lastArrivalMs_ >= escapeDelayMs_) {
    while (!pending_.empty()) {
      Key key = Take(true);
      if (!key.empty()) settled_.push_back(std::move(key));
    }
  }
  pending_.append(bytes);
  lastArrivalMs_ = nowMs;
}

Key KeyDecoder::OrdinaryKey(unsigned char byte) const {
  if (byte == '\r' || byte == '\n') return CharKey(kEnter);
  if (byte == 127 || byte == 8) return CharKey(kBackspace);
  if (byte == 0) return ExtendedKey(kScanCtrlAt);
  if (byte == kInterruptByte) return {};
  return CharKey(static_cast<char>(byte));
}

KeyDecoder::Step KeyDecoder::Decode(std::string_view bytes) const {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first == kEscByte) return DecodeEscape(bytes);
  if (first >= 0x80) return DecodeUtf8(bytes);
  return {Step::Complete, 1, OrdinaryKey(first)};
}

KeyDecoder::Step KeyDecoder::DecodeEscape(std::string_view bytes) const {
  if (bytes.size() < 2) return {Step::NeedMore, 0, {}};
  const char introducer = bytes[1];
  if (introducer != '[' && introducer != 'O') {
    // Esc and a key at once is how a terminal sends Alt (or Meta) with that
    // key: one key that no screen uses, swallowed whole so that it neither
    // leaves a screen nor types its letter.
    const Step alted = Decode(bytes.substr(1));
    if (alted.kind == Step::NeedMore) return alted;
    return {Step::Complete, 1 + alted.length, {}};
  }
  if (bytes.size() < 3) return {Step::NeedMore, 0, {}};
  // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
  if (introducer == '[' && bytes[2] == '[') {
    if (bytes.size() < 4) return {Step::NeedMore, 0, {}};
    const char letter = bytes[3];
    if (letter >= 'A' && letter <= 'E') {
      return {Step::Complete, 4, ExtendedKey(static_cast<unsigned char>(kScanF1 + (letter - 'A')))};
    }
    return {Step::Complete, 4, {}};
  }
  size_t i = 2;
  size_t parametersEnd = 2;
  for (;; ++i) {
    if (i >= bytes.size()) return {Step::NeedMore, 0, {}};
    if (i >= kLongestSequence) return {Step::Complete, i, {}};
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x30 && c <= 0x3F) {
      parametersEnd = i + 1;
    } else if ((c >= 0x40 && c <= 0x7E) || (c == '$' && introducer == '[')) {
      // rxvt ends its Shift forms with '$', elsewhere an intermediate byte.
      break;
    } else if (c >= 0x20 && c <= 0x2F) {
      continue;
    } else {
      // Not a sequence after all: swallow what came so far, decode the rest.
      return {Step::Complete, i, {}};
    }
  }
  const std::string_view parameters = bytes.substr(2, parametersEnd - 2);
  const char final = bytes[i];
  if (introducer == '[') return {Step::Complete, i + 1, CsiKey(parameters, final)};
  Key key = LetterKey(final);
  if (key.empty() && parameters.empty()) key = KeypadKey(final);
  return {Step::Complete, i + 1, key};
}

KeyDecoder::Step KeyDecoder::DecodeUtf8(std::string_view bytes) const {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  size_t length = 0;
  char32_t c = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {Step::Complete, 1, {}};
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {Step::NeedMore, 0, {}};
    const auto next = static_cast<unsigned char>(bytes[i]);
    if (next < low || next > high) return {Step::Complete, i, {}};
    low = 0x80;
    high = 0xBF;
    c = (c << 6) | (next & 0x3F);
  }
  // Characters CP437 shows in its control range (☺, ♪, ⌂ ...) would read
  // as control keys, so only its upper half is taken as bytes.
  const int byte = UnicodeToCp437(c);
  if (byte >= 128) return {Step::Complete, length, CharKey(static_cast<char>(byte))};
  return {Step::Complete, length, UnicodeKey(c)};
}

Key KeyDecoder::Take(bool timedOut) {
  while (!pending_.empty()) {
    Step step = Decode(pending_);
    if (step.kind == Step::NeedMore) {
      if (!timedOut) return {};
      // Nothing more came: a lone Esc (two at once are Alt+Esc), or a
      // cut-off character to drop.
      const bool esc = pending_[0] == static_cast<char>(kEscByte);
      const bool twoEsc = esc && pending_.size() >= 2 && pending_[1] == static_cast<char>(kEscByte);
      step = {Step::Complete, twoEsc ? 2u : 1u, esc && !twoEsc ? CharKey(kEsc) : Key{}};
    }
    const char first = pending_[0];
    pending_.erase(0, step.length);
    const bool lineFeedAfterReturn = first == '\n' && step.length == 1 && afterCarriageReturn_;
    afterCarriageReturn_ = first == '\r' && step.length == 1;
    if (lineFeedAfterReturn) continue;
    if (!step.key.empty()) return step.key;
  }
  return {};
}

Key KeyDecoder::Next(int64_t nowMs) {
  if (!settled_.empty()) {
    Key key = std::move(settled_.front());
    settled_.pop_front();
    return key;
  }
  return Take(nowMs - lastArrivalMs_ >= escapeDelayMs_);
}

void KeyDecoder::Clear() {
  pending_.clear();
  settled_.clear();
  afterCarriageReturn_ = false;
}

int KeyDecoder::MsUntilDue(int64_t nowMs) const {
  if (!settled_.empty()) return 0;
  if (pending_.empty()) return -1;
  if (Decode(pending_).kind == Step::Complete) return 0;
  const int64_t left = lastArrivalMs_ + escapeDelayMs_ - nowMs;
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace zel
