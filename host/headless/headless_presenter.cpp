#include "host/headless/headless_presenter.h"

namespace zel {

void HeadlessPresenter::Type(std::string_view text) {
  for (char c : text) Press(CharKey(c));
}

Key HeadlessPresenter::TakeKey() {
  if (script_.empty() || !script_.front().duringWork) return {};
  Key key = script_.front().key;
  script_.pop_front();
  return key;
}

Key HeadlessPresenter::WaitKey(const Screen& screen) {
  ++waits_;
  if (onWait_) onWait_(screen);
  if (script_.empty()) throw ScriptEnded{};
  Key key = script_.front().key;
  script_.pop_front();
  return key;
}

}  // namespace zel
