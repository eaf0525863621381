// zellist's readers of other programs' formats in the web page: a page
// cannot load libraries at run time, so libzip, libzstd, SQLite and libxml2
// are never there, and an Anki package or a KVTML file is refused with the
// reason zellist gives for a library that is not installed. Text imports
// need none of them.
#include "zellist/format_libraries.h"

namespace zel::zellist {

const ZipLibrary* Zip(std::string& missing) {
  missing = "libzip (a web page cannot load it)";
  return nullptr;
}

const ZstdLibrary* Zstd(std::string& missing) {
  missing = "libzstd (a web page cannot load it)";
  return nullptr;
}

const SqliteLibrary* Sqlite(std::string& missing) {
  missing = "SQLite (a web page cannot load it)";
  return nullptr;
}

const XmlLibrary* Xml(std::string& missing) {
  missing = "libxml2 (a web page cannot load it)";
  return nullptr;
}

}  // namespace zel::zellist
