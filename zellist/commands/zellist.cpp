// zellist's command line: parsed, then handed to its command. Word lists go
// through the programs' file layer, whose failures become one line on
// standard error and exit status 1; the UTF-8 text files are ordinary files
// of the host.
#include "zellist/commands/zellist.h"

#include <functional>
#include <new>
#include <ostream>

#include "zellist/commands/command_files.h"
#include "zellist/commands/command_line.h"
#include "zellist/commands/commands.h"

namespace zel::zellist {

int RunZellistCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const std::function<void(const CommandLine&)>& run) {
  CommandKind kind = CommandKind::Help;
  try {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    if (!parsed.usageError.empty()) {
      err << "zellist: " << parsed.usageError << "\nTry 'zellist --help' for more information.\n";
      return 2;
    }
    kind = parsed.command.kind;
    run(parsed.command);
    // Whatever went to standard output must have reached it.
    out.flush();
    if (!out) StopWithOutputFailure(err);
  } catch (const Stop&) {
    return 1;
  } catch (const std::bad_alloc&) {
    // Import and export write their files whole at the end, or not at all.
    err << "zellist: out of memory"
        << (kind == CommandKind::Import || kind == CommandKind::Export || kind == CommandKind::Merge
                ? "; nothing written"
                : "")
        << "\n";
    return 1;
  }
  return 0;
}

int RunZellist(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
  return RunZellistCommand(args, out, err, [&](const CommandLine& command) {
    switch (command.kind) {
      case CommandKind::Help:
        out << HelpText();
        break;
      case CommandKind::Version:
        out << VersionText();
        break;
      case CommandKind::Export:
        Export(command, out, err);
        break;
      case CommandKind::Import:
        Import(command, in, out, err);
        break;
      case CommandKind::Fields:
        Fields(command, in, out, err);
        break;
      case CommandKind::Show:
        Show(command, out, err);
        break;
      case CommandKind::Merge:
        Merge(command, out, err);
        break;
      case CommandKind::Speak:
        Speak(command, out, err);
        break;
      case CommandKind::Stress:
        Stress(command, in, out, err);
        break;
      case CommandKind::Take:
        Take(command, out, err);
        break;
    }
  });
}

}  // namespace zel::zellist
