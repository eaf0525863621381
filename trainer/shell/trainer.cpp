/*
 * Ties file failures to the handler in force for a Trainer's lifetime; the callback holds its
 * address, so destruction unhooks it.
 */
#include "trainer/shell/trainer.h"

#include "trainer/shell/error_handlers.h"
#include "trainer/testing/testing_state.h"

namespace zel {

Trainer::Trainer(Console& c, Files& f)
    : console(c), screen(c.screen), files(f), testing(std::make_unique<TestingState>()) {
  files.SetFailureHandler([this](int code) { HandleFailure(*this, code); });
}

Trainer::~Trainer() { files.SetFailureHandler({}); }

}  // namespace zel
