// Makers of the interactive presenters; each gives nullptr and a reason when
// it cannot start.
#pragma once

#include <memory>
#include <string>

#include "screen/presenter.h"

namespace zel {

std::unique_ptr<Presenter> MakeTerminalPresenter(std::string& error);
std::unique_ptr<Presenter> MakeWindowPresenter(std::string_view title, std::string& error);

}  // namespace zel
