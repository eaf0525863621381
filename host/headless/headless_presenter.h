// A presenter without a display, for tests and pictures: keys come from a
// script, and the screen model is simply kept. When a wait finds the script
// used up, the session ends (ScriptEnded), so a test never hangs.
#pragma once

#include <deque>
#include <functional>
#include <string_view>

#include "screen/presenter.h"

namespace zel {

struct ScriptEnded {};

class HeadlessPresenter : public Presenter {
 public:
  // Keys delivered to the waits for a key, in order.
  void Press(const Key& key) { script_.push_back({key, false}); }
  // Each byte of `text` as one key.
  void Type(std::string_view text);
  // A key pressed while the program works: the next poll takes it.
  void PressDuringWork(const Key& key) { script_.push_back({key, true}); }

  void Show(const Screen&) override { ++shows_; }
  Key TakeKey() override;
  Key WaitKey(const Screen& screen) override;
  void Beep() override { ++beeps_; }
  bool ColourDisplay() const override { return colourDisplay_; }
  void SuspendForChild() override { ++children_; }

  void SetColourDisplay(bool colour) { colourDisplay_ = colour; }
  // Called with the screen at every wait for a key, before the key is taken.
  void OnWait(std::function<void(const Screen&)> callback) { onWait_ = std::move(callback); }
  int Beeps() const { return beeps_; }
  int Waits() const { return waits_; }
  int ChildrenRun() const { return children_; }
  size_t KeysLeft() const { return script_.size(); }

 private:
  struct Item {
    Key key;
    bool duringWork;
  };
  std::deque<Item> script_;
  std::function<void(const Screen&)> onWait_;
  bool colourDisplay_ = true;
  int shows_ = 0;
  int beeps_ = 0;
  int waits_ = 0;
  int children_ = 0;
};

}  // namespace zel
