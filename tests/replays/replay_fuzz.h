#pragma once
// The path every fuzzed replay takes, for the seeded test and for libFuzzer: read, and when
// taken, written and read again to the same replay; refused with a line of the file.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vardeks::testing {

// "" when the bytes were handled cleanly; otherwise what went wrong.
std::string FuzzReplay(const std::uint8_t* data, std::size_t size);

}  // namespace vardeks::testing
