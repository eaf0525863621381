// The test's random numbers: seeding at the start of a visit, uniform
// numbers in [0, 1), and random indexes 1 to n drawn from them.
#pragma once

#include "trainer/testing/testing_state.h"

namespace zel {

// Seeds the generator with the whole seconds since local midnight modulo 60,
// or with the fixed seed when one is set.
void SeedRandom(TestingState& s);
// A uniformly distributed number in [0, 1).
double Random(TestingState& s);
// The integer part of Random * n, plus 1: 1 to n.
int RandomIndex(TestingState& s, int n);

}  // namespace zel
