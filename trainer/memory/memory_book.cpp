// Reading the history: lines are cut from the pieces the storage hands over
// without copying where a line lies within one piece; a line longer than any
// the program writes is dropped as it streams past, so a hostile file costs
// no more memory than a good one.
#include "trainer/memory/memory_book.h"

#include <cstring>

namespace zel {
namespace {

class Reader {
 public:
  explicit Reader(MemoryBook& book) : book_(book) {}

  void Piece(std::string_view piece) {
    while (!piece.empty()) {
      const void* found = std::memchr(piece.data(), '\n', piece.size());
      if (!found) {
        Keep(piece);
        return;
      }
      const size_t end = static_cast<size_t>(static_cast<const char*>(found) - piece.data());
      if (pending_.empty() && !overlong_) {
        Line(piece.substr(0, end));
      } else {
        Keep(piece.substr(0, end));
        if (!overlong_) Line(pending_);
        Finish();
      }
      piece.remove_prefix(end + 1);
    }
  }

  // The last line of the file, when it has no line feed: a whole record
  // that only lost its line end counts, a torn one is damaged.
  void End() {
    if (!pending_.empty() || overlong_) {
      if (!overlong_) Line(pending_);
      Finish();
    }
  }

 private:
  void Keep(std::string_view part) {
    if (overlong_) return;
    if (pending_.size() + part.size() > kMaxRecordLineBytes) {
      overlong_ = true;
      pending_.clear();
      return;
    }
    pending_.append(part);
  }

  void Finish() {
    if (overlong_) ++book_.damagedLines;
    overlong_ = false;
    pending_.clear();
  }

  void Line(std::string_view line) {
    // However a line reached the reader (inside a piece or across several),
    // one longer than any the program writes is damaged, a comment too.
    if (line.size() > kMaxRecordLineBytes) {
      ++book_.damagedLines;
      return;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') return;
    const std::optional<RecordView> record = ParseRecordLine(line, TextCheck::ListOnly);
    if (!record) {
      ++book_.damagedLines;
      return;
    }
    auto it = book_.cards.find(record->cardKey);
    if (it == book_.cards.end()) {
      // The pair's texts are checked once, when its card first appears: a
      // later line with the same bytes holds the same valid texts.
      if (!ValidWrittenText(record->english) || !ValidWrittenText(record->russian)) {
        ++book_.damagedLines;
        return;
      }
      it = book_.cards.emplace(std::string(record->cardKey), CardState{}).first;
    }
    ++book_.records;
    const UtcDay day = DayOf(record->time);
    ReviewCard(it->second, record->right, day);
    // Answers come day by day: the tally of the last line's day is kept.
    if (!tally_ || day != tallyDay_) {
      tally_ = &book_.days[day];
      tallyDay_ = day;
    }
    ++tally_->answers;
    if (record->right) ++tally_->right;
    if (!listTally_ || day != listTallyDay_ || record->list != listTallyList_) {
      const std::optional<std::string> name = UnescapeText(record->list);
      listTally_ = &book_.listDays[ListDaysKey(name ? *name : record->list)][day];
      listTallyDay_ = day;
      listTallyList_ = record->list;
    }
    ++listTally_->answers;
    if (record->right) ++listTally_->right;
  }

  MemoryBook& book_;
  std::string pending_;
  bool overlong_ = false;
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
  ReviewCard(cards[CardKey(pair, d)], right, day);
  DayTally& tally = days[day];
  ++tally.answers;
  if (right) ++tally.right;
  ++records;
}

MemoryBook LoadMemoryBook(HistoryStorage& storage) {
  MemoryBook book;
  Reader reader(book);
  book.read = storage.Read([&](std::string_view piece) { reader.Piece(piece); });
  reader.End();
  book.unrecordedSince = storage.UnrecordedNote();
  return book;
}

std::vector<std::string> HistoryNotices(const MemoryBook& book) {
  std::vector<std::string> notices;
  const std::string name(kHistoryFileName);
  if (book.read == HistoryRead::NotAFile) {
    notices.push_back(name + " is not a file: answers cannot be recorded.");
  } else if (book.read == HistoryRead::Unreadable) {
    notices.push_back("The history " + name + " cannot be read.");
  }
  if (book.damagedLines > 0) {
    notices.push_back(Plural(book.damagedLines, " damaged line", " damaged lines") + " of " + name +
                      (book.damagedLines == 1 ? " was skipped." : " were skipped."));
  }
  if (book.unrecordedSince) {
    std::string when = FormatIsoTime(*book.unrecordedSince);
    when = when.substr(0, 10) + " " + when.substr(11, 5);
    notices.push_back("Answers since " + when + " UTC were not recorded.");
  }
  return notices;
}

}  // namespace zel
