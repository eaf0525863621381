// What the history says, read once for a review or a progress screen: the
// state of every card that has answers, the answers per day, and what was
// wrong with the files. The history is the only state: a card's state is the
// replay of its answers, every device's files merged in time order.
//
// A card is a pair in one direction. Its key is the written form of both
// texts and the direction as a history line holds them, so the same pair in
// two lists is one card. A record that a pair was changed (a typo fixed)
// moves the pair's cards to the new texts at its time: their answers before
// and after are one card's, and where the new pair had answers of its own
// the two cards become one, its answers all of both in time order.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "trainer/memory/fsrs.h"
#include "trainer/memory/history/answer_log.h"
#include "trainer/memory/history/answer_record.h"
#include "trainer/memory/history/history_storage.h"
#include "wordfile/word_list.h"

namespace zel {

struct DayTally {
  int answers = 0;
  int right = 0;
};

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

std::string CardKey(const WordEntry& pair, Direction d);
// A list's name as listDays holds it: in small letters, as list names are
// matched without regard to case.
std::string ListDaysKey(std::string_view name);

// One history file as it was read.
struct HistoryFileState {
  std::string name;
  HistoryRead read = HistoryRead::Missing;
  long long records = 0;
  long long damagedLines = 0;
  long long newerLines = 0;
};

struct MemoryBook {
  std::unordered_map<std::string, CardState, KeyHash, std::equal_to<>> cards;
  // Every answer taken, in the merged order.
  AnswerLog log;
  uint32_t cardNumbers = 0;  // the numbers given to cards so far
  // What scheduled the cards: the default model until Reschedule.
  FsrsModel model;
  // Records that a pair was changed.
  long long renames = 0;
  std::map<UtcDay, DayTally> days;
  // The same per list the answers were given in, by ListDaysKey of its name.
  std::map<std::string, std::map<UtcDay, DayTally>, std::less<>> listDays;
  std::vector<HistoryFileState> files;
  // This device's own file, when it has one.
  std::optional<std::string> ownFile;
  long long records = 0;
  long long damagedLines = 0;
  long long newerLines = 0;
  // Records dated after the reader's clock (and its allowance), which wait.
  long long futureRecords = 0;
  std::optional<UtcSeconds> earliestFuture;
  // From the note of answers that could not be written.
  std::optional<UtcSeconds> unrecordedSince;
  // A conflict copy of this device's own file holding answers that file
  // lacks: another machine shares this device's identity.
  std::optional<std::string> sharedIdentityCopy;

  const CardState* Find(const WordEntry& pair, Direction d) const;
  // Takes an answer given now into the book, as the history will replay it.
  void Take(const WordEntry& pair, Direction d, bool right, UtcSeconds time);
  // Every card's state replayed from the log with `model`.
  void Reschedule(const FsrsModel& model);
};

// Reads every history file (and the note of unrecorded answers), each
// device's file merged by content with its conflict copies. Records dated
// more than kClockAheadAllowance after `now` wait for their time; without
// `now`, every record counts.
MemoryBook LoadMemoryBook(HistoryStorage& storage, std::optional<UtcSeconds> now = std::nullopt);

// The notices a review or progress screen shows about the history: a file
// that is not one, one that cannot be read, damaged lines and lines of a
// newer version skipped, answers that wait for their date, answers not
// recorded. Those that say answers are not recorded come first; the note of
// answers not recorded is among them, or left out to be shown apart.
enum class UnrecordedNote { Included, Apart };
std::vector<std::string> HistoryNotices(const MemoryBook& book,
                                        UnrecordedNote unrecorded = UnrecordedNote::Included);
// The note of answers that could not be recorded, when there is one.
std::optional<std::string> UnrecordedNotice(const MemoryBook& book);

// The notice about this device's identity (one repaired, one that cannot be
// kept), or nothing when it stands as it should.
std::optional<std::string> IdentityNotice(const IdentityStatus& status,
                                          const std::optional<std::string>& ownFile);

// The notice that `copy`, a conflict copy of this device's own file, shows
// another machine writing as this one: with the file this device records in
// from now on, or why it keeps the shared identity.
std::string SharedIdentityNotice(const std::string& copy, const std::optional<std::string>& renewed,
                                 const std::string& why);

}  // namespace zel
