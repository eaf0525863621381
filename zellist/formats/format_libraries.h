// The libraries of the other programs' formats, loaded when a file of that
// format is read or written: a list imported from text, or exported, maps
// none of them (libxml2 alone brings ICU, libzip brings libcrypto). Each
// table holds the functions zellist calls, found once by name.
#pragma once

#include <libxml/xmlreader.h>
#include <libxml/xmlwriter.h>
#include <sqlite3.h>
#include <zip.h>
#include <zstd.h>

#include <memory>
#include <string>

namespace zel::zellist {

#define ZEL_FUNCTION(name) decltype(&::name) name = nullptr;

struct ZipLibrary {
  ZEL_FUNCTION(zip_open)
  ZEL_FUNCTION(zip_error_init)
  ZEL_FUNCTION(zip_error_fini)
  ZEL_FUNCTION(zip_source_buffer_create)
  ZEL_FUNCTION(zip_open_from_source)
  ZEL_FUNCTION(zip_source_free)
  ZEL_FUNCTION(zip_name_locate)
  ZEL_FUNCTION(zip_stat_init)
  ZEL_FUNCTION(zip_stat_index)
  ZEL_FUNCTION(zip_fopen_index)
  ZEL_FUNCTION(zip_fread)
  ZEL_FUNCTION(zip_fclose)
  ZEL_FUNCTION(zip_discard)
  ZEL_FUNCTION(zip_fdopen)
  ZEL_FUNCTION(zip_get_num_entries)
};

struct ZstdLibrary {
  ZEL_FUNCTION(ZSTD_createDCtx)
  ZEL_FUNCTION(ZSTD_freeDCtx)
  ZEL_FUNCTION(ZSTD_DStreamOutSize)
  ZEL_FUNCTION(ZSTD_decompressStream)
  ZEL_FUNCTION(ZSTD_isError)
  ZEL_FUNCTION(ZSTD_getErrorName)
  ZEL_FUNCTION(ZSTD_getFrameContentSize)
  ZEL_FUNCTION(ZSTD_DCtx_setParameter)
};

struct SqliteLibrary {
  ZEL_FUNCTION(sqlite3_open_v2)
  ZEL_FUNCTION(sqlite3_deserialize)
  ZEL_FUNCTION(sqlite3_close)
  ZEL_FUNCTION(sqlite3_prepare_v2)
  ZEL_FUNCTION(sqlite3_step)
  ZEL_FUNCTION(sqlite3_finalize)
  ZEL_FUNCTION(sqlite3_column_text)
  ZEL_FUNCTION(sqlite3_column_bytes)
  ZEL_FUNCTION(sqlite3_column_int64)
  ZEL_FUNCTION(sqlite3_db_config)
  ZEL_FUNCTION(sqlite3_limit)
  ZEL_FUNCTION(sqlite3_hard_heap_limit64)
  ZEL_FUNCTION(sqlite3_progress_handler)
  ZEL_FUNCTION(sqlite3_exec)
  ZEL_FUNCTION(sqlite3_errcode)
  ZEL_FUNCTION(sqlite3_bind_text)
};

struct XmlLibrary {
  ZEL_FUNCTION(xmlSetGenericErrorFunc)
  ZEL_FUNCTION(xmlReaderForIO)
  ZEL_FUNCTION(xmlFreeTextReader)
  ZEL_FUNCTION(xmlTextReaderRead)
  ZEL_FUNCTION(xmlTextReaderNodeType)
  ZEL_FUNCTION(xmlTextReaderConstLocalName)
  ZEL_FUNCTION(xmlTextReaderIsEmptyElement)
  ZEL_FUNCTION(xmlTextReaderMoveToAttribute)
  ZEL_FUNCTION(xmlTextReaderMoveToElement)
  ZEL_FUNCTION(xmlTextReaderConstValue)
  ZEL_FUNCTION(xmlBufferCreate)
  ZEL_FUNCTION(xmlBufferFree)
  ZEL_FUNCTION(xmlBufferContent)
  ZEL_FUNCTION(xmlBufferLength)
  ZEL_FUNCTION(xmlNewTextWriterMemory)
  ZEL_FUNCTION(xmlFreeTextWriter)
  ZEL_FUNCTION(xmlTextWriterSetIndent)
  ZEL_FUNCTION(xmlTextWriterSetIndentString)
  ZEL_FUNCTION(xmlTextWriterStartDocument)
  ZEL_FUNCTION(xmlTextWriterEndDocument)
  ZEL_FUNCTION(xmlTextWriterWriteDTD)
  ZEL_FUNCTION(xmlTextWriterStartElement)
  ZEL_FUNCTION(xmlTextWriterEndElement)
  ZEL_FUNCTION(xmlTextWriterWriteAttribute)
  ZEL_FUNCTION(xmlTextWriterWriteElement)
  ZEL_FUNCTION(xmlGetLastError)
  ZEL_FUNCTION(xmlResetLastError)
};

#undef ZEL_FUNCTION

// The library's table, loaded on first use; nullptr when the library (or
// one of its functions) is not there, with `missing` naming what is not.
const ZipLibrary* Zip(std::string& missing);
const ZstdLibrary* Zstd(std::string& missing);
const SqliteLibrary* Sqlite(std::string& missing);
const XmlLibrary* Xml(std::string& missing);

// A zip archive open for reading, discarded (its file closed) when it goes.
struct ZipDiscard {
  const ZipLibrary* zip;
  void operator()(zip_t* archive) const { zip->zip_discard(archive); }
};
using ZipReading = std::unique_ptr<zip_t, ZipDiscard>;

// The zip file open as `fd`, which it takes over (closed at once when the
// file is no zip); empty, with `error` set, when it cannot be read.
ZipReading ReadZip(const ZipLibrary& zip, int fd, std::string& error);

}  // namespace zel::zellist
