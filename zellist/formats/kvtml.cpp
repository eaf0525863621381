// KVTML reading and writing.
#include "zellist/formats/kvtml.h"

#include <algorithm>
#include <map>
#include <memory>

#include "zellist/formats/format_libraries.h"
#include "zellist/pairs/expression_text.h"
#include "zellist/pairs/field_choice.h"
#include "zellist/pairs/utf8.h"

#ifndef ZELVORA_VERSION
#define ZELVORA_VERSION "2.0"
#endif

namespace zel::zellist {
namespace {

struct Column {
  std::string name;
  std::string locale;
};

struct Entry {
  int number = 0;
  std::map<int, std::string> texts;  // by column
};

struct Document {
  std::map<int, Column> columns;
  std::vector<Entry> entries;
  std::string problem;  // why it cannot be read
};

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return text;
}

// Loaded by the first KVTML file read or written.
const XmlLibrary* lib = nullptr;

bool LoadXml(std::string& problem) {
  std::string missing;
  lib = Xml(missing);
  if (!lib) problem = "reading and writing KVTML needs " + missing + ", which is not installed";
  return lib != nullptr;
}

std::string AttributeOf(xmlTextReaderPtr reader, const char* attribute) {
  if (lib->xmlTextReaderMoveToAttribute(reader, reinterpret_cast<const xmlChar*>(attribute)) != 1) return {};
  const xmlChar* value = lib->xmlTextReaderConstValue(reader);
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  lib->xmlTextReaderMoveToElement(reader);
  return text;
}

int IdOf(xmlTextReaderPtr reader, const char* attribute) {
  const std::string text = AttributeOf(reader, attribute);
  if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), ::isdigit)) return -1;
  return std::stoi(text);
}

int ReadCallback(void* context, char* buffer, int size) {
  const auto& fill = *static_cast<const KvtmlFill*>(context);
  return static_cast<int>(fill(buffer, static_cast<size_t>(size)));
}

void Quiet(void*, const char*, ...) {}

// Why libxml2 stopped reading: its limits on a document's nesting and on
// the length of one text are told apart from a document that is not XML,
// since a file past them may well be XML.
std::string NotReadProblem() {
  const xmlError* error = lib->xmlGetLastError();
  const std::string message = error && error->message ? error->message : "";
  if (message.find("Excessive depth") != std::string::npos) {
    return "its elements nest deeper than libxml2 reads (256 levels; no vocabulary file nests so deep)";
  }
  if (message.find("huge text node") != std::string::npos || message.find("too long") != std::string::npos) {
    return "it holds a text longer than libxml2 reads in one piece (10,000,000 bytes; no vocabulary file "
           "holds such a text)";
  }
  return "it is not well-formed XML";
}

Document ReadDocument(const KvtmlFill& fill) {
  Document document;
  if (!LoadXml(document.problem)) return document;
  lib->xmlSetGenericErrorFunc(nullptr, Quiet);
  lib->xmlResetLastError();
  std::unique_ptr<xmlTextReader, void (*)(xmlTextReaderPtr)> reader(
      lib->xmlReaderForIO(ReadCallback, nullptr, const_cast<KvtmlFill*>(&fill), nullptr, nullptr,
                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA),
      lib->xmlFreeTextReader);
  if (!reader) {
    document.problem = "it cannot be read as XML";
    return document;
  }
  std::vector<std::string> path;  // the open elements
  int identifier = -1;
  int translation = -1;
  Entry* entry = nullptr;
  bool root = false;
  int status;
  while ((status = lib->xmlTextReaderRead(reader.get())) == 1) {
    const int type = lib->xmlTextReaderNodeType(reader.get());
    if (type == XML_READER_TYPE_ELEMENT) {
      const std::string name(reinterpret_cast<const char*>(lib->xmlTextReaderConstLocalName(reader.get())));
      const bool empty = lib->xmlTextReaderIsEmptyElement(reader.get());
      if (path.empty()) {
        if (name != "kvtml") {
          document.problem = "it is XML, but not a KVTML file";
          return document;
        }
        root = true;
      }
      const std::string parent = path.empty() ? "" : path.back();
      if (name == "identifier" && parent == "identifiers") {
        identifier = IdOf(reader.get(), "id");
        if (identifier >= 0) document.columns[identifier];
      } else if ((name == "entry" && parent == "entries") || (name == "e" && parent == "kvtml")) {
        document.entries.push_back({static_cast<int>(document.entries.size()) + 1, {}});
        entry = &document.entries.back();
      } else if (name == "translation" && parent == "entry" && entry) {
        translation = IdOf(reader.get(), "id");
      } else if ((name == "o" || name == "t") && parent == "e" && entry) {
        // The older form: original and translation, with their language.
        translation = name == "o" ? 0 : 1;
        const std::string locale = AttributeOf(reader.get(), "l");
        Column& column = document.columns[translation];
        if (column.locale.empty()) column.locale = locale;
        entry->texts[translation];
      }
      if (!empty) path.push_back(name);
      if (empty && (name == "entry" || name == "e")) entry = nullptr;
    } else if (type == XML_READER_TYPE_END_ELEMENT) {
      const std::string name = path.empty() ? "" : path.back();
      if (!path.empty()) path.pop_back();
      if (name == "identifier") identifier = -1;
      if (name == "translation" || name == "o" || name == "t") translation = -1;
      if (name == "entry" || name == "e") entry = nullptr;
    } else if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
               type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) {
      const xmlChar* value = lib->xmlTextReaderConstValue(reader.get());
      if (!value || path.empty()) continue;
      const std::string text(reinterpret_cast<const char*>(value));
      const std::string& here = path.back();
      const std::string parent = path.size() > 1 ? path[path.size() - 2] : "";
      if (identifier >= 0 && parent == "identifier") {
        if (here == "name") document.columns[identifier].name += text;
        if (here == "locale") document.columns[identifier].locale += text;
      } else if (entry && translation >= 0 &&
                 ((here == "text" && parent == "translation") || here == "o" || here == "t")) {
        if (translation > 1000) continue;
        entry->texts[translation] += text;
        document.columns[translation];
      }
    }
  }
  if (status != 0) document.problem = NotReadProblem();
  if (!root && document.problem.empty()) document.problem = "it is not a KVTML file";
  return document;
}

