// The Makefile's package installer, run as a player without root and without sudo: what it
// prints must be commands that can be copied and run as they stand.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace vardeks::packaging {
namespace {

namespace fs = std::filesystem;

// A PATH with only what the installer needs, and an `id` that says the player is not root.
void MakeUserPath(const fs::path& bin) {
  fs::create_directories(bin);
  for (const char* tool : {"dpkg-query", "grep"}) {
    ProgramRun where = RunProgram({"sh", "-c", std::string("command -v ") + tool});
    ASSERT_EQ(where.status, 0) << tool << " is not installed";
    fs::create_symlink(where.output.substr(0, where.output.find('\n')), bin / tool);
  }
  {
    std::ofstream id(bin / "id");
    id << "#!/bin/sh\ncase \"$1\" in -u) echo 1000 ;; *) echo player ;; esac\n";
  }
  fs::permissions(bin / "id", fs::perms::owner_all);
}

TEST(PackageInstaller, WithoutRootOrSudoPrintsEachCommandWholeOnALineOfItsOwn) {
  TemporaryFolder folder;
  fs::path bin = folder.Path() / "bin";
  MakeUserPath(bin);
  ASSERT_FALSE(HasFailure());
  const std::string script = std::string(VARDEKS_SOURCE_DIR) + "/tools/install-packages.sh";
  ProgramRun run =
      RunProgram({"/bin/sh", script, "vardeks-no-such-package"}, {{"PATH", bin.string()}});
  EXPECT_EQ(run.status, 1) << run.errors;
  // It installs nothing, so it says nothing of installing: the commands below name the
  // missing packages.
  EXPECT_EQ(run.output, "");

  // Each command the player is told to run, as it would be pasted into a shell.
  std::vector<std::string> commands;
  std::istringstream errors(run.errors);
  for (std::string line; std::getline(errors, line);) {
    std::size_t quotes = std::count(line.begin(), line.end(), '\'');
    EXPECT_EQ(quotes % 2, 0u) << "a quote is left open on the line: " << line;
    if (line.find("su -c '") != std::string::npos) commands.push_back(line);
  }
  const std::vector<std::string> expected = {
      "  su -c 'apt-get update && apt-get install -y --no-install-recommends "
      "vardeks-no-such-package'",
      "  su -c 'apt-get install sudo && adduser player sudo'",
  };
  EXPECT_EQ(commands, expected) << run.errors;
}

}  // namespace
}  // namespace vardeks::packaging
