#include "trainer/shell/trainer.h"

#include "trainer/shell/error_handlers.h"
#include "trainer/testing/testing_state.h"
#include "wordfile/short_list_names.h"

namespace zel {

Trainer::Trainer(Console& c, Files& f)
    : console(c), screen(c.screen), files(f), testing(std::make_unique<TestingState>()) {
  files.SetFailureHandler([this](int code) { HandleFailure(*this, code); });
  // The listing shows long list names by their short names, which the
  // name prompts then take.
  files.SetShortNames(NameForShortName);
}

Trainer::~Trainer() {
  files.SetFailureHandler({});
  files.SetShortNames({});
}

}  // namespace zel
