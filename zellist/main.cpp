// zellist: export, import and show of Zelvora word lists as UTF-8 text.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "zellist/commands/zellist.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return zel::zellist::RunZellist(args, std::cin, std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    std::cerr << "zellist: out of memory\n";
    return 1;
  }
}
