#include "host/program_main.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "host/files.h"
#include "host/presenter_factory.h"
#include "host/signals.h"
#include "screen/program_end.h"

#ifndef ZELVORA_VERSION
#define ZELVORA_VERSION "2.0"
#endif

namespace zel {
namespace {

enum class Choice { Default, Terminal, Window };

// Tells child programs of the suite which presenter their parent uses.
constexpr const char* kPresenterVariable = "ZELVORA_PRESENTER";

void PrintUsage(FILE* out, const ProgramInfo& info) {
  std::fprintf(out, "usage: %.*s [--terminal | --window] [--help] [--version]\n",
               static_cast<int>(info.name.size()), info.name.data());
}

// A variable that is set but empty counts as no display.
bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramInfo& info,
               const std::function<void(Console&)>& body) {
  Choice choice = Choice::Default;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      PrintUsage(stdout, info);
      std::printf("%.*s\n\n  --terminal  run in this terminal (the default in a terminal)\n"
                  "  --window    run in a window showing the original pixel screen\n"
                  "  --help      show this help\n  --version   show the version\n",
                  static_cast<int>(info.summary.size()), info.summary.data());
      return 0;
    }
    if (arg == "--version") {
      std::printf("%.*s %s\n", static_cast<int>(info.name.size()), info.name.data(),
                  ZELVORA_VERSION);
      return 0;
    }
    if (arg == "--terminal" && choice == Choice::Default) {
      choice = Choice::Terminal;
    } else if (arg == "--window" && choice == Choice::Default) {
      choice = Choice::Window;
    } else {
      PrintUsage(stderr, info);
      return 2;
    }
  }
  const bool haveTerminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  // A program that the launcher starts shows itself the way the launcher
  // does: in a window when the launcher runs in one.
  const char* inherited = std::getenv(kPresenterVariable);
  if (choice == Choice::Default && inherited && std::string_view(inherited) == "window") {
    choice = Choice::Window;
  }
  if (choice == Choice::Default) {
    if (haveTerminal) {
      choice = Choice::Terminal;
    } else if (HaveDisplay()) {
      choice = Choice::Window;
    } else {
      std::fprintf(stderr, "%.*s: needs a terminal or a graphical display\n",
                   static_cast<int>(info.name.size()), info.name.data());
      return 1;
    }
  }
  InstallSignalHandlers();
  std::string error;
  std::unique_ptr<Presenter> presenter;
  if (choice == Choice::Terminal) {
    if (!haveTerminal) {
      error = "standard input and output are not a terminal";
    } else {
      presenter = MakeTerminalPresenter(error);
    }
  } else {
    presenter = MakeWindowPresenter(info.name, error);
  }
  if (presenter) {
    setenv(kPresenterVariable, choice == Choice::Window ? "window" : "terminal", 1);
  }
  if (!presenter) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(info.name.size()), info.name.data(),
                 error.c_str());
    if (choice == Choice::Terminal && HaveDisplay()) {
      std::fprintf(stderr, "%.*s: there is a display: try '%.*s --window'\n",
                   static_cast<int>(info.name.size()), info.name.data(),
                   static_cast<int>(info.name.size()), info.name.data());
    }
    return 1;
  }
  int status = 0;
  std::string reason;
  try {
    Console console(*presenter);
    body(console);
  } catch (const ProgramEnd& end) {
    status = end.status;
    reason = end.reason;
  } catch (const FileFailure& failure) {
    status = 1;
    reason = "stopped after a file failure it does not handle (code " +
             std::to_string(failure.code) + ")";
  } catch (const std::exception& e) {
    status = 1;
    reason = e.what();
  }
  presenter.reset();  // restores the terminal or closes the window
  if (!reason.empty()) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(info.name.size()), info.name.data(),
                 reason.c_str());
  }
  return status;
}

}  // namespace zel
