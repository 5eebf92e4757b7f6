// vardeks-records-seeds DIR: writes the fuzzer's first files into DIR: a new records file,
// a 12-byte one and a full one.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "records_fuzz.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vardeks-records-seeds DIR\n";
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  const char* names[] = {"new.rec", "twelve.rec", "full.rec"};
  auto seeds = vardeks::testing::RecordsSeedFiles();
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream out(std::filesystem::path(argv[1]) / names[i], std::ios::binary);
    out.write(reinterpret_cast<const char*>(seeds[i].data()),
              static_cast<std::streamsize>(seeds[i].size()));
    if (!out) return 1;
  }
  return 0;
}
