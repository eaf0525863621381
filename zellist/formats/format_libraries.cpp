// Loading the format libraries by their shared object names.
#include "zellist/formats/format_libraries.h"

#include <dlfcn.h>
#include <unistd.h>

#include <utility>

#ifndef ZELLIST_LIBZIP
#define ZELLIST_LIBZIP "libzip.so.4"
#endif
#ifndef ZELLIST_LIBZSTD
#define ZELLIST_LIBZSTD "libzstd.so.1"
#endif
#ifndef ZELLIST_LIBSQLITE3
#define ZELLIST_LIBSQLITE3 "libsqlite3.so.0"
#endif
#ifndef ZELLIST_LIBXML2
#define ZELLIST_LIBXML2 "libxml2.so.2"
#endif

namespace zel::zellist {
namespace {

// Finds each function of a table in the library `file`.
class Loader {
 public:
  explicit Loader(const char* file) : file_(file), handle_(dlopen(file, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) missing_ = file_;
  }
  template <typename Function>
  void operator()(Function& function, const char* name) {
    if (!handle_) return;
    function = reinterpret_cast<Function>(dlsym(handle_, name));
    if (!function && missing_.empty()) missing_ = std::string(name) + " in " + file_;
  }
  const std::string& missing() const { return missing_; }

 private:
  std::string file_;
  void* handle_;
  std::string missing_;
};

#define ZEL_FIND(name) load(table.name, #name);

template <typename Table, typename Fill>
const Table* Loaded(const char* file, Fill fill, std::string& missing) {
  static const std::pair<Table, std::string> loaded = [&] {
    Loader load(file);
    Table table;
    fill(table, load);
    return std::pair{table, load.missing()};
  }();
  missing = loaded.second;
  return missing.empty() ? &loaded.first : nullptr;
}

}  // namespace

const ZipLibrary* Zip(std::string& missing) {
  return Loaded<ZipLibrary>(
      ZELLIST_LIBZIP,
      [](ZipLibrary& table, Loader& load) {
        ZEL_FIND(zip_open)
        ZEL_FIND(zip_error_init)
        ZEL_FIND(zip_error_fini)
        ZEL_FIND(zip_source_buffer_create)
        ZEL_FIND(zip_open_from_source)
        ZEL_FIND(zip_source_free)
        ZEL_FIND(zip_name_locate)
        ZEL_FIND(zip_stat_init)
        ZEL_FIND(zip_stat_index)
        ZEL_FIND(zip_fopen_index)
        ZEL_FIND(zip_fread)
        ZEL_FIND(zip_fclose)
        ZEL_FIND(zip_discard)
        ZEL_FIND(zip_fdopen)
        ZEL_FIND(zip_get_num_entries)
      },
      missing);
}

const ZstdLibrary* Zstd(std::string& missing) {
  return Loaded<ZstdLibrary>(
      ZELLIST_LIBZSTD,
      [](ZstdLibrary& table, Loader& load) {
        ZEL_FIND(ZSTD_createDCtx)
        ZEL_FIND(ZSTD_freeDCtx)
        ZEL_FIND(ZSTD_DStreamOutSize)
        ZEL_FIND(ZSTD_decompressStream)
        ZEL_FIND(ZSTD_isError)
        ZEL_FIND(ZSTD_getErrorName)
        ZEL_FIND(ZSTD_getFrameContentSize)
        ZEL_FIND(ZSTD_DCtx_setParameter)
      },
      missing);
}

const SqliteLibrary* Sqlite(std::string& missing) {
  return Loaded<SqliteLibrary>(
      ZELLIST_LIBSQLITE3,
      [](SqliteLibrary& table, Loader& load) {
        ZEL_FIND(sqlite3_open_v2)
        ZEL_FIND(sqlite3_deserialize)
        ZEL_FIND(sqlite3_close)
        ZEL_FIND(sqlite3_prepare_v2)
        ZEL_FIND(sqlite3_step)
        ZEL_FIND(sqlite3_finalize)
        ZEL_FIND(sqlite3_column_text)
        ZEL_FIND(sqlite3_column_bytes)
        ZEL_FIND(sqlite3_column_int64)
        ZEL_FIND(sqlite3_db_config)
        ZEL_FIND(sqlite3_limit)
        ZEL_FIND(sqlite3_hard_heap_limit64)
        ZEL_FIND(sqlite3_progress_handler)
        ZEL_FIND(sqlite3_exec)
        ZEL_FIND(sqlite3_errcode)
        ZEL_FIND(sqlite3_bind_text)
      },
      missing);
}

const XmlLibrary* Xml(std::string& missing) {
  return Loaded<XmlLibrary>(
      ZELLIST_LIBXML2,
      [](XmlLibrary& table, Loader& load) {
        ZEL_FIND(xmlSetGenericErrorFunc)
        ZEL_FIND(xmlReaderForIO)
        ZEL_FIND(xmlFreeTextReader)
        ZEL_FIND(xmlTextReaderRead)
        ZEL_FIND(xmlTextReaderNodeType)
        ZEL_FIND(xmlTextReaderConstLocalName)
        ZEL_FIND(xmlTextReaderIsEmptyElement)
        ZEL_FIND(xmlTextReaderMoveToAttribute)
        ZEL_FIND(xmlTextReaderMoveToElement)
        ZEL_FIND(xmlTextReaderConstValue)
        ZEL_FIND(xmlBufferCreate)
        ZEL_FIND(xmlBufferFree)
        ZEL_FIND(xmlBufferContent)
        ZEL_FIND(xmlBufferLength)
        ZEL_FIND(xmlNewTextWriterMemory)
        ZEL_FIND(xmlFreeTextWriter)
        ZEL_FIND(xmlTextWriterSetIndent)
        ZEL_FIND(xmlTextWriterSetIndentString)
        ZEL_FIND(xmlTextWriterStartDocument)
        ZEL_FIND(xmlTextWriterEndDocument)
        ZEL_FIND(xmlTextWriterWriteDTD)
        ZEL_FIND(xmlTextWriterStartElement)
        ZEL_FIND(xmlTextWriterEndElement)
        ZEL_FIND(xmlTextWriterWriteAttribute)
        ZEL_FIND(xmlTextWriterWriteElement)
        ZEL_FIND(xmlGetLastError)
        ZEL_FIND(xmlResetLastError)
      },
      missing);
}

ZipReading ReadZip(const ZipLibrary& zip, int fd, std::string& error) {
  int code = 0;
  zip_t* archive = zip.zip_fdopen(fd, ZIP_RDONLY, &code);
  if (!archive) {
    close(fd);
    error = "it is not a zip file that can be read";
  }
  return ZipReading(archive, ZipDiscard{&zip});
}

}  // namespace zel::zellist
