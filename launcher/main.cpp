// zelstart, the launcher.
#include <new>

#include "host/files/files.h"
#include "host/program/program_main.h"
#include "launcher/launcher.h"
#include "screen/program_end.h"

// Runs the launcher inside the lambda given to RunProgram, with Files declared before the Launcher
// that keeps a reference to it.
int main(int argc, char** argv) {
  return zel::RunProgram(
      argc, argv,
      {"zelstart", "Zelvora 2.0 launcher: read or print the instructions, start the trainer."},
      [](zel::Console& console) {
        zel::Files files;
        zel::Launcher launcher(console, files);
        try {
          zel::RunLauncher(launcher);
        } catch (const std::bad_alloc&) {
          // Running out of memory becomes an ordinary ending with status 1 and a reason.
          throw zel::ProgramEnd{1, "not enough memory to go on"};
        }
      });
}
