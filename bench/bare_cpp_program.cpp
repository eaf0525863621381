// The second yardstick of the start-up benchmark: bare_program written with
// the C++ library (std::string and iostream), so that it maps and relocates
// the shared C++ runtime as every C++ program does, and nothing else.
// "bare_cpp_program TEXT" writes TEXT and waits for one byte of input;
// "bare_cpp_program --version" writes a version line and ends.
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--version") {
    std::cout << "bare_cpp_program 1.0\n";
    return 0;
  }
  std::cout << first << std::flush;
  char byte;
  return std::cin.get(byte) ? 0 : 1;
}
