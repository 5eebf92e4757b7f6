#pragma once
// Any bytes as what a terminal sends: the answers to the questions at start, a window size,
// and keys and mouse reports read in pieces as a slow line delivers them. Shared by the
// seeded loop of the test run and the libFuzzer target.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vardeks::terminal::test {

// What went wrong with one input, empty when nothing did.
std::string FuzzTerminalInput(const std::uint8_t* data, std::size_t size);

// The inputs the fuzzing starts from: answers, keys, clicks in each encoding, and the
// numbers too long for any terminal to mean.
std::vector<std::string> TerminalSeedInputs();

}  // namespace vardeks::terminal::test
