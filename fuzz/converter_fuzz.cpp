// Fuzzes the converter with arbitrary version-1.1 files: the input becomes
// Russ1.dat in a fresh folder, the converter is driven through one
// conversion by scripted keys, and then either nothing was written (the
// error screen) or 1.rus reads back, field for field, as the old file's
// fields with small я mended, less the blanks that the list's reader drops
// around unquoted fields. Anything else aborts.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "converter/converter.h"
#include "host/files/files.h"
#include "host/headless/headless_presenter.h"
#include "screen/console.h"
#include "wordfile/field_reader.h"

namespace {

namespace fs = std::filesystem;

struct Failed {};

class Folder {
 public:
  Folder() {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "zelconv-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Every field of a file, as the list's reader reads it; nothing when the
// file cannot be read to its end.
bool ReadAllFields(const std::string& folder, const std::string& name,
                   std::vector<std::string>& fields) {
  zel::Files files(folder);
  files.SetFailureHandler([](int) { throw Failed{}; });
  try {
    const zel::FileId file = files.OpenForReading(name);
    while (zel::HasMoreFields(files, file)) fields.push_back(zel::ReadField(files, file));
  } catch (const Failed&) {
    return false;
  }
  return true;
}

// What the list's reader keeps of a field written without quotes.
std::string AsReadBack(std::string field) {
  const size_t start = field.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  field.erase(0, start);
  field.erase(field.find_last_not_of(' ') + 1);
  return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Folder folder;
  {
    std::ofstream out(folder.path() + "/Russ1.dat", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<std::string> oldFields;
  const bool oldReadable = ReadAllFields(folder.path(), "Russ1.dat", oldFields);

  zel::HeadlessPresenter presenter;
  presenter.Type("1");
  presenter.Press(zel::CharKey(zel::kEnter));
  presenter.Press(zel::CharKey(' '));
  presenter.Press(zel::CharKey(zel::kEnter));
  zel::Console console(presenter);
  zel::Files files(folder.path());
  try {
    zel::RunConverter(console, files);
  } catch (const zel::ScriptEnded&) {
    std::abort();  // the converter asked for more keys than one conversion takes
  }

  const bool written = fs::exists(folder.path() + "/1.rus");
  bool fits = oldReadable;
  for (const std::string& field : oldFields) {
    fits = fits && zel::FieldFitsWordList(zel::MendVersion11Field(field));
  }
  if (written != fits) std::abort();
  if (!written) return 0;

  std::vector<std::string> newFields;
  if (!ReadAllFields(folder.path(), "1.rus", newFields)) std::abort();
  std::vector<std::string> expected;
  for (const std::string& field : oldFields) {
    expected.push_back(AsReadBack(zel::MendVersion11Field(field)));
  }
  // No fields at all still make one line, which reads as one empty field.
  if (expected.empty()) expected.push_back("");
  if (newFields != expected) std::abort();
  return 0;
}