struct Choice {
  FieldChoice fields;
  std::vector<int> ids;  // column number -> identifier
  std::string problem;
};

Choice Choose(const Document& document, const ImportOptions& options) {
  Choice choice;
  std::vector<std::string> names;
  for (const auto& [id, column] : document.columns) {
    choice.ids.push_back(id);
    names.push_back(column.name.empty() ? column.locale : column.name);
  }
  if (!options.fields.given) {
    for (size_t i = 0; i < choice.ids.size(); ++i) {
      const std::string locale = Lower(document.columns.at(choice.ids[i]).locale);
      if (locale.starts_with("en") && choice.fields.english < 0) choice.fields.english = static_cast<int>(i);
      if (locale.starts_with("ru") && choice.fields.russian < 0) choice.fields.russian = static_cast<int>(i);
    }
    if (choice.fields.Made()) return choice;
    choice.fields = {};
  }
  FieldContents contents;
  std::u32string text;
  for (const Entry& entry : document.entries) {
    for (size_t i = 0; i < choice.ids.size(); ++i) {
      const auto found = entry.texts.find(choice.ids[i]);
      if (found == entry.texts.end() || !DecodeUtf8(found->second, text)) continue;
      contents.Note(i, HoldsCyrillic(text), text.find_first_not_of(U" \t\r\n") != std::u32string::npos);
    }
  }
  choice.fields = ChooseFields(options.fields, names, contents, choice.problem);
  return choice;
}

}  // namespace

std::string ImportKvtml(const KvtmlFill& fill, const ImportOptions& options, PairBuilder& builder) {
  const Document document = ReadDocument(fill);
  if (!document.problem.empty()) return document.problem;
  if (document.entries.empty()) return {};
  const Choice choice = Choose(document, options);
  if (!choice.fields.Made()) return choice.problem + " (zellist fields lists the columns)";
  const int english = choice.ids[static_cast<size_t>(choice.fields.english)];
  const int russian = choice.ids[static_cast<size_t>(choice.fields.russian)];
  std::u32string englishText, russianText;
  for (const Entry& entry : document.entries) {
    const auto englishFound = entry.texts.find(english);
    const auto russianFound = entry.texts.find(russian);
    const std::string e = englishFound == entry.texts.end() ? "" : englishFound->second;
    const std::string r = russianFound == entry.texts.end() ? "" : russianFound->second;
    const std::string shown = e + " | " + r;
    if (!DecodeUtf8(e, englishText) || !DecodeUtf8(r, russianText)) {
      builder.Refuse(entry.number, shown, "the entry is not valid UTF-8 text");
      continue;
    }
    // An element's text is delimited, so blanks at its ends are meant.
    builder.Add(entry.number, shown, englishText, russianText, false, true, BlankEnds{true, true});
  }
  return {};
}

