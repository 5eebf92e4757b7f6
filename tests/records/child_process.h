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
  // when one is given. A program that cannot be started fails the test, saying why.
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
  // Why the program never started (a failure of the test, also in `err`); empty when it ran.
  std::string startFailure;

 private:
  // Collects what output there is, waiting at most `timeout` for some.
  void Collect(Millis timeout);

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int errors_ = -1;
  std::optional<int> status_;
};

// The temporary folder every user may enter, for what runs as another user.
inline const std::filesystem::path kEveryonesTemp = "/tmp";

// A fresh folder (mode 0700) under `under`, removed at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::filesystem::path& under = std::filesystem::temp_directory_path());
  ~TempFolder();
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A copy of a program that every user may run: the build tree may lie where only its owner
// reaches (a checkout in a home folder of mode 0700), and a run as another user could not
// start the program there.
class ProgramCopy {
 public:
  explicit ProgramCopy(const std::filesystem::path& program);
  const std::string& Path() const { return path_; }

 private:
  TempFolder folder_{kEveryonesTemp};
  std::string path_;
};

}  // namespace vardeks::testing
