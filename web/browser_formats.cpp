// zellist's readers of other programs' formats in the web page. They load
// libzip, libzstd, SQLite and libxml2 at run time, which a page cannot, so
// here an Anki package or a KVTML file is refused with that reason, as
// zellist refuses it where the libraries are not installed; text imports
// need none of them. Writing Anki packages, speaking and taking in the
// page's own zip (which the page reads itself) are refused alike.
#include <unistd.h>

#include "zellist/commands/command_files.h"
#include "zellist/commands/commands.h"
#include "zellist/commands/spoken_exports.h"
#include "zellist/commands/stress_sources.h"
#include "zellist/formats/anki_package.h"
#include "zellist/formats/kvtml.h"

namespace zel::zellist {
namespace {

const char* const kNoAnki =
    "reading Anki packages needs libzip, libzstd and SQLite, "
    "which a web page cannot load";
const char* const kNoKvtml =
    "reading and writing KVTML needs libxml2, which a web page cannot load";

}  // namespace

std::unique_ptr<AnkiPackage> AnkiPackage::Open(int packageFd, std::string& error) {
  close(packageFd);
  error = kNoAnki;
  return nullptr;
}

std::unique_ptr<AnkiPackage> AnkiPackage::OpenDatabase(sqlite3*, uint64_t, std::string& error) {
  error = kNoAnki;
  return nullptr;
}

AnkiPackage::~AnkiPackage() = default;

std::string AnkiPackage::ForEachNote(const NoteVisit&) { return kNoAnki; }

std::string ImportAnkiPackage(AnkiPackage&, const ImportOptions&, PairBuilder&) { return kNoAnki; }

std::string DescribeAnkiFields(const AnkiPackage&, const ImportOptions&) { return kNoAnki; }

std::string ImportKvtml(const KvtmlFill&, const ImportOptions&, PairBuilder&) { return kNoKvtml; }

std::string DescribeKvtmlFields(const KvtmlFill&, const ImportOptions&, std::string& problem) {
  problem = kNoKvtml;
  return {};
}

std::string FormatKvtml(const WordList&, const stress::StressTable&, const std::string&,
                        ColumnOrder, std::string& problem) {
  problem = kNoKvtml;
  return {};
}

// zellist stress reads the stress dictionary from the host's own file
// (Debian's mueller7accent-dict), which the page does not have; the
// engine's stress alone would mark too many words wrong to offer.
StressMakers HostStressMakers() {
  return {[](const std::string&, std::string&, std::string& error) {
            error =
                "the web page has no stress dictionary (mark the list with zellist stress "
                "where mueller7accent-dict is installed, then upload its export)";
            return false;
          },
          {}};
}

// The page has neither the native engine nor an encoder; the writers below
// refuse before either would be asked for.
SoundMakers HostSoundMakers() { return {}; }

void WriteAnkiPackage(const std::string&, const std::string&, const std::string& outPath, bool,
                      SoundFormat, std::ostream& err, const SoundMakers&) {
  StopWith(err,
           "cannot write " + outPath +
               ": writing Anki packages needs libzip and SQLite, which a web page cannot load");
}

void Take(const CommandLine&, std::ostream&, std::ostream& err) {
  StopWith(err, "cannot take a zip: the page takes in its uploads itself");
}

void WriteSoundFiles(const WordList&, const stress::StressTable&, const std::string&, SoundFormat,
                     std::ostream& err, const SoundMakers&) {
  StopWith(err, "cannot speak: a web page has no speech engine of its own");
}

}  // namespace zel::zellist
