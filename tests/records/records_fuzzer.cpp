// libFuzzer's entry: any bytes as the records file (`make fuzz`).

#include <cstdio>
#include <cstdlib>

#include "records_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string fault = vardeks::testing::FuzzRecordsFile(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "records file fault: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
