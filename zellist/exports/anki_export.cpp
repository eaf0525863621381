// Writing the collection with SQLite in memory, then the zip around it.
#include "zellist/exports/anki_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "zellist/exports/package_writing.h"
#include "zellist/pairs/expression_text.h"

namespace zel::zellist {
namespace {

constexpr std::string_view kSchema = R"(
CREATE TABLE col (id integer primary key, crt integer not null, mod integer not null,
  scm integer not null, ver integer not null, dty integer not null, usn integer not null,
  ls integer not null, conf text not null, models text not null, decks text not null,
  dconf text not null, tags text not null);
CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null,
  mod integer not null, usn integer not null, tags text not null, flds text not null,
  sfld integer not null, csum integer not null, flags integer not null, data text not null);
CREATE TABLE cards (id integer primary key, nid integer not null, did integer not null,
  ord integer not null, mod integer not null, usn integer not null, type integer not null,
  queue integer not null, due integer not null, ivl integer not null, factor integer not null,
  reps integer not null, lapses integer not null, left integer not null, odue integer not null,
  odid integer not null, flags integer not null, data text not null);
CREATE TABLE revlog (id integer primary key, cid integer not null, usn integer not null,
  ease integer not null, ivl integer not null, lastIvl integer not null, factor integer not null,
  time integer not null, type integer not null);
CREATE TABLE graves (usn integer not null, oid integer not null, type integer not null);
CREATE INDEX ix_notes_usn on notes (usn);
CREATE INDEX ix_cards_usn on cards (usn);
CREATE INDEX ix_revlog_usn on revlog (usn);
CREATE INDEX ix_cards_nid on cards (nid);
CREATE INDEX ix_cards_sched on cards (did, queue, due);
CREATE INDEX ix_revlog_cid on revlog (cid);
CREATE INDEX ix_notes_csum on notes (csum);
)";

