// Reading Anki packages with libzip, zstd, SQLite and nlohmann-json.
#include "zellist/anki_package.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "zellist/format_libraries.h"
#include "zellist/utf8.h"

namespace zel::zellist {
namespace {

// No deck of words comes near this; a larger collection is refused rather
// than unpacked into memory.
constexpr uint64_t kMaxCollectionBytes = uint64_t{1} << 30;

// Set by the first package opened.
const ZipLibrary* zipLib = nullptr;
const ZstdLibrary* zstdLib = nullptr;
const SqliteLibrary* sqliteLib = nullptr;

constexpr const char* kCollectionNames[] = {"collection.anki21b", "collection.anki21", "collection.anki2"};

struct ZipCloser {
  void operator()(zip_t* zip) const { zipLib->zip_discard(zip); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

ZipHandle OpenZip(const std::string& path, const std::string& bytes, std::string& error) {
  if (bytes.empty()) {
    int code = 0;
    zip_t* zip = zipLib->zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!zip) error = "it is not a zip file that can be read";
    return ZipHandle(zip);
  }
  zip_error_t zipError;
  zipLib->zip_error_init(&zipError);
  zip_source_t* source = zipLib->zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
  zip_t* zip = source ? zipLib->zip_open_from_source(source, ZIP_RDONLY, &zipError) : nullptr;
  if (!zip) {
    if (source) zipLib->zip_source_free(source);
    error = "it is not a zip file that can be read";
  }
  zipLib->zip_error_fini(&zipError);
  return ZipHandle(zip);
}

bool ReadEntry(zip_t* zip, zip_int64_t index, std::string& out, std::string& error) {
  zip_stat_t stat;
  zipLib->zip_stat_init(&stat);
  if (zipLib->zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
      !(stat.valid & ZIP_STAT_SIZE)) {
    error = "its collection cannot be read";
    return false;
  }
  if (stat.size > kMaxCollectionBytes) {
    error = "its collection is larger than 1 GiB";
    return false;
  }
  zip_file_t* file = zipLib->zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
  if (!file) {
    error = "its collection cannot be read (is it encrypted?)";
    return false;
  }
  out.resize(stat.size);
  zip_uint64_t done = 0;
  while (done < stat.size) {
    const zip_int64_t n = zipLib->zip_fread(file, out.data() + done, stat.size - done);
    if (n <= 0) break;
    done += static_cast<zip_uint64_t>(n);
  }
  zipLib->zip_fclose(file);
  if (done != stat.size) {
    error = "its collection is damaged";
    return false;
  }
  return true;
}

bool Unzstd(const std::string& in, std::string& out, std::string& error) {
  ZSTD_DCtx* context = zstdLib->ZSTD_createDCtx();
  ZSTD_inBuffer input{in.data(), in.size(), 0};
  const size_t piece = zstdLib->ZSTD_DStreamOutSize();
  out.clear();
  bool ok = true;
  while (true) {
    const size_t old = out.size();
    if (old + piece > kMaxCollectionBytes) {
      error = "its collection is larger than 1 GiB";
      ok = false;
      break;
    }
    out.resize(old + piece);
    ZSTD_outBuffer output{out.data() + old, piece, 0};
    const size_t result = zstdLib->ZSTD_decompressStream(context, &output, &input);
    out.resize(old + output.pos);
    if (zstdLib->ZSTD_isError(result)) {
      error = "its collection is damaged (zstd: " + std::string(zstdLib->ZSTD_getErrorName(result)) + ")";
      ok = false;
      break;
    }
    if (result == 0) break;
    if (input.pos == input.size && output.pos < output.size) {
      error = "its collection is damaged (it ends too soon)";
      ok = false;
      break;
    }
  }
  zstdLib->ZSTD_freeDCtx(context);
  return ok;
}

std::vector<std::u32string> SplitNoteFields(const std::u32string& text) {
  std::vector<std::u32string> fields;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(U'\x1f', start);
    fields.push_back(text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start));
    if (end == std::u32string::npos) return fields;
    start = end + 1;
  }
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqliteLib->sqlite3_column_text(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<size_t>(sqliteLib->sqlite3_column_bytes(statement, column)))
              : std::string();
}

// Runs `sql`, calling `row` for each row; false when it cannot be run.
template <typename Row>
bool Query(sqlite3* db, const char* sql, Row row) {
  sqlite3_stmt* statement = nullptr;
  if (sqliteLib->sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
  int status;
  while ((status = sqliteLib->sqlite3_step(statement)) == SQLITE_ROW) row(statement);
  sqliteLib->sqlite3_finalize(statement);
  return status == SQLITE_DONE;
}

}  // namespace

AnkiPackage::~AnkiPackage() {
  if (db_) sqliteLib->sqlite3_close(db_);
}

std::unique_ptr<AnkiPackage> AnkiPackage::Open(const std::string& path, std::string bytes,
                                               std::string& error) {
  std::string missing;
  zipLib = Zip(missing);
  if (zipLib) zstdLib = Zstd(missing);
  if (zipLib && zstdLib) sqliteLib = Sqlite(missing);
  if (!zipLib || !zstdLib || !sqliteLib) {
    error = "reading Anki packages needs " + missing + ", which is not installed";
    return nullptr;
  }
  std::unique_ptr<AnkiPackage> package(new AnkiPackage);
  package->package_ = std::move(bytes);
  ZipHandle zip = OpenZip(path, package->package_, error);
  if (!zip) return nullptr;
  zip_int64_t index = -1;
  std::string found;
  for (const char* name : kCollectionNames) {
    index = zipLib->zip_name_locate(zip.get(), name, 0);
    if (index >= 0) {
      found = name;
      break;
    }
  }
  if (index < 0) {
    error = "it is a zip file, but no Anki package: it holds no collection";
    return nullptr;
  }
  std::string stored;
  if (!ReadEntry(zip.get(), index, stored, error)) return nullptr;
  zip.reset();
  package->package_.clear();
  package->package_.shrink_to_fit();
  if (found == "collection.anki21b") {
    if (!Unzstd(stored, package->collection_, error)) return nullptr;
  } else {
    package->collection_ = std::move(stored);
  }
  std::string& db = package->collection_;
  if (db.size() < 100 || db.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) {
    error = "its collection is not an SQLite database";
    return nullptr;
  }
  // A collection saved in write-ahead mode reads as well in the legacy mode;
  // a database in memory has no write-ahead log.
  if (db[18] == 2) db[18] = 1;
  if (db[19] == 2) db[19] = 1;
  if (sqliteLib->sqlite3_open_v2(":memory:", &package->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) !=
          SQLITE_OK ||
      sqliteLib->sqlite3_deserialize(package->db_, "main", reinterpret_cast<unsigned char*>(db.data()),
                          static_cast<sqlite3_int64>(db.size()), static_cast<sqlite3_int64>(db.size()),
                          SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
    error = "its collection cannot be opened";
    return nullptr;
  }
  error = package->ReadNoteTypes();
  if (!error.empty()) return nullptr;
  package->Survey();
  return package;
}

std::string AnkiPackage::ReadNoteTypes() {
  bool current = false;
  if (!Query(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'notetypes'",
             [&](sqlite3_stmt*) { current = true; })) {
    return "its collection is not an SQLite database that can be read";
  }
  std::map<int64_t, NoteType> types;
  if (current) {
    const bool read =
        Query(db_, "SELECT id, name FROM notetypes",
              [&](sqlite3_stmt* s) {
                NoteType& type = types[sqliteLib->sqlite3_column_int64(s, 0)];
                type.id = sqliteLib->sqlite3_column_int64(s, 0);
                type.name = ColumnText(s, 1);
              }) &&
        Query(db_, "SELECT ntid, name FROM fields ORDER BY ntid, ord", [&](sqlite3_stmt* s) {
          const auto type = types.find(sqliteLib->sqlite3_column_int64(s, 0));
          if (type != types.end()) type->second.fields.push_back(ColumnText(s, 1));
        });
    if (!read) return "its note types cannot be read";
  } else {
    std::string models;
    if (!Query(db_, "SELECT models FROM col", [&](sqlite3_stmt* s) { models = ColumnText(s, 0); })) {
      return "it holds no note types (the collection has no col table)";
    }
    try {
      const nlohmann::json json = nlohmann::json::parse(models);
      for (const auto& [key, model] : json.items()) {
        NoteType type;
        type.id = model.contains("id") && model["id"].is_number_integer() ? model["id"].get<int64_t>()
                                                                         : std::stoll(key);
        type.name = model.value("name", std::string());
        std::vector<std::pair<int, std::string>> fields;
        for (const auto& field : model.at("flds")) {
          fields.emplace_back(field.value("ord", static_cast<int>(fields.size())),
                              field.value("name", std::string()));
        }
        std::stable_sort(fields.begin(), fields.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& field : fields) type.fields.push_back(std::move(field.second));
        types[type.id] = std::move(type);
      }
    } catch (const std::exception&) {
      return "its note types cannot be read (the JSON in the col table is damaged)";
    }
  }
  for (auto& [id, type] : types) noteTypes_.push_back(std::move(type));
  return {};
}

void AnkiPackage::ForEachNote(const NoteVisit& visit) {
  std::map<int64_t, int> indexOf;
  for (size_t i = 0; i < noteTypes_.size(); ++i) indexOf[noteTypes_[i].id] = static_cast<int>(i);
  int number = 0;
  std::u32string text;
  Query(db_, "SELECT mid, flds FROM notes ORDER BY id", [&](sqlite3_stmt* s) {
    const auto type = indexOf.find(sqliteLib->sqlite3_column_int64(s, 0));
    const std::string raw = ColumnText(s, 1);
    const bool valid = DecodeUtf8(raw, text);
    visit(++number, type == indexOf.end() ? -1 : type->second,
          valid ? SplitNoteFields(text) : std::vector<std::u32string>{}, raw, valid);
  });
}

void AnkiPackage::Survey() {
  ChangeCounts ignored;
  ForEachNote([&](int, int index, const std::vector<std::u32string>& fields, std::string_view, bool) {
    if (index < 0) return;
    NoteType& type = noteTypes_[static_cast<size_t>(index)];
    ++type.notes;
    const size_t count =
        std::max(type.examples.size(), std::max(type.fields.size(), fields.size()));
    type.examples.resize(count);
    type.firstLineExamples.resize(count);
    type.multiLine.resize(count);
    for (size_t i = 0; i < fields.size(); ++i) {
      bool laterLines = false;
      const std::u32string text = HtmlToText(fields[i], ignored, false, &laterLines);
      type.contents.Note(i, HoldsCyrillic(text), !text.empty());
      if (laterLines) ++type.multiLine[i];
      if (type.examples[i].empty() && !text.empty()) {
        type.examples[i] = Utf8Of(text.substr(0, 30));
        type.firstLineExamples[i] = Utf8Of(HtmlToText(fields[i], ignored, true).substr(0, 30));
      }
    }
  });
}

namespace {

// The fields chosen for each note type, and why none could be for some.
std::vector<FieldChoice> Choices(const AnkiPackage& package, const ImportOptions& options,
                                 std::vector<std::string>& problems) {
  std::vector<FieldChoice> choices;
  for (const NoteType& type : package.NoteTypes()) {
    std::string problem;
    choices.push_back(ChooseFields(options.fields, type.fields, type.contents, problem));
    // Added even when empty, so that problems, choices and NoteTypes() share one index.
    problems.push_back(problem);
  }
  return choices;
}

}  // namespace

std::string ImportAnkiPackage(AnkiPackage& package, const ImportOptions& options, PairBuilder& builder) {
  std::vector<std::string> problems;
  const std::vector<FieldChoice> choices = Choices(package, options, problems);
  bool any = false;
  for (size_t i = 0; i < choices.size(); ++i) any = any || (choices[i].Made() && package.NoteTypes()[i].notes > 0);
  if (!any) {
    std::string why = problems.empty() || problems.front().empty() ? "it holds no notes" : problems.front();
    for (size_t i = 0; i < problems.size(); ++i) {
      if (package.NoteTypes()[i].notes > 0 && !problems[i].empty()) {
        why = "note type \"" + package.NoteTypes()[i].name + "\": " + problems[i];
        break;
      }
    }
    return why + (options.fields.given ? "" : "; name the fields with --fields") +
           " (zellist fields lists them)";
  }
  std::string shown;
  package.ForEachNote([&](int number, int index, const std::vector<std::u32string>& fields,
                          std::string_view raw, bool valid) {
    shown.assign(raw);
    std::replace(shown.begin(), shown.end(), '\x1f', '|');
    if (!valid) {
      builder.Refuse(number, shown, "the note is not valid UTF-8 text");
      return;
    }
    if (index < 0 || !choices[static_cast<size_t>(index)].Made()) {
      builder.SkipRow(Skip::NoFields, number, shown, "");
      return;
    }
    const FieldChoice& choice = choices[static_cast<size_t>(index)];
    const size_t needed = static_cast<size_t>(std::max(choice.english, choice.russian));
    if (fields.size() <= needed) {
      builder.Refuse(number, shown,
                     "the note has " + std::to_string(fields.size()) + " fields, and no field " +
                         std::to_string(needed + 1));
      return;
    }
    builder.Add(number, shown, fields[static_cast<size_t>(choice.english)],
                fields[static_cast<size_t>(choice.russian)], true);
  });
  return {};
}

std::string DescribeAnkiFields(const AnkiPackage& package, const ImportOptions& options) {
  std::vector<std::string> problems;
  const std::vector<FieldChoice> choices = Choices(package, options, problems);
  std::string out;
  for (size_t t = 0; t < package.NoteTypes().size(); ++t) {
    const NoteType& type = package.NoteTypes()[t];
    out += "note type \"" + type.name + "\": " + std::to_string(type.notes) +
           (type.notes == 1 ? " note\n" : " notes\n");
    size_t width = 0;
    for (const std::string& field : type.fields) width = std::max(width, field.size());
    for (size_t i = 0; i < type.fields.size(); ++i) {
      out += "  " + std::to_string(i + 1) + "  " + type.fields[i];
      // The example as import takes it.
      const std::vector<std::string>& examples =
          options.firstLine ? type.firstLineExamples : type.examples;
      const std::string& example = i < examples.size() ? examples[i] : std::string();
      if (!example.empty()) out += std::string(width - type.fields[i].size() + 2, ' ') + "e.g. " + example;
      out += "\n";
      if (const int lines = i < type.multiLine.size() ? type.multiLine[i] : 0; lines > 0) {
        out += "     " + std::string(width + 2, ' ') + std::to_string(lines) +
               (lines == 1 ? " note has" : " notes have") + " more than one line here: " +
               (options.firstLine ? "import takes only the first"
                                  : "import takes them all (--first-line: the first)") +
               "\n";
      }
    }
    if (type.notes == 0) continue;
    const FieldChoice& choice = choices[t];
    if (choice.Made()) {
      const auto named = [&type](int field) {
        const size_t at = static_cast<size_t>(field);
        return std::to_string(field + 1) + (at < type.fields.size() ? " (" + type.fields[at] + ")" : "");
      };
      out += "  import takes English from field " + named(choice.english) + " and Russian from field " +
             named(choice.russian) + "\n";
    } else {
      out += "  import skips these notes: " + problems[t] + "\n";
    }
  }
  return out;
}

}  // namespace zel::zellist
