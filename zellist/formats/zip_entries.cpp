// libzip is loaded when a zip is read. An entry's declared size is not
// trusted: reading stops at the limit whatever the archive says.
#include "zellist/formats/zip_entries.h"

#include <unistd.h>

#include <vector>

#include "zellist/formats/format_libraries.h"

namespace zel::zellist {

std::string ReadZipEntries(
    int fd, size_t mostBytes,
    const std::function<void(const std::string& name, std::string bytes, bool tooLarge)>& take) {
  std::string missing;
  const ZipLibrary* zip = Zip(missing);
  if (!zip) {
    close(fd);
    return "reading zip files needs " + missing + ", which is not installed";
  }
  std::string error;
  const ZipReading archive = ReadZip(*zip, fd, error);
  if (!archive) return error;
  const zip_int64_t count = zip->zip_get_num_entries(archive.get(), 0);
  std::vector<char> piece(1 << 16);
  for (zip_int64_t index = 0; index < count; ++index) {
    zip_stat_t stat;
    zip->zip_stat_init(&stat);
    if (zip->zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_NAME)) {
      return "it is damaged (entry " + std::to_string(index + 1) + ")";
    }
    const std::string name = stat.name;
    if (name.empty() || name.back() == '/') continue;
    zip_file_t* entry = zip->zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0);
    if (!entry) return name + " in it cannot be read (is it encrypted?)";
    std::string bytes;
    bool tooLarge = false;
    for (;;) {
      const zip_int64_t n = zip->zip_fread(entry, piece.data(), piece.size());
      if (n < 0) {
        zip->zip_fclose(entry);
        return name + " in it is damaged";
      }
      if (n == 0) break;
      if (bytes.size() + static_cast<size_t>(n) > mostBytes) {
        tooLarge = true;
        bytes.clear();
        break;
      }
      bytes.append(piece.data(), static_cast<size_t>(n));
    }
    zip->zip_fclose(entry);
    take(name, std::move(bytes), tooLarge);
  }
  return {};
}

}  // namespace zel::zellist
