// Reading the history: the merge hands over every file's records in time
// order; the book replays them into cards and daily tallies.
#include "trainer/memory/memory_book.h"

#include <memory>

#include "trainer/memory/history_merge.h"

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

std::string Plural(long long n, const char* one, const char* many) {
  return std::to_string(n) + (n == 1 ? one : many);
}

}  // namespace

std::string ListDaysKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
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
  for (const std::string& name : HistoryReadingOrder(storage.HistoryNames())) {
    std::unique_ptr<HistoryPieces> pieces;
    const HistoryRead read = storage.Open(name, pieces);
    book.files.push_back({name, read});
    if (read != HistoryRead::Read || !pieces) continue;
    sources.push_back(pieces.get());
    fileOf.push_back(book.files.size() - 1);
    open.push_back(std::move(pieces));
  }
  std::optional<UtcSeconds> latest;
  if (now) latest = *now + kClockAheadAllowance;
  HistoryMerge merge(sources, latest);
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
  }
  book.unrecordedSince = storage.UnrecordedNote();
  return book;
}

std::vector<std::string> HistoryNotices(const MemoryBook& book) {
  std::vector<std::string> notices;
  for (const HistoryFileState& file : book.files) {
    const std::string& name = file.name;
    const bool own = book.ownFile && *book.ownFile == name;
    if (file.read == HistoryRead::NotAFile) {
      if (name == kHistoryFolder) {
        notices.push_back(name + " is not a folder: answers cannot be recorded.");
      } else if (own) {
        notices.push_back(name + " is not a file: answers cannot be recorded.");
      } else {
        notices.push_back(name + " is not a file and is left out.");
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
    notices.push_back(Plural(book.futureRecords, " answer", " answers") +
                      " dated ahead count from " + FormatIsoDate(DayOf(*book.earliestFuture)) +
                      " on.");
  }
  if (book.unrecordedSince) {
    std::string when = FormatIsoTime(*book.unrecordedSince);
    when = when.substr(0, 10) + " " + when.substr(11, 5);
    notices.push_back("Answers since " + when + " UTC were not recorded.");
  }
  return notices;
}

}  // namespace zel
