// The lists are read with the word-list reader but without the trainer's
// failure screens: a review goes on without a list it cannot read.
#include "trainer/review/memory_context.h"

#include "screen/program_end.h"
#include "trainer/cyrillic/blank_template.h"
#include "trainer/review/list_copies.h"
#include "trainer/shell/error_handlers.h"
#include "wordfile/field_reader.h"
#include "wordfile/list_name.h"

namespace zel {
namespace {

// Thrown by the failure handler that LoadMemoryLists installs, so that a failing file call unwinds
// to a catch there instead of going to HandleFailure.
struct ListUnreadable {
  int code;
};

// The letters' glyph template shares the lists' extension but is none.
bool IsGlyphTemplate(std::string_view name) {
  // The whole name is folded, suffix included, so the constant it is compared with has to be in
  // lower case too.
  std::string lower(name);
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  return lower == kTemplateFileName;
}

enum class ListRead { Whole, Damaged, ConflictMarks };

// Reads one list. A huge file in the folder takes long to read through: an
// ending signal still ends the program at once.
ListRead ReadList(Console& console, Files& files, const std::string& name, WordList& list) {
  const FileId file = files.OpenForReading(name + std::string(kListExtension));
  FieldReading reading;
  reading.poll = [&console] { console.EndIfAsked(); };
  ListRead read = ListRead::Whole;
  while (HasMoreFields(files, file) && read == ListRead::Whole) {
    console.EndIfAsked();
    WordEntry entry;
    if (ReadEntry(files, file, entry, &reading) == EntryRead::EndsInsideEntry) {
      read = ListRead::Damaged;
    } else {
      list.entries.push_back(std::move(entry));
    }
  }
  files.Close(file);
  return reading.conflictMarks.Found() ? ListRead::ConflictMarks : read;
}

// The history storage with the ending signals looked at before every piece
// of a read, so that a huge history does not hold the program.
class WatchedPieces final : public HistoryPieces {
 public:
  WatchedPieces(Console& console, std::unique_ptr<HistoryPieces> pieces)
      : console_(console), pieces_(std::move(pieces)) {}
  std::string_view Next() override {
    console_.EndIfAsked();
    return pieces_->Next();
  }
  bool Failed() const override { return pieces_->Failed(); }

 private:
  Console& console_;
  std::unique_ptr<HistoryPieces> pieces_;
};

class WatchedReading final : public HistoryStorage {
 public:
  WatchedReading(Console& console, HistoryStorage& storage)
      : console_(console), storage_(storage) {}
  std::vector<std::string> HistoryNames() override { return storage_.HistoryNames(); }
  HistoryRead Open(const std::string& name, std::unique_ptr<HistoryPieces>& pieces) override {
    std::unique_ptr<HistoryPieces> opened;
    const HistoryRead read = storage_.Open(name, opened);
    if (opened) pieces = std::make_unique<WatchedPieces>(console_, std::move(opened));
    return read;
  }
  std::optional<std::string> OwnName() override { return storage_.OwnName(); }
  bool Append(std::string_view line, std::string_view header) override {
    return storage_.Append(line, header);
  }
  IdentityStatus CheckIdentity() override { return storage_.CheckIdentity(); }
  std::optional<std::string> RenewIdentity(std::string& why) override {
    return storage_.RenewIdentity(why);
  }
  void NoteUnrecorded(UtcSeconds since) override { storage_.NoteUnrecorded(since); }
  std::optional<UtcSeconds> UnrecordedNote() override { return storage_.UnrecordedNote(); }
  void ClearUnrecordedNote() override { storage_.ClearUnrecordedNote(); }

