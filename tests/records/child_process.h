#pragma once
// A program run by a test as a separate process: its standard input fed by the test, its
// output collected, and a time limit after which it is killed, so that no case can hang.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vardeks::testing {

using Millis = std::chrono::milliseconds;

class ChildProcess {
 public:
  // Starts argv[0] with the arguments in the folder; as the user `uid` (and its group)
  // when one is given.
  ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& folder,
               std::optional<uid_t> uid = std::nullopt);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Writes to its standard input; nothing happens once it has gone.
  void Send(std::string_view bytes);
  void CloseInput();
  // Collects output until a whole line equal to `line` came, or the time is up.
  bool WaitForLine(const std::string& line, Millis timeout);
  // The exit status (-1 when killed by a signal); nothing when it did not end in time, in
  // which case it is killed.
  std::optional<int> Wait(Millis timeout);
  bool Running();

  std::string out;
  std::string err;

 private:
  // Collects what output there is, waiting at most `timeout` for some.
  void Collect(Millis timeout);

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int errors_ = -1;
  std::optional<int> status_;
};

// A fresh folder under the temporary directory, removed at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace vardeks::testing
