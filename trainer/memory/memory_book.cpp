// Reading the history: the merge hands over every file's records in time
// order; the book replays them into cards and daily tallies.
#include "trainer/memory/memory_book.h"

#include <memory>

#include "trainer/memory/history/history_merge.h"
#include "trainer/memory/history/history_names.h"

namespace zel {
namespace {

// The records into the log, cards by number; the cards' states are
// replayed from the log once it is whole, since a rename can make two
// cards' answers one card's.
class Replay {
 public:
  explicit Replay(MemoryBook& book) : book_(book) {}

  // False when the pair's texts are not valid.
  bool Take(const RecordView& record) {
    if (record.recordKind == RecordKind::Renamed) {
      Rename(record);
      return true;
    }
    std::string_view key = record.cardKey;
    if (record.version < kRecordVersion) {
      if (std::optional<std::string> current = CurrentCardKey(record)) {
        rewritten_ = std::move(*current);
        key = rewritten_;
      }
    }
    auto it = book_.cards.find(key);
    if (it == book_.cards.end()) {
      // The pair's texts are checked once, when its card first appears: a
      // later line with the same bytes holds the same valid texts.
      if (!ValidWrittenText(record.english, record.version) ||
          !ValidWrittenText(record.russian, record.version)) {
        return false;
      }
      it = book_.cards.emplace(std::string(key), CardState{}).first;
      it->second.number = NewNumber();
    }
    const UtcDay day = DayOf(record.time);
    book_.log.push_back({it->second.number, day, record.right});
    // Answers come day by day: the tally of the last record's day is kept.
    if (!tally_ || day != tallyDay_) {
      tally_ = &book_.days[day];
      tallyDay_ = day;
    }
    ++tally_->answers;
    if (record.right) ++tally_->right;
    if (!listTally_ || day != listTallyDay_ || record.list != listTallyList_) {
      const std::optional<std::string> name = UnescapeText(record.list, record.version);
      listTally_ = &book_.listDays[ListDaysKey(name ? *name : record.list)][day];
      listTallyDay_ = day;
      listTallyList_ = record.list;
    }
    ++listTally_->answers;
    if (record.right) ++listTally_->right;
    return true;
  }

  // Every answer under the number of the card it ended in, then the states.
  void Finish() {
    for (LoggedAnswer& answer : book_.log) answer.card = Root(answer.card);
    for (auto& [key, card] : book_.cards) card.number = Root(card.number);
    book_.Reschedule(book_.model);
  }

 private:
  uint32_t NewNumber() {
    parent_.push_back(book_.cardNumbers);
    return book_.cardNumbers++;
  }

  uint32_t Root(uint32_t n) {
    while (parent_[n] != n) n = parent_[n] = parent_[parent_[n]];
    return n;
  }

  // The old pair's cards, in both directions, become the new pair's.
  void Rename(const RecordView& record) {
    ++book_.renames;
    for (const char* direction : {"\tru-en", "\ten-ru"}) {
      const std::string from =
          std::string(record.english) + '\t' + std::string(record.russian) + direction;
      const std::string to =
          std::string(record.newEnglish) + '\t' + std::string(record.newRussian) + direction;
      if (from == to) continue;
      const auto old = book_.cards.find(std::string_view(from));
      if (old == book_.cards.end()) continue;
      const uint32_t number = old->second.number;
      book_.cards.erase(old);
      const auto [it, added] = book_.cards.emplace(to, CardState{});
      if (added) {
        it->second.number = number;
      } else {
        parent_[Root(number)] = Root(it->second.number);
      }
    }
  }

