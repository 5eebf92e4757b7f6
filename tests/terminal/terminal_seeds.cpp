// vardeks-terminal-seeds DIR: writes the terminal fuzzer's first inputs into DIR.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "terminal_fuzz.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vardeks-terminal-seeds DIR\n";
    return 2;
  }
  // Makes parent directories too and accepts a directory that is already there.
  std::filesystem::create_directories(argv[1]);
  auto seeds = vardeks::terminal::test::TerminalSeedInputs();
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    // Binary mode keeps the bytes as they are, without line-end translation.
    std::ofstream out(std::filesystem::path(argv[1]) / ("seed-" + std::to_string(i)),
                      std::ios::binary);
    out << seeds[i];
    // A failed open shows here too.
    if (!out) return 1;
  }
  return 0;
}
