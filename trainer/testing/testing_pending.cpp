// Until testing exists, the main menu's key 1 returns to the main menu.
#include "trainer/testing/run_testing.h"

namespace zel {

void RunTesting(Trainer&) {}

}  // namespace zel
