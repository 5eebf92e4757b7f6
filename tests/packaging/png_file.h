#pragma once
// A PNG file read back as the picture it holds, for the tests of the pictures the build and
// the docs keep.

#include <filesystem>

#include "platform/screen/frame.h"

namespace vardeks::testing {

// The PNG file as 0x00RRGGBB pixels, or an empty picture when libpng cannot read it.
Frame ReadPng(const std::filesystem::path& path);

}  // namespace vardeks::testing
