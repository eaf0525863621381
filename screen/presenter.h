// What a presenter does for the programs: shows the screen model to the user
// and delivers keys. The terminal, the window and the headless test
// presenter implement it; the programs never see which one runs.
#pragma once

#include "screen/keys.h"
#include "screen/screen.h"

namespace zel {

class Presenter {
 public:
  virtual ~Presenter() = default;

  // Brings what the user sees up to date with the model.
  virtual void Show(const Screen& screen) = 0;
  // A key that is waiting, or an empty key; never waits.
  virtual Key TakeKey() = 0;
  // Shows the model, then blocks (using no CPU) until a key arrives.
  virtual Key WaitKey(const Screen& screen) = 0;
  virtual void Beep() = 0;
  // Ends the program (throws ProgramEnd) when it has been asked to end: an
  // ending signal, or the window closed. For long work that waits for no
  // key; keys that arrived meanwhile stay waiting.
  virtual void EndIfAsked() {}
  // Whether the display shows colours (false on a monochrome display).
  virtual bool ColourDisplay() const = 0;
  // Whether the program now takes Russian typed on the phonetic keys (its
  // keyboard legend is on the screen); a presenter that draws keys of its
  // own, as the web page's key pad, labels them for it.
  virtual void TypingRussian(bool /*typing*/) {}
  // Gives the user's terminal or window to a child process and back.
  virtual void SuspendForChild() {}
  virtual void ResumeAfterChild() {}
};

}  // namespace zel