std::string Html(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

nlohmann::json Field(const char* name, int ord) {
  return {{"name", name},
          {"ord", ord},
          {"sticky", false},
          {"rtl", false},
          {"font", "Arial"},
          {"size", 20},
          {"media", nlohmann::json::array()}};
}

nlohmann::json Template(const char* name, int ord, const char* front, const char* back) {
  return {{"name", name},
          {"ord", ord},
          {"qfmt", std::string("{{") + front + "}}"},
          {"afmt", std::string("{{FrontSide}}\n\n<hr id=answer>\n\n{{") + back + "}}"},
          {"bqfmt", ""},
          {"bafmt", ""},
          {"did", nullptr},
          {"bfont", ""},
          {"bsize", 0}};
}

struct Ids {
  int64_t model, deck, seconds;
};

// The JSON columns of col.
nlohmann::json Models(const Ids& ids) {
  nlohmann::json model = {
      {"id", ids.model},
      {"name", "Zelvora English-Russian"},
      {"type", 0},
      {"mod", ids.seconds},
      {"usn", 0},
      {"sortf", 0},
      {"did", ids.deck},
      {"tmpls",
       {Template("English to Russian", 0, "English", "Russian"),
        Template("Russian to English", 1, "Russian", "English")}},
      {"flds", {Field("English", 0), Field("Russian", 1)}},
      {"css", ".card { font-family: arial; font-size: 20px; text-align: center; }\n"},
      {"latexPre",
       "\\documentclass[12pt]{article}\n\\special{papersize=3in,5in}\n\\usepackage[utf8]{inputenc}"
       "\n"
       "\\usepackage{amssymb,amsmath}\n\\pagestyle{empty}\n\\setlength{\\parindent}{0in}\n"
       "\\begin{document}\n"},
      {"latexPost", "\\end{document}"},
      {"latexsvg", false},
      {"req", {{0, "any", {0}}, {1, "any", {1}}}},
      {"tags", nlohmann::json::array()},
      {"vers", nlohmann::json::array()}};
  return {{std::to_string(ids.model), model}};
}

nlohmann::json Deck(int64_t id, const std::string& name, int64_t seconds) {
  return {{"id", id},           {"name", name},
          {"mod", seconds},     {"usn", 0},
          {"lrnToday", {0, 0}}, {"revToday", {0, 0}},
          {"newToday", {0, 0}}, {"timeToday", {0, 0}},
          {"collapsed", false}, {"browserCollapsed", false},
          {"desc", ""},         {"dyn", 0},
          {"conf", 1},          {"extendNew", 0},
          {"extendRev", 0}};
}

nlohmann::json DeckOptions() {
  return {{"1",
           {{"id", 1},
            {"name", "Default"},
            {"mod", 0},
            {"usn", 0},
            {"maxTaken", 60},
            {"autoplay", true},
            {"timer", 0},
            {"replayq", true},
            {"dyn", false},
            {"new",
             {{"delays", {1, 10}},
              {"ints", {1, 4, 0}},
              {"initialFactor", 2500},
              {"order", 1},
              {"perDay", 20},
              {"bury", false}}},
            {"lapse",
             {{"delays", {10}}, {"mult", 0}, {"minInt", 1}, {"leechFails", 8}, {"leechAction", 1}}},
            {"rev",
             {{"perDay", 200},
              {"ease4", 1.3},
              {"ivlFct", 1},
              {"maxIvl", 36500},
              {"bury", false},
              {"hardFactor", 1.2}}}}}};
}

class Collection {
 public:
  explicit Collection(const PackageWriting& lib) : lib_(lib) {
    if (lib_.sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY,
                             nullptr) != SQLITE_OK) {
      Fail();
    }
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
  std::string Bytes() {
    if (!ok()) return {};
    sqlite3_int64 size = 0;
    unsigned char* bytes = lib_.sqlite3_serialize(db_, "main", &size, 0);
    if (!bytes) {
      Fail();
      return {};
    }
    std::string out(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    lib_.sqlite3_free(bytes);
    return out;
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

// A note's guid: unique to the deck and the pair, in Anki's characters.
std::string Guid(int64_t base, int number) {
  static constexpr std::string_view kDigits =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&()*+,-./:;<=>?@[]^_`{|}~";
  uint64_t value = static_cast<uint64_t>(base) * 1000003u + static_cast<uint64_t>(number);
  std::string guid;
  do {
    guid += kDigits[value % kDigits.size()];
    value /= kDigits.size();
  } while (value > 0);
  return guid;
}

std::string CollectionBytes(const PackageWriting& lib, const AnkiDeck& deck, int64_t nowMs,
                            std::string& problem) {
  const Ids ids{nowMs, nowMs + 1, nowMs / 1000};
  Collection db(lib);
  db.Exec(kSchema);
  db.Exec("BEGIN");
  const nlohmann::json decks = {{"1", Deck(1, "Default", ids.seconds)},
                                {std::to_string(ids.deck), Deck(ids.deck, deck.name, ids.seconds)}};
  const nlohmann::json conf = {
      {"activeDecks", {ids.deck}}, {"curDeck", ids.deck},    {"newSpread", 0},
      {"collapseTime", 1200},      {"timeLim", 0},           {"estTimes", true},
      {"dueCounts", true},         {"curModel", ids.model},  {"nextPos", deck.list.Count() + 1},
      {"sortType", "noteFld"},     {"sortBackwards", false}, {"addToCur", true}};
  db.Run(db.Prepare("INSERT INTO col VALUES (1, ?, ?, ?, 11, 0, 0, 0, ?, ?, ?, ?, '{}')"),
         ids.seconds - ids.seconds % 86400, nowMs, nowMs, conf.dump(), Models(ids).dump(),
         decks.dump(), DeckOptions().dump());
  sqlite3_stmt* note = db.Prepare("INSERT INTO notes VALUES (?, ?, ?, ?, 0, '', ?, ?, ?, 0, '')");
  sqlite3_stmt* card = db.Prepare(
      "INSERT INTO cards VALUES (?, ?, ?, ?, ?, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '')");
  for (int number = 1; number <= deck.list.Count() && db.ok(); ++number) {
    const WordEntry& entry = deck.list.Entry(number);
    const std::string english = Html(EnglishAsText(entry.english));
    std::string russian =
        Html(stress::MarkedRussian(entry.russian, deck.stress.Of(entry.english, entry.russian)));
    if (static_cast<size_t>(number) <= deck.sounds.size()) {
      russian += "[sound:" + deck.sounds[static_cast<size_t>(number - 1)].first + "]";
    }
    const int64_t id = nowMs + number;
    db.Run(note, id, Guid(nowMs, number), ids.model, ids.seconds, english + "\x1f" + russian,
           EnglishAsText(entry.english),
           static_cast<int64_t>(Sha1Head(EnglishAsText(entry.english))));
    for (int ord = 0; ord < 2; ++ord)
      db.Run(card, id * 2 + ord, id, ids.deck, ord, ids.seconds, number);
  }
  db.Exec("COMMIT");
  std::string bytes = db.Bytes();
  problem = db.problem();
  return bytes;
}

}  // namespace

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

std::string WriteAnkiDeck(const std::string& path, const AnkiDeck& deck, int64_t nowMs) {
  std::string missing;
  const PackageWriting* lib = LoadPackageWriting(missing);
  if (!lib) return "writing Anki packages needs " + missing + ", which is not installed";
  std::string problem;
  const std::string collection = CollectionBytes(*lib, deck, nowMs, problem);
  if (!problem.empty()) return problem;
  nlohmann::json media = nlohmann::json::object();
  for (size_t i = 0; i < deck.sounds.size(); ++i) media[std::to_string(i)] = deck.sounds[i].first;
  const std::string mediaText = media.dump();

  // The zip is made under a hidden name beside the package, so a failure
  // leaves the old package (or none).
  const size_t slash = path.rfind('/');
  std::string temporary =
      (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".zellist-XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  int code = 0;
  zip_t* zip = lib->zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!zip) {
    unlink(temporary.c_str());
    return "libzip cannot make the package";
  }
  const auto add = [&](const std::string& name, const std::string& bytes) {
    zip_source_t* source = lib->zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    if (!source) return false;
    if (lib->zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      lib->zip_source_free(source);
      return false;
    }
    return true;
  };
  bool added = add("collection.anki2", collection) && add("media", mediaText);
  for (size_t i = 0; added && i < deck.sounds.size(); ++i)
    added = add(std::to_string(i), deck.sounds[i].second);
  if (!added || lib->zip_close(zip) != 0) {
    const std::string why = std::string("libzip: ") + lib->zip_strerror(zip);
    lib->zip_discard(zip);
    unlink(temporary.c_str());
    return why;
  }
  const int written = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = written >= 0 && fsync(written) == 0;
  const int error = errno;
  if (written >= 0) close(written);
  if (!synced || rename(temporary.c_str(), path.c_str()) != 0) {
    const int failure = synced ? errno : error;
    unlink(temporary.c_str());
    return std::strerror(failure);
  }
  return {};
}

}  // namespace zel::zellist
