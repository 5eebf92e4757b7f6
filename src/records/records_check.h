#pragma once
// What the loader will make of a records file a player brings from elsewhere, said in words
// before it is used: a file of another length, or with settings the game cannot play, is
// loaded by the same rules as a damaged one, and the player should know what they did.

#include <cstdint>
#include <span>
#include <string>

namespace vardeks {

// "" for a complete file whose settings are all in range; otherwise what happens to it.
std::string DescribeRecordsBytes(std::span<const std::uint8_t> bytes);

}  // namespace vardeks
