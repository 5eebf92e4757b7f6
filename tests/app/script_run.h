#pragma once
// Runs vardeks-script on a script in a fresh folder, as a player would meet the game there.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../packaging/program_run.h"

namespace vardeks::testing {

struct ScriptResult {
  std::string out;  // standard output
  std::string err;  // standard error
  int status = -1;
  std::filesystem::path folder;  // where it ran; kept for the test to look at
  // The folder RunScript made: it goes when the last result that shares it does.
  std::shared_ptr<const packaging::TemporaryFolder> scratch;
};

ScriptResult RunScript(const std::string& options, const std::string& script);
// The same in a folder that is already there, as a player who starts the game again.
ScriptResult RunScriptIn(const std::filesystem::path& folder, const std::string& options,
                         const std::string& script);

// The text's lines, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// Compares output line by line, naming the first line that differs.
::testing::AssertionResult SameLines(const std::string& expected, const std::string& actual);

}  // namespace vardeks::testing