std::string DescribeKvtmlFields(const KvtmlFill& fill, const ImportOptions& options,
                                std::string& problem) {
  const Document document = ReadDocument(fill);
  problem = document.problem;
  if (!problem.empty()) return {};
  std::string out = "KVTML file: " + std::to_string(document.entries.size()) +
                    (document.entries.size() == 1 ? " entry\n" : " entries\n");
  int number = 0;
  std::u32string example;
  for (const auto& [id, column] : document.columns) {
    out += "  " + std::to_string(++number) + "  " + (column.name.empty() ? "(no name)" : column.name);
    if (!column.locale.empty()) out += " [" + column.locale + "]";
    // Cut by characters: a cut by bytes would split a Cyrillic letter.
    for (const Entry& entry : document.entries) {
      const auto found = entry.texts.find(id);
      if (found != entry.texts.end() && DecodeUtf8(found->second, example) && !example.empty()) {
        out += "  e.g. " + Utf8Of(std::u32string_view(example).substr(0, 40));
        break;
      }
    }
    out += "\n";
  }
  const Choice choice = Choose(document, options);
  if (choice.fields.Made()) {
    out += "  import takes English from column " + std::to_string(choice.fields.english + 1) +
           " and Russian from column " + std::to_string(choice.fields.russian + 1) + "\n";
  } else if (!document.entries.empty()) {
    out += "  import cannot choose: " + choice.problem + "\n";
  }
  return out;
}

std::string FormatKvtml(const WordList& list, const stress::StressTable& stress,
                        const std::string& title, ColumnOrder order, std::string& problem) {
  if (!LoadXml(problem)) return {};
  xmlBufferPtr buffer = lib->xmlBufferCreate();
  xmlTextWriterPtr writer = lib->xmlNewTextWriterMemory(buffer, 0);
  const auto text = [](const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); };
  const auto x = [](const char* s) { return reinterpret_cast<const xmlChar*>(s); };
  lib->xmlTextWriterSetIndent(writer, 1);
  lib->xmlTextWriterSetIndentString(writer, x(" "));
  lib->xmlTextWriterStartDocument(writer, "1.0", "UTF-8", nullptr);
  lib->xmlTextWriterWriteDTD(writer, x("kvtml"), x("kvtml2.dtd"), x("http://edu.kde.org/kvtml/kvtml2.dtd"),
                        nullptr);
  lib->xmlTextWriterStartElement(writer, x("kvtml"));
  lib->xmlTextWriterWriteAttribute(writer, x("version"), x("2.0"));
  lib->xmlTextWriterStartElement(writer, x("information"));
  lib->xmlTextWriterWriteElement(writer, x("generator"), x("zellist " ZELVORA_VERSION));
  lib->xmlTextWriterWriteElement(writer, x("title"), text(title));
  lib->xmlTextWriterEndElement(writer);
  const bool englishFirst = order == ColumnOrder::EnglishFirst;
  lib->xmlTextWriterStartElement(writer, x("identifiers"));
  for (int id = 0; id < 2; ++id) {
    const bool english = (id == 0) == englishFirst;
    lib->xmlTextWriterStartElement(writer, x("identifier"));
    lib->xmlTextWriterWriteAttribute(writer, x("id"), text(std::to_string(id)));
    lib->xmlTextWriterWriteElement(writer, x("name"), x(english ? "English" : "Russian"));
    lib->xmlTextWriterWriteElement(writer, x("locale"), x(english ? "en" : "ru"));
    lib->xmlTextWriterEndElement(writer);
  }
  lib->xmlTextWriterEndElement(writer);
  lib->xmlTextWriterStartElement(writer, x("entries"));
  for (int number = 1; number <= list.Count(); ++number) {
    const WordEntry& entry = list.Entry(number);
    const std::string english = EnglishAsText(entry.english);
    const std::string russian =
        stress::MarkedRussian(entry.russian, stress.Of(entry.english, entry.russian));
    lib->xmlTextWriterStartElement(writer, x("entry"));
    lib->xmlTextWriterWriteAttribute(writer, x("id"), text(std::to_string(number - 1)));
    for (int id = 0; id < 2; ++id) {
      lib->xmlTextWriterStartElement(writer, x("translation"));
      lib->xmlTextWriterWriteAttribute(writer, x("id"), text(std::to_string(id)));
      lib->xmlTextWriterWriteElement(writer, x("text"), text((id == 0) == englishFirst ? english : russian));
      lib->xmlTextWriterEndElement(writer);
    }
    lib->xmlTextWriterEndElement(writer);
  }
  lib->xmlTextWriterEndDocument(writer);
  lib->xmlFreeTextWriter(writer);
  std::string out(reinterpret_cast<const char*>(lib->xmlBufferContent(buffer)),
                  static_cast<size_t>(lib->xmlBufferLength(buffer)));
  lib->xmlBufferFree(buffer);
  return out;
}

}  // namespace zel::zellist
