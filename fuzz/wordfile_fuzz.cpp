// Fuzzes the word-list readers with arbitrary file contents: the field
// reader, the entry reader and LoadWordList must end on every input, agree
// with each other, and every list they load that the trainer could have
// written must read back as itself once written again.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "host/files/files.h"
#include "host/headless/headless_presenter.h"
#include "screen/console.h"
#include "trainer/shell/trainer.h"
#include "trainer/wordlists/load_word_list.h"
#include "wordfile/entry_writer.h"
#include "wordfile/field_reader.h"

namespace zel {
namespace {

// One folder for the whole run, in memory where the host has it, since
// every write of the entry writer is forced to the disk.
const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/zelfuzz-XXXXXX"
                                                        : "/tmp/zelfuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) abort();
    return pattern;
  }();
  return folder;
}

void WriteFile(const std::string& name, std::string_view bytes) {
  FILE* f = std::fopen((Folder() + "/" + name).c_str(), "wb");
  if (!f) abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void Check(bool condition) {
  if (!condition) abort();
}

// Reads every entry with ReadEntry; false when the list is damaged.
bool ReadEntries(Files& files, const std::string& name, WordList& list) {
  const FileId file = files.OpenForReading(name);
  while (HasMoreFields(files, file)) {
    WordEntry entry;
    if (ReadEntry(files, file, entry) == EntryRead::EndsInsideEntry) {
      files.CloseAll();
      return false;
    }
    list.entries.push_back(entry);
  }
  files.CloseAll();
  return true;
}

void ReadFields(Files& files) {
  const FileId file = files.OpenForReading("list.rus");
  try {
    while (HasMoreFields(files, file)) {
      const std::string field = ReadField(files, file);
      Check(field.find('\0') == std::string::npos);
    }
  } catch (const FileFailure& failure) {
    Check(failure.code == kReadPastEnd);
  }
  files.CloseAll();
}

}  // namespace
}  // namespace zel

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  WriteFile("list.rus", std::string_view(reinterpret_cast<const char*>(data), size));
  static Files files(Folder());
  files.SetFailureHandler([](int code) { throw FileFailure{code}; });
  ReadFields(files);

  WordList read;
  const bool sound = ReadEntries(files, "list.rus", read);

  static HeadlessPresenter presenter;
  static Console console(presenter);
  static Files trainerFiles(Folder());
  static Trainer trainer(console, trainerFiles);
  if (presenter.KeysLeft() == 0) presenter.Press(CharKey(kEsc));  // for the damaged-list message
  try {
    const WordList loaded = LoadWordList(trainer, "list");
    Check(sound && loaded.entries == read.entries);
  } catch (const Transfer& transfer) {
    Check(!sound && transfer.to == EntryPoint::FileManagementMenu);
  }

  // Every list the reader accepts is written back to the same entries.
  if (sound) {
    const FileId out = files.OpenForWriting("again.rus");
    WriteEntries(files, out, read.entries);
    files.CloseAll();
    WordList again;
    Check(ReadEntries(files, "again.rus", again) && again.entries == read.entries);
  }
  return 0;
}
