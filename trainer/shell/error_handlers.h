// The trainer's two failure handlers. Each shows the message screen for a
// failure code and goes where its table says; an unknown code ends the
// trainer. Only a taken rename target (code 58) with E returns.
#pragma once

#include "trainer/shell/trainer.h"

namespace zel {

void TrainerErrorHandler(Trainer& t, int code);
void TestingErrorHandler(Trainer& t, int code);
// Calls the handler in force.
void HandleFailure(Trainer& t, int code);

}  // namespace zel
