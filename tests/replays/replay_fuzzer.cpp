// libFuzzer's entry: any bytes as a replay file (`make fuzz`).

#include <cstdio>
#include <cstdlib>

#include "replay_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string fault = vardeks::testing::FuzzReplay(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "replay fault: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
