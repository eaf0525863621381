// The package's collection in SQLite, the zip around it.
#include "zellist/exports/anki_export.h"

#include <vector>

#include "zellist/exports/anki_model.h"
#include "zellist/exports/package_writing.h"
#include "zellist/exports/package_zip.h"
#include "zellist/pairs/expression_text.h"

namespace zel::zellist {

// The collection's file in the package's scratch folder.
constexpr const char* kCollectionFile = "collection.anki2";

class AnkiPackageWriter::Collection {
 public:
  // The database in the new file `path`, kept out of
  // memory but for a small cache: no journal, no waiting for the disk,
  // since the file is the package's scratch and is thrown away on failure.
  Collection(const PackageWriting& lib, const std::string& path) : lib_(lib) {
    if (lib_.sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr) != SQLITE_OK) {
      Fail();
    }
    Exec(
        "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -4096;"
        "PRAGMA locking_mode = EXCLUSIVE; PRAGMA temp_store = FILE");
  }
  void Close() {
    for (sqlite3_stmt* statement : statements_) lib_.sqlite3_finalize(statement);
    statements_.clear();
    if (db_ && lib_.sqlite3_close(db_) != SQLITE_OK) Fail();
    db_ = nullptr;
  }
  ~Collection() {
    for (sqlite3_stmt* statement : statements_) lib_.sqlite3_finalize(statement);
    if (db_) lib_.sqlite3_close(db_);
  }
  Collection(const Collection&) = delete;
  Collection& operator=(const Collection&) = delete;

  bool ok() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }

  void Exec(std::string_view sql) {
    if (ok() &&
        lib_.sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      Fail();
    }
  }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (ok() && lib_.sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) Fail();
    if (statement) statements_.push_back(statement);
    return statement;
  }
  // Binds the values (numbers and texts) in order and runs the statement.
  template <typename... Values>
  void Run(sqlite3_stmt* statement, const Values&... values) {
    if (!ok()) return;
    int column = 0;
    (Bind(statement, ++column, values), ...);
    if (lib_.sqlite3_step(statement) != SQLITE_DONE) Fail();
    lib_.sqlite3_reset(statement);
  }

 private:
  void Bind(sqlite3_stmt* s, int column, int64_t value) {
    lib_.sqlite3_bind_int64(s, column, value);
  }
  void Bind(sqlite3_stmt* s, int column, int value) { lib_.sqlite3_bind_int64(s, column, value); }
  void Bind(sqlite3_stmt* s, int column, const std::string& value) {
    lib_.sqlite3_bind_text(s, column, value.data(), static_cast<int>(value.size()),
                           SQLITE_TRANSIENT);
  }
  void Fail() {
    if (problem_.empty())
      problem_ = std::string("SQLite: ") + (db_ ? lib_.sqlite3_errmsg(db_) : "out of memory");
  }

  const PackageWriting& lib_;
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;
  std::string problem_;
};

AnkiPackageWriter::AnkiPackageWriter(const std::string& path, const std::string& deckName,
                                     int count, int64_t nowMs)
    : deckName_(deckName), count_(count), nowMs_(nowMs) {
  std::string missing;
  lib_ = LoadPackageWriting(missing);
  if (!lib_) {
    Fail("writing Anki packages needs " + missing + ", which is not installed");
    return;
  }
  // The package is made in a scratch folder beside its place, so a
  // failure leaves the old package (or none).
  zip_ = std::make_unique<PackageZip>(*lib_, path, kAnkiDeflateLevel);
  if (!zip_->problem().empty()) {
    Fail(zip_->problem());
    return;
  }
  collection_ = std::make_unique<Collection>(*lib_, zip_->ScratchFile(kCollectionFile));
  Collection& db = *collection_;
  db.Exec(kAnkiSchema);
  db.Exec("BEGIN");
  const int64_t seconds = nowMs / 1000;
  const int64_t modelId = AnkiNoteTypeId();
  const int64_t deckId = AnkiDeckId(deckName);
  const nlohmann::json decks = {{"1", AnkiDeckJson(1, "Default", seconds)},
                                {std::to_string(deckId), AnkiDeckJson(deckId, deckName, seconds)}};
  const nlohmann::json conf = {
      {"activeDecks", {deckId}}, {"curDeck", deckId},      {"newSpread", 0},
      {"collapseTime", 1200},    {"timeLim", 0},           {"estTimes", true},
      {"dueCounts", true},       {"curModel", modelId},    {"nextPos", count + 1},
      {"sortType", "noteFld"},   {"sortBackwards", false}, {"addToCur", true}};
  db.Run(db.Prepare("INSERT INTO col VALUES (1, ?, ?, ?, 11, 0, 0, 0, ?, ?, ?, ?, '{}')"),
         seconds - seconds % 86400, nowMs, nowMs, conf.dump(),
         AnkiModels(modelId, deckId, seconds).dump(), decks.dump(), AnkiDeckOptions().dump());
  if (!db.ok()) Fail(db.problem());
}

