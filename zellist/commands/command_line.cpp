// Parsing of zellist's arguments, GNU style: options before, between or
// after the operands, "--opt=value" or "--opt value", a unique beginning of
// a long option for the option, "--" ends the options, and a lone "-" is an
// operand (standard input or output).
#include "zellist/commands/command_line.h"

#include <optional>
#include <string_view>

#include "host/program/command_line.h"
#include "zellist/pairs/field_choice.h"

namespace zel::zellist {
namespace {

enum class Scope {
  ImportOnly,
  ImportAndFields,
  ImportAndExport,
  ImportAndMerge,
  MergeOnly,
  ExportOnly,
  ExportAndSpeak,
  StressOnly,
};

struct OptionUse {
  std::string name;  // as the user wrote it, without "=value"
  Scope scope;
};

// Every long option, so that a unique beginning of one stands for it.
constexpr std::string_view kLongOptions[] = {
    "force",       "russian-first",  "latin-lookalikes",
    "no-limit",    "split",          "skip-refused",
    "first-line",  "strict",         "comma-alternatives",
    "header",      "no-header",      "fields",
    "separator",   "help",           "version",
    "remove-copy", "audio",          "apostrophe-stress",
    "plus-stress", "capital-stress", "no-stress",
    "wav",         "write",          "choices",
    "dictionary",
};

std::optional<CommandKind> CommandNamed(std::string_view word) {
  if (word == "export") return CommandKind::Export;
  if (word == "import") return CommandKind::Import;
  if (word == "show") return CommandKind::Show;
  if (word == "fields") return CommandKind::Fields;
  if (word == "merge") return CommandKind::Merge;
  if (word == "speak") return CommandKind::Speak;
  if (word == "stress") return CommandKind::Stress;
  if (word == "take") return CommandKind::Take;
  return std::nullopt;
}

std::string CommandWord(CommandKind kind) {
  switch (kind) {
    case CommandKind::Export:
      return "export";
    case CommandKind::Import:
      return "import";
    case CommandKind::Fields:
      return "fields";
    case CommandKind::Merge:
      return "merge";
    case CommandKind::Speak:
      return "speak";
    case CommandKind::Stress:
      return "stress";
    case CommandKind::Take:
      return "take";
    default:
      return "show";
  }
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine parsed;
  CommandLine& command = parsed.command;
  std::vector<std::string> operands;
  std::vector<OptionUse> uses;
  auto fail = [&](std::string message) {
    parsed.usageError = std::move(message);
    return parsed;
  };

  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> value;
    if (arg.starts_with("--")) {
      const size_t equals = arg.find('=');
      if (equals != std::string::npos) value = arg.substr(equals + 1);
      std::string reason;
      const std::optional<std::string_view> resolved =
          ResolveLongOption(kLongOptions, std::string_view(arg).substr(2, equals - 2), arg, reason);
      if (!resolved) return fail(reason);
      name = "--" + std::string(*resolved);
    } else if (arg.size() > 2) {
      return fail("unknown option '" + arg + "'");
    } else if (arg != "-h" && arg != "-f") {
      return fail("invalid option -- '" + arg.substr(1) + "'");
    }
    if (name == "-h" || name == "--help") {
      command.kind = CommandKind::Help;
      return parsed;
    }
    if (name == "--version") {
      command.kind = CommandKind::Version;
      return parsed;
    }
    const bool takesValue = name == "--separator" || name == "--fields" || name == "--choices" ||
                            name == "--dictionary";
    if (value && !takesValue) return fail("option '" + name + "' takes no value");
    if (takesValue && !value) {
      if (i + 1 >= args.size()) {
        if (name == "--choices" || name == "--dictionary") {
          return fail("option '" + name + "' needs a file");
        }
        return fail(name == "--separator"
                        ? "option '--separator' needs a value: tab, comma or semicolon"
                        : "option '--fields' needs a value: the English and the "
                          "Russian field (--fields Front,Back or --fields 2,1)");
      }
      value = args[++i];
    }
    if ((name == "--choices" || name == "--dictionary") && value->empty()) {
      return fail("option '" + name + "' needs a file");
    }
    if (name == "--write") {
      command.write = true;
      uses.push_back({name, Scope::StressOnly});
    } else if (name == "--choices") {
      command.choices = *value;
      uses.push_back({name, Scope::StressOnly});
    } else if (name == "--dictionary") {
      command.dictionary = *value;
      uses.push_back({name, Scope::StressOnly});
    } else if (name == "--audio") {
      command.audio = true;
      uses.push_back({name, Scope::ExportOnly});
    } else if (name == "--wav") {
      command.wav = true;
      uses.push_back({name, Scope::ExportAndSpeak});
    } else if (name == "-f" || name == "--force") {
      command.force = true;
      uses.push_back({name, Scope::ImportAndExport});
    } else if (name == "--russian-first") {
      command.import.order = ColumnOrder::RussianFirst;
      uses.push_back({name, Scope::ImportAndExport});
    } else if (name == "--latin-lookalikes") {
      command.import.latin = LatinLetters::AsLookAlikes;
      uses.push_back({name, Scope::ImportOnly});
    } else if (name == "--no-limit") {
      command.import.noLimit = true;
      uses.push_back({name, Scope::ImportAndMerge});
    } else if (name == "--remove-copy") {
      command.removeCopy = true;
      uses.push_back({name, Scope::MergeOnly});
    } else if (name == "--apostrophe-stress") {
      command.import.stressNotations.apostrophe = true;
      uses.push_back({name, Scope::ImportOnly});
    } else if (name == "--plus-stress") {
      command.import.stressNotations.plus = true;
      uses.push_back({name, Scope::ImportOnly});
    } else if (name == "--capital-stress") {
      command.import.stressNotations.capital = true;
      uses.push_back({name, Scope::ImportOnly});
    } else if (name == "--no-stress") {
      command.import.keepStress = false;
      uses.push_back({name, Scope::ImportOnly});
    } else if (name == "--split") {
      command.split = true;
      command.import.noLimit = true;  // every pair goes to one of the lists
      uses.push_back({name, Scope::ImportOnly});
    } else if (name == "--skip-refused") {
      command.import.skipRefused = true;
      uses.push_back({name, Scope::ImportOnly});
    } else if (name == "--first-line") {
      command.import.firstLine = true;
      uses.push_back({name, Scope::ImportAndFields});
    } else if (name == "--strict") {
      command.import.strict = true;
      uses.push_back({name, Scope::ImportOnly});
    } else if (name == "--comma-alternatives") {
      command.import.commaAlternatives = true;
      uses.push_back({name, Scope::ImportOnly});
    } else if (name == "--header" || name == "--no-header") {
      command.import.header = name == "--header" ? HeaderRow::Present : HeaderRow::Absent;
      uses.push_back({name, Scope::ImportAndFields});
    } else if (name == "--fields") {
      std::string error;
      const std::optional<FieldsOption> fields = ParseFieldsOption(*value, error);
      if (!fields) return fail(error);
      command.import.fields = *fields;
      uses.push_back({name, Scope::ImportAndFields});
    } else if (name == "--separator") {
      command.import.separator = SeparatorNamed(*value);
      if (command.import.separator == Separator::Auto) {
        return fail("option '--separator' takes tab, comma or semicolon, not '" + *value + "'");
      }
      uses.push_back({name, Scope::ImportAndFields});
    } else {
      return fail("unrecognized option '" + arg + "'");
    }
  }