 private:
  Console& console_;
  HistoryStorage& storage_;
};

}  // namespace

// Every pair the trainer can judge comes from a list, whose reader keeps an
// expression's first kMaxFieldLength bytes: its answers' lines are all read
// back.
static_assert(kMostRecordTextBytes >= kMaxFieldLength);

void RecordAnswers(Trainer& t, HistoryRecorder& recorder) {
  t.answerJudged = [&recorder](const JudgedAnswer& a) {
    recorder.Record({0, std::string(a.list), std::string(a.english), std::string(a.russian),
                     a.direction, a.kind, a.style, a.right});
  };
  t.pairsChanged = [&recorder](std::string_view list, const PairChanges& changes) {
    recorder.RecordRenames(list, changes);
  };
}

std::vector<NamedList> LoadMemoryLists(Trainer& t, const std::vector<std::string>& names,
                                       std::vector<std::string>& notices) {
  t.files.SetFailureHandler([](int code) { throw ListUnreadable{code}; });
  std::vector<std::string> wanted;
  for (const std::string& name : names) {
    const std::string bare(WithoutListExtension(name));
    if (!t.files.Exists(bare + std::string(kListExtension))) {
      t.files.SetFailureHandler([&t](int code) { HandleFailure(t, code); });
      throw ProgramEnd{
          1, "there is no list " + bare + std::string(kListExtension) + " in this folder"};
    }
    wanted.push_back(bare);
  }
  if (names.empty()) {
    try {
      for (const DirectoryEntry& entry : t.files.List(kListExtension).entries) {
        if (!entry.isDirectory && !IsGlyphTemplate(entry.name)) {
          wanted.emplace_back(WithoutListExtension(entry.name));
        }
      }
    } catch (const ListUnreadable&) {
      // No list in the folder: nothing to review.
    }
  }
  std::vector<NamedList> lists;
  for (const std::string& name : wanted) {
    NamedList named{name, {}};
    ListRead read = ListRead::Damaged;
    NotAFile refused = NotAFile::None;
    try {
      read = ReadList(t.console, t.files, name, named.list);
    } catch (const ListUnreadable&) {
      refused = t.files.Refused().kind;
      t.files.CloseAll();
    }
    if (read == ListRead::Whole) {
      lists.push_back(std::move(named));
    } else if (read == ListRead::ConflictMarks) {
      notices.push_back("The list " + name +
                        " is left out: it holds version-control conflict marks.");
    } else if (refused != NotAFile::None) {
      notices.push_back("The list " + name + " is left out: it is " + WhatItIs(refused) + ".");
    } else {
      notices.push_back("The list " + name + " could not be read and is left out.");
    }
  }
  t.files.SetFailureHandler([&t](int code) { HandleFailure(t, code); });
  CountCopiesUnderTheirLists(t.files, lists, notices);
  return lists;
}

MemoryBook LoadShownBook(Console& console, MemoryContext& memory,
                         std::vector<std::string>& notices) {
  HistoryStorage& storage = memory.storage;
  // What decides where the next answers go comes first: an identity that
  // cannot be kept (or was damaged, and is made anew now) while answers are
  // recorded, and one that another machine shares.
  std::vector<std::string> first;
  if (memory.recorder) {
    if (std::optional<std::string> identity =
            IdentityNotice(storage.CheckIdentity(), storage.OwnName())) {
      first.push_back(*identity);
    }
  }
  WatchedReading watched(console, storage);
  MemoryBook book = LoadMemoryBook(watched, memory.clock.Now());
  if (book.sharedIdentityCopy) {
    // Both machines find the copy, and each makes itself a new identity.
    std::string why;
    const std::optional<std::string> renewed = storage.RenewIdentity(why);
    first.push_back(SharedIdentityNotice(*book.sharedIdentityCopy, renewed, why));
  }
  memory.unrecordedNotice.reset();
  if (std::optional<std::string> note = UnrecordedNotice(book)) {
    memory.unrecordedNotice = first.size();
    first.push_back(*note);
  }
  notices.insert(notices.begin(), first.begin(), first.end());
  for (const std::string& notice : HistoryNotices(book, UnrecordedNote::Apart)) {
    notices.push_back(notice);
  }
  return book;
}

void NoticesShown(MemoryContext& memory, size_t shown) {
  if (memory.unrecordedNotice && *memory.unrecordedNotice < shown) {
    memory.storage.ClearUnrecordedNote();
    memory.unrecordedNotice.reset();
  }
}

}  // namespace zel
