// Until the terminal presenter is built, the programs say so and stop.
#include "host/presenter_factory.h"

namespace zel {

std::unique_ptr<Presenter> MakeTerminalPresenter(std::string& error) {
  error = "the terminal presenter is not built yet";
  return nullptr;
}

}  // namespace zel
