// zelvora2 --review: the cards of the lists that are due, then new ones,
// asked on the trainer's own question, right and wrong screens; then a
// summary of the session and of the days to come.
#pragma once

#include <string>
#include <vector>

#include "trainer/review/memory_context.h"

namespace zel {

void RunReview(Trainer& t, MemoryContext& memory, const std::vector<std::string>& names,
               int newPerDay);

}  // namespace zel
