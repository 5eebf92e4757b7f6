#pragma once
// Runs an installed program to its end, as a shell would, and keeps what it printed.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vardeks::packaging {

// Variables to set, or with no value to remove, in the environment of this process.
using Environment = std::map<std::string, std::optional<std::string>>;

struct ProgramRun {
  // The exit status, or 128 + the signal that ended it.
  int status = -1;
  std::string output;
  std::string errors;
};

// Runs argv[0] (looked up in PATH when it has no slash) in the folder given, or here.
ProgramRun RunProgram(const std::vector<std::string>& argv, const Environment& changes = {},
                      const std::filesystem::path& folder = {});

// A temporary folder named after `prefix`, removed with everything in it, also when a failed
// assertion leaves the test early.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(std::string_view prefix = "vardeks-install");
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);

}  // namespace vardeks::packaging