  MemoryBook& book_;
  std::vector<uint32_t> parent_;  // of each card number: the card it was joined to
  std::string rewritten_;
  DayTally* tally_ = nullptr;
  UtcDay tallyDay_ = 0;
  DayTally* listTally_ = nullptr;
  UtcDay listTallyDay_ = 0;
  std::string listTallyList_;  // the written form of the list's name
};

// "2026-12-23 19:47": a time to the minute.
std::string MinuteText(UtcSeconds t) {
  const std::string iso = FormatIsoTime(t);
  return iso.substr(0, 10) + " " + iso.substr(11, 5);
}

// The device whose file (or conflict copy of it) `name` is, or nothing for
// the old single file and names that are not device files.
std::string_view DeviceOfFile(std::string_view name) {
  const std::string prefix = std::string(kHistoryFolder) + "/";
  if (!name.starts_with(prefix)) return {};
  const std::optional<HistoryFileName> parsed = ParseHistoryFileName(name.substr(prefix.size()));
  return parsed ? parsed->device : std::string_view();
}

// Whether `name` is a sync engine's conflict copy, which only a second
// writer of the file makes.
bool IsSyncConflictCopy(std::string_view name) {
  const std::string prefix = std::string(kHistoryFolder) + "/";
  if (!name.starts_with(prefix)) return false;
  const std::optional<HistoryFileName> parsed = ParseHistoryFileName(name.substr(prefix.size()));
  return parsed && parsed->copy == HistoryFileName::Copy::SyncEngine;
}

std::string Plural(long long n, const char* one, const char* many) {
  return std::to_string(n) + (n == 1 ? one : many);
}

}  // namespace

std::string ListDaysKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    // Only the ASCII letters change, 'A' (65) to 'a' (97); bytes of other alphabets stay as they
    // are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return key;
}

std::string CardKey(const WordEntry& pair, Direction d) {
  // As the history line writes them: see RecordView::cardKey.
  return EscapeText(pair.english) + '\t' + EscapeText(pair.russian) +
         (d == Direction::RussianToEnglish ? "\tru-en" : "\ten-ru");
}

const CardState* MemoryBook::Find(const WordEntry& pair, Direction d) const {
  auto it = cards.find(std::string_view(CardKey(pair, d)));
  return it == cards.end() ? nullptr : &it->second;
}

void MemoryBook::Take(const WordEntry& pair, Direction d, bool right, UtcSeconds time) {
  const UtcDay day = DayOf(time);
  const auto [it, added] = cards.emplace(CardKey(pair, d), CardState{});
  if (added) it->second.number = cardNumbers++;
  log.push_back({it->second.number, day, right});
  ReviewCard(it->second, right, day, model);
  DayTally& tally = days[day];
  ++tally.answers;
  if (right) ++tally.right;
  ++records;
}

void MemoryBook::Reschedule(const FsrsModel& scheduling) {
  model = scheduling;
  std::vector<CardState> states(cardNumbers);
  for (const LoggedAnswer& answer : log)
    ReviewCard(states[answer.card], answer.right, answer.day, model);
  for (auto& [key, card] : cards) {
    const uint32_t number = card.number;
    card = states[number];
    card.number = number;
  }
}

MemoryBook LoadMemoryBook(HistoryStorage& storage, std::optional<UtcSeconds> now) {
  MemoryBook book;
  book.ownFile = storage.OwnName();
  std::vector<std::unique_ptr<HistoryPieces>> open;
  std::vector<HistoryPieces*> sources;
  std::vector<size_t> fileOf;
  // Each device's file and its conflict copies are one file to the merge.
  std::vector<size_t> copyOf;
  std::map<std::string, size_t, std::less<>> devices;
  for (const std::string& name : HistoryReadingOrder(storage.HistoryNames())) {
    std::unique_ptr<HistoryPieces> pieces;
    const HistoryRead read = storage.Open(name, pieces);
    book.files.push_back({name, read});
    if (read != HistoryRead::Read || !pieces) continue;
    sources.push_back(pieces.get());
    fileOf.push_back(book.files.size() - 1);
    open.push_back(std::move(pieces));
    const std::string_view device = DeviceOfFile(name);
    const auto [it, added] =
        devices.try_emplace(std::string(device.empty() ? name : device), devices.size());
    copyOf.push_back(it->second);
  }
  std::optional<UtcSeconds> latest;
  if (now) latest = *now + kClockAheadAllowance;
  HistoryMerge merge(sources, latest, copyOf);
  Replay replay(book);
  size_t source = 0;
  while (const RecordView* record = merge.Next(source)) {
    if (!replay.Take(*record)) merge.RefuseLast();
  }
  replay.Finish();
  for (size_t i = 0; i < sources.size(); ++i) {
    const MergeCounts& counts = merge.Counts(i);
    HistoryFileState& file = book.files[fileOf[i]];
    if (open[i]->Failed()) file.read = HistoryRead::Unreadable;
    file.records = counts.records;
    file.damagedLines = counts.damagedLines;
    file.newerLines = counts.newerLines;
    book.records += counts.records;
    book.damagedLines += counts.damagedLines;
    book.newerLines += counts.newerLines;
    book.futureRecords += counts.futureRecords;
    if (counts.earliestFuture &&
        (!book.earliestFuture || *counts.earliestFuture < *book.earliestFuture)) {
      book.earliestFuture = counts.earliestFuture;
    }
    // A conflict copy of this device's own file with answers the file
    // lacks: another machine has written as this one.
    if (book.ownFile && !book.sharedIdentityCopy && counts.records > 0 &&
        IsSyncConflictCopy(file.name) && DeviceOfFile(file.name) == DeviceOfFile(*book.ownFile)) {
      book.sharedIdentityCopy = file.name;
    }
  }
  book.unrecordedSince = storage.UnrecordedNote();
  return book;
}

