/*
 * Runs a test script through the program that VARDEKS_SCRIPT names and gathers its exit status and
 * both output streams. RunScript makes a temporary folder and leaves the work to RunScriptIn,
 * which can also be called again on a folder an earlier run left behind. Two helpers split output
 * into lines and compare it line by line.
 */
#include <gtest/gtest.h>

#include "script_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace vardeks::testing {

using packaging::ReadFile;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

ScriptResult RunScript(const std::string& options, const std::string& script) {
  auto scratch = std::make_shared<const packaging::TemporaryFolder>("vardeks");
  ScriptResult result = RunScriptIn(scratch->Path(), options, script);
  result.scratch = std::move(scratch);
  return result;
}

ScriptResult RunScriptIn(const std::filesystem::path& folder, const std::string& options,
                         const std::string& script) {
  ScriptResult result;
  result.folder = folder;
  // The unnamed stream closes at the end of this statement, so the script is on disk before the
  // command reads it.
  std::ofstream(result.folder / "test.script") << script;
  std::string command = "cd '" + result.folder.string() + "' && '" VARDEKS_SCRIPT "' " + options +
                        " test.script > out.txt 2> err.txt";
  int raw = std::system(command.c_str());
  // A run that a signal ended has no exit status and gives -1.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadFile(result.folder / "out.txt");
  result.err = ReadFile(result.folder / "err.txt");
  // With its own three files gone, the folder shows just what the program left.
  std::filesystem::remove(result.folder / "out.txt");
  std::filesystem::remove(result.folder / "err.txt");
  std::filesystem::remove(result.folder / "test.script");
  return result;
}

::testing::AssertionResult SameLines(const std::string& expected, const std::string& actual) {
  std::vector<std::string> want = Lines(expected), got = Lines(actual);
  // Going on to the longer length makes a missing or extra line count as a difference.
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    std::string w = i < want.size() ? want[i] : "<no line>";
    std::string g = i < got.size() ? got[i] : "<no line>";
    if (w != g) {
      return ::testing::AssertionFailure() << "line " << i + 1 << " differs\n  expected: \"" << w
                                           << "\"\n    actual: \"" << g << "\"";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace vardeks::testing