  if (operands.empty())
    return fail("no command given (export, import, show, fields, merge, speak, stress or take)");
  const std::optional<CommandKind> kind = CommandNamed(operands.front());
  if (!kind) {
    return fail("unknown command '" + operands.front() +
                "' (export, import, show, fields, merge, speak, stress or take)");
  }
  command.kind = *kind;
  command.operands.assign(operands.begin() + 1, operands.end());
  const std::string word = CommandWord(command.kind);

  for (const OptionUse& use : uses) {
    const bool allowed =
        (command.kind == CommandKind::Import && use.scope != Scope::MergeOnly &&
         use.scope != Scope::ExportOnly && use.scope != Scope::ExportAndSpeak &&
         use.scope != Scope::StressOnly) ||
        (command.kind == CommandKind::Merge &&
         (use.scope == Scope::MergeOnly || use.scope == Scope::ImportAndMerge)) ||
        (command.kind == CommandKind::Export &&
         (use.scope == Scope::ImportAndExport || use.scope == Scope::ExportOnly ||
          use.scope == Scope::ExportAndSpeak)) ||
        (command.kind == CommandKind::Speak && use.scope == Scope::ExportAndSpeak) ||
        (command.kind == CommandKind::Fields && use.scope == Scope::ImportAndFields) ||
        (command.kind == CommandKind::Stress && use.scope == Scope::StressOnly);
    if (!allowed) return fail("option '" + use.name + "' does not go with " + word);
  }
  if (command.kind == CommandKind::Export && command.wav && !command.audio)
    return fail("option '--wav' goes with --audio (or with speak)");
  const size_t count = command.operands.size();
  switch (command.kind) {
    case CommandKind::Export:
      if (count < 1 || count > 2) return fail("export takes a list and at most one output file");
      break;
    case CommandKind::Import:
      if (count != 2) return fail("import takes an input file and a list");
      break;
    case CommandKind::Fields:
      if (count != 1) return fail("fields takes one input file");
      break;
    case CommandKind::Merge:
      if (count != 2) return fail("merge takes a list and its copy");
      break;
    case CommandKind::Speak:
      if (count != 2) return fail("speak takes a list and a folder");
      break;
    case CommandKind::Stress:
      if (count != 1) return fail("stress takes one list");
      break;
    case CommandKind::Take:
      if (count < 1 || count > 2) return fail("take takes a zip file and at most one folder");
      break;
    default:
      if (count != 1) return fail("show takes one list");
      break;
  }
  return parsed;
}

std::string HelpText() {
  return R"(Usage: zellist export [-f] [--russian-first] [--audio [--wav]] LIST.rus [OUT]
       zellist import [OPTIONS] IN LIST.rus
       zellist fields [OPTIONS] IN
       zellist show LIST.rus
       zellist merge [--remove-copy] LIST.rus COPY.rus|COPY.str
       zellist speak [--wav] LIST.rus DIR
       zellist stress [--write] [--choices FILE] [--dictionary FILE] LIST.rus
       zellist take ZIP [DIR]
Copy Zelvora word lists to and from UTF-8 text, flash-card decks and
vocabulary files, without loss.

Commands:
  export LIST.rus [OUT]  write the list as text, one pair a line: English, a
                         tab, Russian (to standard output without OUT or with
                         -); as KVTML (KWordQuiz, Parley) when OUT ends in
                         .kvtml; as an Anki package when OUT ends in .apkg
  import IN LIST.rus     make the list from the pairs in IN (standard input
                         when IN is -): text, an Anki package or a KVTML file
  fields IN              show the fields (columns) of IN with an example each,
                         and which of them import takes
  show LIST.rus          show the list as numbered lines
  merge LIST.rus COPY.rus
                         make LIST one list of both: its pairs in its order,
                         then each pair of COPY it does not hold (a sync
                         engine's conflict copy, for example), each reported;
                         with COPY.str, join LIST's marks file and COPY
  speak LIST.rus DIR     write the Russian of each pair as a sound file in DIR
                         (made when missing): 001.mp3 for the first pair, ...,
                         spoken by espeak-ng with the list's stress marks
  stress LIST.rus        suggest stress marks for the words that have none:
                         from the stress dictionary (mueller7accent-dict),
                         else from espeak-ng; words the dictionary marks two
                         ways (за́мок, замо́к) are left for you to choose
  take ZIP [DIR]         take the web page's zip of lists and histories into
                         DIR (the current folder without DIR), replacing
                         nothing: a list DIR lacks is added, one that differs
                         goes beside it as NAME.page-conflict-TIME.rus for
                         merge, and each device's history is merged by content

Import reads, by what IN holds:
  Anki packages (.apkg, .colpkg), old and new: each note's English and
  Russian field, by default the first field holding Cyrillic letters as the
  Russian one and the first other one as English; HTML becomes text, and
  sounds and cloze marks are removed.
  KVTML files: the columns whose language is English and Russian.
  UTF-8 text, one pair a line, English first, in any of these forms:
    tab-separated        hello<TAB>привет
    comma-separated      hello,привет          "good day","добрый день"
    semicolon-separated  hello;привет          "to go; to walk";идти
  The form is that of the first line (a tab, else a comma, else a
  semicolon), unless --separator names it. A field may stand in double
  quotes, with "" for a double quote inside. A byte-order mark, blank lines
  and Anki's header lines (#separator:tab, #html:true, ...) are skipped; a
  header row that names the columns is recognised and skipped; columns past
  the two taken (tags, notes) are ignored.
English is written in the characters of the PC character set (code page
437: ASCII, é, ü, ñ, £, ...). Russian is written in Cyrillic letters; « »,
blanks, digits and ! " $ % ' ( ) + - . / : ; = ? _ stay as they are.
Stress marks (U+0301 after the vowel) are kept beside the list, in LIST.str
(see zelvora-stress(5)), and written back by export; ё is always stressed.
Decks that mark the stress otherwise are read with --apostrophe-stress,
--plus-stress or --capital-stress; with --no-stress marks are removed.
Dashes, ellipses, №, typographic quotes and non-breaking spaces become the
nearest characters the trainer has; every change is counted in the report. An expression that holds a comma is
written so that the list reads it back (unless it also holds a double quote).
Blanks at the ends of an expression are dropped and counted, except in a
field in double quotes and in KVTML, which keep them. Empty, repeated and
too long pairs (more than 32 characters) are skipped and counted, and so
are the pairs past the 200 of a list. Each line or note that cannot become
a pair is reported with its number, its text and the reason, and then
nothing is written (or, with --skip-refused, it is skipped and named). An
input that gives no pair at all writes nothing.

Options:
      --audio          with export to .apkg: a sound file for each pair, spoken
                       by espeak-ng with the list's stress marks (MP3)
      --wav            the sounds of speak and --audio as WAV, not MP3 (MP3
                       needs libmp3lame0; without it they are WAV anyway)
  -f, --force          replace an existing list (import), or write over a
                       .rus file (export)
      --russian-first  the Russian column comes first (import and export)
      --fields=EN,RU   the English and the Russian field, by name or number
                       from 1 (--fields Front,Back, --fields 2,1)
      --header         the first row of the text names its columns
      --no-header      the first row of the text is a pair
      --comma-alternatives
                       make a comma in an expression the trainer's ";"
                       between answers ("to go, to walk" -> "to go; to walk")
      --strict         refuse the typography import would change
      --latin-lookalikes
                       take the Latin letters A B C E H K M O P T X a b c e o
                       p x y in the Russian column as the Russian letters they
                       look like (b is Ь, y is у); without it they are refused
      --apostrophe-stress
                       an apostrophe after a vowel marks the stress (за'мок),
                       where every apostrophe of the expression does
      --plus-stress    a plus before a vowel marks the stress (з+амок), where
                       every plus of the expression does
      --capital-stress one capital vowel inside an otherwise small-letter
                       word marks the stress (замОк)
      --no-stress      remove stress marks instead of keeping them
      --separator=SEP  the separator of the input: tab, comma or semicolon
      --no-limit       take more than 200 pairs (the trainer holds at most 200
                       entries of a list; import and merge)
      --remove-copy    merge: remove COPY once LIST holds all of its pairs
                       and marks (only the version that was read)
      --split          write the pairs to lists of at most 200 each, in order:
                       LIST1.rus, LIST2.rus, ... (none is written if one of
                       them exists, unless --force)
      --skip-refused   skip each line or note that cannot become a pair,
                       naming it in the report, and import the rest
      --first-line     take a field only up to its first line break (<br>,
                       <div>, a line end): "красный<br><i>noun</i>" gives
                       красный; without it the later lines are kept as text
      --write          stress: write the marks suggested and chosen into
                       LIST.str (without it, nothing is written)
      --choices=FILE   stress: take the choices made in FILE, and (with
                       --write) write the words still to choose into it
      --dictionary=FILE
                       stress: the stress dictionary (default
                       /usr/share/dictd/mueller7accent.dict.dz)
  -h, --help           show this help and exit
      --version        show the version and exit

Exit status: 0 when done, 1 when a line is refused or a file fails, 2 for a
usage error.
)";
}

std::string VersionText() { return zel::VersionText("zellist"); }

}  // namespace zel::zellist
