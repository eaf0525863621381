// zelstart, the launcher.
#include "host/files.h"
#include "host/program_main.h"
#include "launcher/launcher.h"

int main(int argc, char** argv) {
  return zel::RunProgram(
      argc, argv,
      {"zelstart", "Zelvora 2.0 launcher: read or print the instructions, start the trainer."},
      [](zel::Console& console) {
        zel::Files files;
        zel::Launcher launcher(console, files);
        zel::RunLauncher(launcher);
      });
}
