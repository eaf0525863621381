// Keys as the programs read them: one byte for an ordinary key (Shift
// already applied), or NUL followed by the PC scan code for a function or
// cursor key. An empty key means that nothing was waiting.
#pragma once

#include <string>

namespace zel {

using Key = std::string;

inline constexpr char kEnter = 13;
inline constexpr char kEsc = 27;
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kCtrlBackspace = 127;

enum ScanCode : unsigned char {
  kScanF1 = 59,
  kScanF10 = 68,
  kScanHome = 71,
  kScanUp = 72,
  kScanPageUp = 73,
  kScanLeft = 75,
  kScanRight = 77,
  kScanEnd = 79,
  kScanDown = 80,
  kScanPageDown = 81,
  kScanInsert = 82,
  kScanDelete = 83,
};

inline Key ExtendedKey(unsigned char scan) { return Key{'\0', static_cast<char>(scan)}; }
inline Key CharKey(char c) { return Key(1, c); }

inline bool IsKey(const Key& key, char c) { return key.size() == 1 && key[0] == c; }
inline bool IsExtended(const Key& key, unsigned char scan) {
  return key.size() == 2 && key[0] == '\0' && static_cast<unsigned char>(key[1]) == scan;
}
inline bool IsF1(const Key& key) { return IsExtended(key, kScanF1); }
// A control or extended key: its first character's code is below 32.
inline bool IsControlKey(const Key& key) {
  return !key.empty() && static_cast<unsigned char>(key[0]) < 32;
}
// A character that CP437 does not have, such as a Cyrillic letter typed on
// a Russian keyboard layout: NUL, 0xFE, then the character's code point as
// four bytes. The console passes it on only where a field asks for it.
inline Key UnicodeKey(char32_t c) {
  Key key{'\0', static_cast<char>(0xFE)};
  for (int shift = 24; shift >= 0; shift -= 8) key.push_back(static_cast<char>((c >> shift) & 0xFF));
  return key;
}
inline bool IsUnicodeKey(const Key& key) {
  return key.size() == 6 && key[0] == '\0' && static_cast<unsigned char>(key[1]) == 0xFE;
}
inline char32_t UnicodeOf(const Key& key) {
  char32_t c = 0;
  for (size_t i = 2; i < 6; ++i) c = (c << 8) | static_cast<unsigned char>(key[i]);
  return c;
}

inline unsigned char FirstByte(const Key& key) {
  return key.empty() ? 0 : static_cast<unsigned char>(key[0]);
}

}  // namespace zel
