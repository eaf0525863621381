// Fuzzes the key decoder with arbitrary terminal bytes. On every input it
// must end, hold nothing back once the escape delay has passed, give only
// well-formed keys, and give the same keys however the bytes are split
// between reads that come within the delay.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/key_decoder.h"
#include "screen/cp437.h"

namespace zel {
namespace {

bool WellFormed(const Key& key) {
  if (key.size() == 1) return key[0] != '\0' && key[0] != 3;
  if (key.size() == 2) return key[0] == '\0' && static_cast<unsigned char>(key[1]) != 0xFE;
  if (!IsUnicodeKey(key)) return false;
  const char32_t c = UnicodeOf(key);
  if (c < 0x80 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  return UnicodeToCp437(c) < 128;
}

std::vector<Key> Drain(KeyDecoder& decoder, int64_t nowMs) {
  std::vector<Key> keys;
  for (Key key = decoder.Next(nowMs); !key.empty(); key = decoder.Next(nowMs)) {
    keys.push_back(key);
    if (keys.size() > 100000) abort();
  }
  return keys;
}

}  // namespace
}  // namespace zel

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  if (size == 0) return 0;
  // The first byte chooses where the input is split.
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t split = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);

  KeyDecoder whole;
  whole.Feed(bytes, 0);
  std::vector<Key> keys = Drain(whole, 0);
  for (const Key& key : Drain(whole, 1000)) keys.push_back(key);
  if (whole.MsUntilDue(1000) != -1) abort();
  for (const Key& key : keys) {
    if (!WellFormed(key)) abort();
  }

  KeyDecoder parts;
  parts.Feed(bytes.substr(0, split), 0);
  std::vector<Key> partKeys = Drain(parts, 10);
  parts.Feed(bytes.substr(split), 20);
  for (const Key& key : Drain(parts, 20)) partKeys.push_back(key);
  for (const Key& key : Drain(parts, 1000)) partKeys.push_back(key);
  if (partKeys != keys || parts.InterruptSeen() != whole.InterruptSeen()) abort();
  return 0;
}
