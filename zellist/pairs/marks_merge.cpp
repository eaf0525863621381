// Joining the marks of a list and its copy (see marks_merge.h).
#include "zellist/pairs/marks_merge.h"

namespace zel::zellist {
namespace {

stress::StressTable TableOf(const std::vector<stress::MarkedPair>& marks) {
  stress::StressTable table;
  // As the programs read a marks file: a pair met again takes its last line.
  for (const stress::MarkedPair& m : marks) table.Set(m.english, m.russian, m.stress);
  return table;
}

}  // namespace

JoinedMarks JoinMarks(const std::vector<WordEntry>& pairs, size_t listCount,
                      const std::vector<stress::MarkedPair>& listMarks,
                      const std::vector<stress::MarkedPair>& copyMarks) {
  const stress::StressTable list = TableOf(listMarks), copy = TableOf(copyMarks);
  JoinedMarks joined;
  stress::StressTable done;
  auto add = [&](std::string_view english, std::string_view russian, bool copyFirst) {
    if (done.Find(english, russian)) return;
    const stress::StressPositions* own = list.Find(english, russian);
    const stress::StressPositions* other = copy.Find(english, russian);
    if (copyFirst) std::swap(own, other);
    const stress::StressPositions* kept = own ? own : other;
    if (!kept) return;
    done.Set(english, russian, *kept);
    joined.text.Add(english, russian, *kept);
    ++joined.pairs;
    if (own && other && *own != *other) {
      joined.differ.push_back(
          {{std::string(english), std::string(russian)}, *own, *other, copyFirst});
    }
    if (!list.Find(english, russian)) ++joined.fromCopy;
  };
  for (size_t i = 0; i < pairs.size(); ++i) add(pairs[i].english, pairs[i].russian, i >= listCount);
  for (const stress::MarkedPair& m : listMarks) add(m.english, m.russian, false);
  for (const stress::MarkedPair& m : copyMarks) add(m.english, m.russian, false);
  return joined;
}

}  // namespace zel::zellist
