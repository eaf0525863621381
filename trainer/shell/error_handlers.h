// The trainer's two failure handlers. Each shows the message screen for a
// failure code and goes where its table says; an unknown code ends the
// trainer. Only a taken rename target (code 58) with E returns.
#pragma once

#include <string>

#include "trainer/shell/trainer.h"

namespace zel {

void TrainerErrorHandler(Trainer& t, int code);
void TestingErrorHandler(Trainer& t, int code);
// What a list's name reaches when it is taken but is no file of the folder
// ("a link to another file", "a folder", ...), for the messages that
// refuse it.
std::string WhatItIs(NotAFile kind);
// Calls the handler in force.
void HandleFailure(Trainer& t, int code);

}  // namespace zel
