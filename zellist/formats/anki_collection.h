// Taking an Anki package's collection out of its zip into a temporary file,
// for SQLite to open from the disk: a collection is never held in memory,
// so a small package that unpacks to a huge one costs disk space (bounded
// and checked first) rather than memory.
#pragma once

#include <cstdint>
#include <string>

#include "zellist/formats/temporary_file.h"

namespace zel::zellist {

// No deck of words comes near this; a larger collection is refused.
inline constexpr uint64_t kMaxCollectionBytes = uint64_t{1} << 30;

// Unpacks the collection of the package open as `packageFd` (taken over)
// into `collection`, uncompressed, with a header SQLite reads in place.
// Why it cannot, or empty.
std::string UnpackCollection(int packageFd, TemporaryFile& collection);

}  // namespace zel::zellist
