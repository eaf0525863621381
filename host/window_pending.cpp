// Until the window presenter is built, --window says so and stops.
#include "host/presenter_factory.h"

namespace zel {

std::unique_ptr<Presenter> MakeWindowPresenter(std::string_view, std::string& error) {
  error = "the window presenter is not built yet";
  return nullptr;
}

}  // namespace zel
