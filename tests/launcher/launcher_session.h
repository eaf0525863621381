// Launcher session tests: a launcher on a temporary folder, driven by
// scripted keys through a headless presenter that also keeps the screen as
// it was last shown, so a test can see what was on display when a child
// process took the terminal.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/files/files.h"
#include "host/headless/headless_presenter.h"
#include "launcher/launcher.h"
#include "screen/console.h"
#include "tests/support/session.h"

namespace zel::test {

class ShowingPresenter : public HeadlessPresenter {
 public:
  void Show(const Screen& screen) override {
    HeadlessPresenter::Show(screen);
    lastShown = screen;
  }
  void SuspendForChild() override {
    HeadlessPresenter::SuspendForChild();
    shownAtChild.push_back(lastShown);
  }
  void ResumeAfterChild() override { ++resumed; }

  Screen lastShown;
  std::vector<Screen> shownAtChild;
  int resumed = 0;
};

// Sets an environment variable for as long as it lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// How a procedure of a session ended.
enum class Outcome { Returned, ScriptEnded, ProgramEnded };

struct RunResult {
  Outcome outcome;
  int status = 0;      // for ProgramEnded
  std::string reason;  // for ProgramEnded
};

class LauncherSession {
 public:
  ShowingPresenter presenter;
  TempDir dir;
  Console console{presenter};
  Files files{dir.path()};
  Screen& screen() { return console.screen; }

  // Every screen at a wait for a key, in order.
  std::vector<Screen> waits;

  LauncherSession();
  // The launcher, made on first use (after the test chose the display).
  Launcher& launcher();
  // Runs a procedure of the launcher until it returns, ends the program or
  // runs out of keys.
  RunResult Run(const std::function<void(Launcher&)>& procedure);
  RunResult RunMenu() {
    return Run([](Launcher& l) { RunLauncher(l); });
  }

  // Writes an executable shell script.
  void WriteScript(const std::string& path, const std::string& body) const;

 private:
  std::optional<Launcher> launcher_;
};

// Lines "line 1" to "line n", each ended by CR LF.
std::string NumberedLines(int count);

}  // namespace zel::test
