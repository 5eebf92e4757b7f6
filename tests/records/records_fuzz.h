#pragma once
// Any bytes as the records file: loaded, a hall of fame shown from the loaded tables on the
// headless platform (with a time and a name taken from the bytes), and the exit's merge and
// save. Shared by the seeded loop of the test run and the libFuzzer target.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vardeks::testing {

// What went wrong with one file, empty when nothing did.
std::string FuzzRecordsFile(const std::uint8_t* data, std::size_t size);

// The files the fuzzing starts from: a new file, a 12-byte one, and a full one.
std::vector<std::vector<std::uint8_t>> RecordsSeedFiles();

}  // namespace vardeks::testing
