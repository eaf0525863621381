// Loading the writing functions, and SHA-1 (FIPS 180-4) for Anki's field
// checksum and the ids of notes.
#include "zellist/exports/package_writing.h"

#include <dlfcn.h>

#include <array>
#include <cstdint>

#ifndef ZELLIST_LIBSQLITE3
#define ZELLIST_LIBSQLITE3 "libsqlite3.so.0"
#endif
#ifndef ZELLIST_LIBZIP
#define ZELLIST_LIBZIP "libzip.so.4"
#endif

namespace zel::zellist {
namespace {

template <typename Function>
bool Find(void* library, const char* file, Function& function, const char* name,
          std::string& missing) {
  function = library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
  if (!function && missing.empty()) missing = library ? std::string(name) + " in " + file : file;
  return function != nullptr;
}

uint32_t Rotate(uint32_t x, int n) { return x << n | x >> (32 - n); }

}  // namespace

const PackageWriting* LoadPackageWriting(std::string& missing) {
  static std::string failure;
  static const PackageWriting* loaded = [] {
    static PackageWriting table;
    void* sqlite = dlopen(ZELLIST_LIBSQLITE3, RTLD_NOW | RTLD_LOCAL);
    void* zip = dlopen(ZELLIST_LIBZIP, RTLD_NOW | RTLD_LOCAL);
#define ZEL_SQLITE(name) Find(sqlite, ZELLIST_LIBSQLITE3, table.name, #name, failure);
#define ZEL_ZIP(name) Find(zip, ZELLIST_LIBZIP, table.name, #name, failure);
    ZEL_SQLITE(sqlite3_open_v2)
    ZEL_SQLITE(sqlite3_close)
    ZEL_SQLITE(sqlite3_exec)
    ZEL_SQLITE(sqlite3_prepare_v2)
    ZEL_SQLITE(sqlite3_bind_int64)
    ZEL_SQLITE(sqlite3_bind_text)
    ZEL_SQLITE(sqlite3_step)
    ZEL_SQLITE(sqlite3_reset)
    ZEL_SQLITE(sqlite3_finalize)
    ZEL_SQLITE(sqlite3_errmsg)
    ZEL_ZIP(zip_open)
    ZEL_ZIP(zip_source_function_create)
    ZEL_ZIP(zip_source_free)
    ZEL_ZIP(zip_file_add)
    ZEL_ZIP(zip_set_file_compression)
    ZEL_ZIP(zip_close)
    ZEL_ZIP(zip_discard)
    ZEL_ZIP(zip_get_error)
    ZEL_ZIP(zip_error_init)
    ZEL_ZIP(zip_error_init_with_code)
    ZEL_ZIP(zip_error_fini)
    ZEL_ZIP(zip_error_system_type)
    ZEL_ZIP(zip_error_code_system)
    ZEL_ZIP(zip_error_strerror)
    ZEL_ZIP(zip_error_set)
    ZEL_ZIP(zip_error_to_data)
    ZEL_ZIP(zip_stat_init)
#undef ZEL_SQLITE
#undef ZEL_ZIP
    return failure.empty() ? &table : nullptr;
  }();
  missing = failure;
  return loaded;
}

namespace {

std::array<uint32_t, 5> Sha1(std::string_view text) {
  std::array<uint32_t, 5> h = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::string message(text);
  const uint64_t bits = static_cast<uint64_t>(text.size()) * 8;
  message += static_cast<char>(0x80);
  while (message.size() % 64 != 56) message += '\0';
  for (int i = 7; i >= 0; --i) message += static_cast<char>(bits >> (8 * i) & 0xFF);
  for (size_t block = 0; block < message.size(); block += 64) {
    std::array<uint32_t, 80> w{};
    for (int i = 0; i < 16; ++i) {
      for (int k = 0; k < 4; ++k) {
        w[static_cast<size_t>(i)] =
            w[static_cast<size_t>(i)] << 8 |
            static_cast<uint8_t>(message[block + static_cast<size_t>(i * 4 + k)]);
      }
    }
    for (size_t i = 16; i < 80; ++i) w[i] = Rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (size_t i = 0; i < 80; ++i) {
      uint32_t f, k;
      if (i < 20) {
        f = (b & c) | (~b & d);
        k = 0x5A827999;
      } else if (i < 40) {
        f = b ^ c ^ d;
        k = 0x6ED9EBA1;
      } else if (i < 60) {
        f = (b & c) | (b & d) | (c & d);
        k = 0x8F1BBCDC;
      } else {
        f = b ^ c ^ d;
        k = 0xCA62C1D6;
      }
      const uint32_t t = Rotate(a, 5) + f + e + k + w[i];
      e = d;
      d = c;
      c = Rotate(b, 30);
      b = a;
      a = t;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
  }
  return h;
}

}  // namespace

uint32_t Sha1Head(std::string_view text) { return Sha1(text)[0]; }

uint64_t Sha1Head64(std::string_view text) {
  const std::array<uint32_t, 5> h = Sha1(text);
  return static_cast<uint64_t>(h[0]) << 32 | h[1];
}

}  // namespace zel::zellist
