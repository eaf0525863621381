// zelvora2, the trainer.
#include "host/files.h"
#include "host/program_main.h"
#include "trainer/shell/trainer.h"

int main(int argc, char** argv) {
  return zel::RunProgram(argc, argv,
                         {"zelvora2", "Zelvora 2.0: make word lists and test your Russian."},
                         [](zel::Console& console) {
                           zel::Files files;
                           zel::Trainer trainer(console, files);
                           zel::RunTrainer(trainer);
                         });
}
