// The parts of an Anki collection that are the same for every list: the
// schema, the note type and the deck as col's JSON, and the ids that one
// list and pair always get.
#include "zellist/exports/anki_model.h"

#include "zellist/exports/package_writing.h"

namespace zel::zellist {

const std::string_view kAnkiSchema = R"(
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
)";

// Made once the rows are in: building them as the rows come costs more.
const std::string_view kAnkiIndexes = R"(
CREATE INDEX ix_notes_usn on notes (usn);
CREATE INDEX ix_cards_usn on cards (usn);
CREATE INDEX ix_revlog_usn on revlog (usn);
CREATE INDEX ix_cards_nid on cards (nid);
CREATE INDEX ix_cards_sched on cards (did, queue, due);
CREATE INDEX ix_revlog_cid on revlog (cid);
CREATE INDEX ix_notes_csum on notes (csum);
)";

std::string AnkiHtml(std::string_view text) {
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

namespace {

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

}  // namespace

nlohmann::json AnkiModels(int64_t modelId, int64_t deckId, int64_t seconds) {
  nlohmann::json model = {
      {"id", modelId},
      {"name", "Zelvora English-Russian"},
      {"type", 0},
      {"mod", seconds},
      {"usn", 0},
      {"sortf", 0},
      {"did", deckId},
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
  return {{std::to_string(modelId), model}};
}

nlohmann::json AnkiDeckJson(int64_t id, const std::string& name, int64_t seconds) {
  return {{"id", id},           {"name", name},
          {"mod", seconds},     {"usn", 0},
          {"lrnToday", {0, 0}}, {"revToday", {0, 0}},
          {"newToday", {0, 0}}, {"timeToday", {0, 0}},
          {"collapsed", false}, {"browserCollapsed", false},
          {"desc", ""},         {"dyn", 0},
          {"conf", 1},          {"extendNew", 0},
          {"extendRev", 0}};
}

nlohmann::json AnkiDeckOptions() {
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

namespace {

// The largest id Anki's JSON keeps exact in every client (2^53).
constexpr uint64_t kIdMask = (uint64_t{1} << 52) - 1;

}  // namespace

int64_t AnkiNoteTypeId() {
  // From the note type's name and fields: the same in every export, so
  // that Anki takes a package's notes into the note type it made before.
  static const int64_t id = static_cast<int64_t>(
      Sha1Head64("zelvora note type\0Zelvora English-Russian\0English\0Russian") & kIdMask);
  return id;
}

int64_t AnkiDeckId(const std::string& deckName) {
  const auto id = static_cast<int64_t>(Sha1Head64("zelvora deck\0" + deckName) & kIdMask);
  return id <= 1 ? id + 2 : id;  // 1 is Anki's Default deck
}

std::string AnkiNoteGuid(const std::string& deckName, std::string_view english,
                         std::string_view russian, bool englishShared) {
  std::string key = "zelvora note\0" + deckName + '\0';
  key.append(english);
  if (englishShared) {
    key += '\0';
    key.append(russian);
  }
  static constexpr std::string_view kDigits =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&()*+,-./:;<=>?@[]^_`{|}~";
  uint64_t value = Sha1Head64(key);
  std::string guid;
  do {
    guid += kDigits[value % kDigits.size()];
    value /= kDigits.size();
  } while (value > 0);
  return guid;
}

}  // namespace zel::zellist
