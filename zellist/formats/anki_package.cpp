// Reading Anki packages: the collection unpacked to a temporary file
// (anki_collection), read through SQLite under limits (anki_database), the
// note types from its tables or its JSON, then the notes.
#include "zellist/formats/anki_package.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "zellist/formats/anki_collection.h"
#include "zellist/formats/anki_database.h"
#include "zellist/formats/format_libraries.h"
#include "zellist/pairs/utf8.h"

namespace zel::zellist {

struct AnkiPackage::Collection {
  TemporaryFile file;  // none for a database made in memory
  std::unique_ptr<CollectionDatabase> db;
};

namespace {

// Note types' JSON nests a few levels deep; deeper nesting is no deck's, and
// would cost memory out of all proportion to the text.
constexpr int kMaxJsonDepth = 32;

std::vector<std::u32string> SplitNoteFields(const std::u32string& text) {
  std::vector<std::u32string> fields;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(U'\x1f', start);
    fields.push_back(
        text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start));
    if (end == std::u32string::npos) return fields;
    start = end + 1;
  }
}

}  // namespace

AnkiPackage::~AnkiPackage() { delete collection_; }

std::unique_ptr<AnkiPackage> AnkiPackage::Open(int packageFd, std::string& error) {
  std::unique_ptr<AnkiPackage> package(new AnkiPackage);
  package->collection_ = new Collection;
  Collection& collection = *package->collection_;
  error = UnpackCollection(packageFd, collection.file);
  if (!error.empty() || !collection.file.Name(error)) return nullptr;
  collection.db =
      CollectionDatabase::OpenFile(collection.file.path(), collection.file.size(), error);
  // SQLite holds the file open: its name is of no further use, and a
  // program killed from here on leaves nothing behind.
  collection.file.Unlink();
  if (!collection.db) return nullptr;
  error = package->Read();
  if (!error.empty()) return nullptr;
  return package;
}

std::unique_ptr<AnkiPackage> AnkiPackage::OpenDatabase(sqlite3* db, uint64_t sizeBytes,
                                                       std::string& error) {
  std::unique_ptr<AnkiPackage> package(new AnkiPackage);
  package->collection_ = new Collection;
  package->collection_->db = CollectionDatabase::Adopt(db, sizeBytes, error);
  if (!package->collection_->db) return nullptr;
  error = package->Read();
  if (!error.empty()) return nullptr;
  return package;
}

std::string AnkiPackage::Read() {
  std::string error = ReadNoteTypes();
  return error.empty() ? Survey() : error;
}

std::string AnkiPackage::ReadNoteTypes() {
  CollectionDatabase& db = *collection_->db;
  const SqliteLibrary& sqlite = db.Library();
  std::map<int64_t, NoteType> types;
  if (db.HasTable("notetypes")) {
    std::string error = db.Query(
        "SELECT id, name FROM notetypes",
        [&](sqlite3_stmt* s) {
          NoteType& type = types[sqlite.sqlite3_column_int64(s, 0)];
          type.id = sqlite.sqlite3_column_int64(s, 0);
          type.name = db.Text(s, 1);
        },
        "its note types cannot be read");
    if (error.empty()) {
      error = db.Query(
          "SELECT ntid, name FROM fields ORDER BY ntid, ord",
          [&](sqlite3_stmt* s) {
            const auto type = types.find(sqlite.sqlite3_column_int64(s, 0));
            if (type != types.end()) type->second.fields.push_back(db.Text(s, 1));
          },
          "its note types cannot be read");
    }
    if (!error.empty()) return error;
  } else {
    if (!db.HasTable("col")) return "it holds no note types (the collection has no col table)";
    std::string models;
    const std::string error = db.Query(
        "SELECT models FROM col", [&](sqlite3_stmt* s) { models = db.Text(s, 0); },
        "its note types cannot be read");
    if (!error.empty()) return error;
    try {
      const auto shallow = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxJsonDepth) throw std::out_of_range("nested too deep");
        return true;
      };
      const nlohmann::json json = nlohmann::json::parse(models, shallow);
      for (const auto& [key, model] : json.items()) {
        NoteType type;
        type.id = model.contains("id") && model["id"].is_number_integer()
                      ? model["id"].get<int64_t>()
                      : std::stoll(key);
        type.name = model.value("name", std::string());
        // A field's place is its "ord" where that is a whole number (one
        // out of range of any type, 1e66, would have no value in it), else
        // its place in the list.
        std::vector<std::pair<int64_t, std::string>> fields;
        for (const auto& field : model.at("flds")) {
          const bool ordered = field.contains("ord") && field["ord"].is_number_integer();
          fields.emplace_back(ordered ? field["ord"].get<int64_t>() : static_cast<int64_t>(fields.size()),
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

std::string AnkiPackage::ForEachNote(const NoteVisit& visit) {
  CollectionDatabase& db = *collection_->db;
  if (!db.HasTable("notes")) return "it holds no notes (the collection has no notes table)";
  std::map<int64_t, int> indexOf;
  for (size_t i = 0; i < noteTypes_.size(); ++i) indexOf[noteTypes_[i].id] = static_cast<int>(i);
  int number = 0;
  std::u32string text;
  return db.Query(
      "SELECT mid, flds FROM notes ORDER BY id",
      [&](sqlite3_stmt* s) {
        const auto type = indexOf.find(db.Library().sqlite3_column_int64(s, 0));
        const std::string raw = db.Text(s, 1);
        const bool valid = DecodeUtf8(raw, text);
        visit(++number, type == indexOf.end() ? -1 : type->second,
              valid ? SplitNoteFields(text) : std::vector<std::u32string>{}, raw, valid);
      },
      "its notes cannot be read");
}

std::string AnkiPackage::Survey() {
  ChangeCounts ignored;
  return ForEachNote([&](int, int index, const std::vector<std::u32string>& fields, std::string_view, bool) {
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
    problems.push_back(problem);
  }
  return choices;
}

}  // namespace

std::string ImportAnkiPackage(AnkiPackage& package, const ImportOptions& options,
                              PairBuilder& builder) {
  std::vector<std::string> problems;
  const std::vector<FieldChoice> choices = Choices(package, options, problems);
  bool any = false;
  for (size_t i = 0; i < choices.size(); ++i)
    any = any || (choices[i].Made() && package.NoteTypes()[i].notes > 0);
  if (!any) {
    std::string why =
        problems.empty() || problems.front().empty() ? "it holds no notes" : problems.front();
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
  return package.ForEachNote([&](int number, int index, const std::vector<std::u32string>& fields,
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
        return std::to_string(field + 1) +
               (at < type.fields.size() ? " (" + type.fields[at] + ")" : "");
      };
      out += "  import takes English from field " + named(choice.english) +
             " and Russian from field " + named(choice.russian) + "\n";
    } else {
      out += "  import skips these notes: " + problems[t] + "\n";
    }
  }
  return out;
}

}  // namespace zel::zellist
