// libFuzzer's entry: any bytes as what the terminal sends (`make fuzz`).

#include <cstdio>
#include <cstdlib>

#include "terminal_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string fault = vardeks::terminal::test::FuzzTerminalInput(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "terminal input fault: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
