// The yardstick of the start-up benchmark: a C++ program that links nothing
// of its own. "bare_program TEXT" writes TEXT and waits for one byte of
// input, as a program shows its first screen and waits for a key;
// "bare_program --version" writes a version line and ends.
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("bare_program 1.0");
    return 0;
  }
  if (argc > 1) {
    std::fputs(argv[1], stdout);
    std::fflush(stdout);
  }
  char byte;
  return read(STDIN_FILENO, &byte, 1) == 1 ? 0 : 1;
}
