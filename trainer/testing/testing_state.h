// The state of testing. Some of it lives for the whole run of the trainer
// (the list, marks, remaining counts, retest slots); the rest starts afresh
// with every testing visit.
#pragma once

#include "wordfile/word_list.h"

namespace zel {

struct TestingState {
  WordList list;
};

}  // namespace zel