AnkiPackageWriter::~AnkiPackageWriter() {
  // The database is closed before its scratch folder goes.
  collection_.reset();
  zip_.reset();
}

void AnkiPackageWriter::Fail(const std::string& why) {
  if (problem_.empty()) problem_ = why;
}

void AnkiPackageWriter::Add(const WordEntry& entry, const stress::StressPositions& stress,
                            bool englishShared, std::string_view sound,
                            std::string_view extension) {
  if (!problem_.empty()) return;
  Collection& db = *collection_;
  if (!note_) {
    note_ = db.Prepare("INSERT INTO notes VALUES (?, ?, ?, ?, 0, '', ?, ?, ?, 0, '')");
    card_ = db.Prepare(
        "INSERT INTO cards VALUES (?, ?, ?, ?, ?, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '')");
  }
  const int number = ++added_;
  const std::string englishText = EnglishAsText(entry.english);
  std::string russian = AnkiHtml(stress::MarkedRussian(entry.russian, stress));
  if (!sound.empty()) {
    extension_.assign(extension);
    const std::string name = SoundFileName(deckName_, number, count_, extension_);
    russian += "[sound:" + name + "]";
    // MP3 is compressed already; WAV gains from deflate.
    zip_->Add(std::to_string(soundPairs_.size()),
              extension_ == "mp3" ? ZipMethod::Stored : ZipMethod::Deflated, sound);
    soundPairs_.push_back(number);
    if (!zip_->problem().empty()) {
      Fail(zip_->problem());
      return;
    }
  }
  const int64_t seconds = nowMs_ / 1000;
  const int64_t id = nowMs_ + number;
  db.Run(note_, id, AnkiNoteGuid(deckName_, entry.english, entry.russian, englishShared),
         AnkiNoteTypeId(), seconds, AnkiHtml(englishText) + "\x1f" + russian, englishText,
         static_cast<int64_t>(Sha1Head(englishText)));
  for (int ord = 0; ord < 2; ++ord) {
    db.Run(card_, id * 2 + ord, id, AnkiDeckId(deckName_), ord, seconds, number);
  }
  if (!db.ok()) Fail(db.problem());
}

void AnkiPackageWriter::Finish() {
  if (!problem_.empty()) return;
  Collection& db = *collection_;
  db.Exec("COMMIT");
  db.Exec(kAnkiIndexes);
  db.Close();
  if (!db.ok()) {
    Fail(db.problem());
    return;
  }
  zip_->AddScratchFile(kCollectionFile, ZipMethod::Deflated, kCollectionFile);
  // The media map: each sound's member number and its name in Anki, the
  // name its note gives it.
  zip_->Begin("media", ZipMethod::Deflated);
  zip_->Write("{");
  for (size_t i = 0; i < soundPairs_.size(); ++i) {
    zip_->Write((i ? ",\"" : "\"") + std::to_string(i) + "\":\"" +
                SoundFileName(deckName_, soundPairs_[i], count_, extension_) + "\"");
  }
  zip_->Write("}");
  zip_->End();
  zip_->Finish();
  Fail(zip_->problem());
}

std::string SoundFileName(const std::string& deckName, int number, int count,
                          const std::string& extension) {
  std::string name = "zelvora-";
  for (char c : deckName) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
    name += kept ? c : '_';
  }
  std::string digits = std::to_string(number);
  digits.insert(0, std::max<size_t>(3, std::to_string(count).size()) - digits.size(), '0');
  return name + "-" + digits + "." + extension;
}

}  // namespace zel::zellist
