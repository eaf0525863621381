// Pairs said one after another as one utterance.
#include "speech/speaker.h"

namespace zel::speech {

JoinedRussian JoinRussian(const std::vector<SpokenPair>& pairs, const MarksOf& marksOf) {
  JoinedRussian joined;
  std::string listRead;
  stress::StressTable marks;
  for (const SpokenPair& pair : pairs) {
    if (marksOf && (joined.codes.empty() || pair.listName != listRead)) {
      marks = marksOf(pair.listName);
      listRead = pair.listName;
    }
    if (!joined.codes.empty()) joined.codes += ", ";
    const int offset = static_cast<int>(joined.codes.size());
    joined.codes += pair.russian;
    for (int p : marks.Of(pair.english, pair.russian)) joined.marks.push_back(offset + p);
  }
  return joined;
}

}  // namespace zel::speech
