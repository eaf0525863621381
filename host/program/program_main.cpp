#include "host/program/program_main.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "host/files/files.h"
#include "host/program/presenter_factory.h"
#include "host/program/program_ending.h"
#include "host/program/signals.h"
#include "host/program/standard_output.h"
#include "host/program/user_folder.h"
#include "screen/program_end.h"

namespace zel {
namespace {

enum class Choice { Default, Terminal, Window };

// Tells child programs of the suite which presenter their parent uses.
constexpr const char* kPresenterVariable = "ZELVORA_PRESENTER";

bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

int RunProgramBody(int argc, char** argv, const ProgramInfo& info,
                   const std::function<void(Console&, const ProgramArguments&)>& body) {
  const ParsedProgramCommand parsed =
      ParseProgramCommand(std::vector<std::string>(argv + 1, argv + argc), info);
  switch (parsed.action) {
    case CommandAction::Help:
      std::fputs(HelpText(info).c_str(), stdout);
      return 0;
    case CommandAction::Version:
      std::fputs(VersionText(info.name).c_str(), stdout);
      return 0;
    case CommandAction::UsageError:
      std::fputs(UsageErrorText(info.name, parsed.reason).c_str(), stderr);
      return 2;
    case CommandAction::Run:
      break;
  }
  const ProgramArguments& arguments = parsed.arguments;
  if (arguments.Has("user-folder")) {
    std::string error;
    const std::string folder = UserFolderPath(error);
    if (folder.empty() || !PrepareUserFolder(folder, DataDirectories(), error) ||
        chdir(folder.c_str()) != 0) {
      if (error.empty()) error = "cannot work in " + folder + ": " + std::strerror(errno);
      std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(info.name.size()), info.name.data(),
                   error.c_str());
      return 1;
    }
  }
  Choice choice = Choice::Default;
  if (arguments.Has("terminal")) choice = Choice::Terminal;
  if (arguments.Has("window")) choice = Choice::Window;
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
  if (info.prepare) info.prepare(arguments);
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
  const ProgramEnd end = RunToEnd([&] {
    Console console(*presenter);
    body(console, arguments);
  });
  presenter.reset();  // restores the terminal or closes the window
  if (!end.reason.empty()) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(info.name.size()), info.name.data(),
                 end.reason.c_str());
  }
  return end.status;
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramInfo& info,
               const std::function<void(Console&, const ProgramArguments&)>& body) {
  return CheckStandardOutput(info.name, RunProgramBody(argc, argv, info, body));
}

int RunProgram(int argc, char** argv, const ProgramInfo& info,
               const std::function<void(Console&)>& body) {
  return RunProgram(argc, argv, info,
                    [&](Console& console, const ProgramArguments&) { body(console); });
}

}  // namespace zel