std::vector<std::string> HistoryNotices(const MemoryBook& book, UnrecordedNote unrecorded) {
  // What keeps answers from being recorded comes first.
  std::vector<std::string> recording;
  std::vector<std::string> notices;
  for (const HistoryFileState& file : book.files) {
    const std::string& name = file.name;
    const bool own = book.ownFile && *book.ownFile == name;
    if (file.read == HistoryRead::NotAFile) {
      if (name == kHistoryFolder) {
        recording.push_back(name + " is not a folder: answers cannot be recorded.");
      } else if (own) {
        recording.push_back(name + " is not a file: answers cannot be recorded.");
      } else {
        notices.push_back(name + " is not a file and is left out.");
      }
    } else if (file.read == HistoryRead::Linked) {
      if (own) {
        recording.push_back(name + " has a second name (a hard link): answers cannot be recorded.");
      } else {
        notices.push_back(name + " has a second name (a hard link) and is left out.");
      }
    } else if (file.read == HistoryRead::Unreadable) {
      notices.push_back("The history " + name + " cannot be read.");
    }
    if (file.damagedLines > 0) {
      notices.push_back(Plural(file.damagedLines, " damaged line", " damaged lines") + " of " +
                        name + (file.damagedLines == 1 ? " was skipped." : " were skipped."));
    }
    if (file.newerLines > 0) {
      notices.push_back(Plural(file.newerLines, " line", " lines") + " of " + name +
                        " from a newer Zelvora skipped.");
    }
  }
  if (book.futureRecords > 0 && book.earliestFuture) {
    // A record counts once the reader's clock is within the allowance of
    // its time: that moment, to the minute (never before it).
    const UtcSeconds counts = *book.earliestFuture - kClockAheadAllowance;
    const std::string from = MinuteText(counts + (60 - counts % 60) % 60) + " UTC";
    notices.push_back(book.futureRecords == 1
                          ? "1 answer dated ahead counts from " + from + " on."
                          : std::to_string(book.futureRecords) +
                                " answers dated ahead wait; the first counts from " + from + ".");
  }
  if (unrecorded == UnrecordedNote::Included) {
    if (std::optional<std::string> note = UnrecordedNotice(book)) recording.push_back(*note);
  }
  recording.insert(recording.end(), notices.begin(), notices.end());
  return recording;
}

std::optional<std::string> UnrecordedNotice(const MemoryBook& book) {
  if (!book.unrecordedSince) return std::nullopt;
  return "Answers since " + MinuteText(*book.unrecordedSince) + " UTC were not recorded.";
}

std::optional<std::string> IdentityNotice(const IdentityStatus& status,
                                          const std::optional<std::string>& ownFile) {
  const std::string file = ownFile ? *ownFile : std::string(kHistoryFolder);
  switch (status.state) {
    case IdentityStatus::State::Kept:
      return std::nullopt;
    case IdentityStatus::State::Repaired:
      return "This device's identity " + status.why + "; it is made anew and records as " + file +
             ".";
    case IdentityStatus::State::Unkept:
      return "This device's identity cannot be kept (" + status.why + "): it records as " + file +
             ", which another machine may share.";
  }
  return std::nullopt;
}

std::string SharedIdentityNotice(const std::string& copy, const std::optional<std::string>& renewed,
                                 const std::string& why) {
  const std::string found =
      "Two machines share this device's identity: " + copy + " holds answers of the other";
  if (renewed) return found + ". This one records as " + *renewed + " from now on.";
  return found + ", and this one cannot keep a new identity (" + why + ").";
}

}  // namespace zel
