// Session tests: a trainer in a fresh temporary folder, driven by scripted
// keys through the headless presenter. Running out of keys ends the session
// (the screen stays as it was at that wait), so a test never hangs.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/files/files.h"
#include "host/headless/headless_presenter.h"
#include "screen/console.h"
#include "trainer/shell/trainer.h"

namespace zel::test {

// A temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }
  void Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;
  bool Exists(std::string_view name) const;
  // Every name in the folder, hidden ones included, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

// How a scripted session ended.
enum class SessionEnd { ScriptEnded, ProgramEnded };

struct SessionResult {
  SessionEnd end;
  int status = 0;       // for ProgramEnded
  std::string reason;   // for ProgramEnded
};

class TrainerSession {
 public:
  TrainerSession();
  HeadlessPresenter presenter;
  TempDir dir;
  Console console{presenter};
  Files files{dir.path()};
  Trainer trainer{console, files};
  Screen& screen() { return console.screen; }

  // Copies the glyph template into the folder (most sessions want letters).
  void AddTemplate();
  // Runs the whole trainer from its title screen.
  SessionResult RunTrainer();
  // Runs one screen procedure; a Transfer it throws is returned as its place.
  SessionResult Run(const std::function<void()>& procedure, EntryPoint* transferredTo = nullptr);
};

// The text of `length` cells from (row, column).
std::string TextAt(const Screen& screen, int row, int column, int length);
// The whole row with blanks at the end removed.
std::string Row(const Screen& screen, int row);
// A CP437 string from bytes given as numbers.
std::string Bytes(std::initializer_list<int> bytes);

}  // namespace zel::test
