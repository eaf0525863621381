// zelconv, the converter of version-1.1 word files.
#include "converter/converter.h"
#include "host/files/files.h"
#include "host/program/program_main.h"

int main(int argc, char** argv) {
  return zel::RunProgram(
      argc, argv, {"zelconv", "Zelvora 2.0 converter: turns RussN.dat files into N.rus lists."},
      [](zel::Console& console) {
        // Use this for one run only: the failure handler RunConverter sets in it refers to that
        // call's local variables.
        zel::Files files;
        zel::RunConverter(console, files);
      });
}
