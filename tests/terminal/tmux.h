#pragma once
// A program run in a tmux server of the test's own, at a given size: keys typed with
// send-keys, the screen read with capture-pane, and the pane's terminal state asked of tmux.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vardeks::terminal::test {

class Tmux {
 public:
  // Runs `command` with sh in a new session, in the C.UTF-8 locale unless `environment`
  // names another; the shell then prints "EXIT=<status>" and stays, so that the screen
  // after the end can be read.
  Tmux(const std::string& command, int columns, int rows,
       const std::vector<std::string>& environment = {});
  ~Tmux();
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // tmux key names, as send-keys takes them.
  void Keys(const std::vector<std::string>& keys);
  // Bytes as they are, as if the terminal had sent them.
  void Literal(const std::string& bytes);
  void Resize(int columns, int rows);
  // The screen, with the colours as escape sequences when asked.
  std::string Capture(bool escapes = false);
  // Any tmux command on this server, such as "set -g mouse on".
  std::string Command(const std::string& arguments) { return Run(arguments); }
  // A shell command that shows this server's session as a client, for a terminal (another
  // tmux pane) to run.
  std::string AttachCommand() const;
  // A format of the pane, such as #{alternate_on}.
  std::string Format(const std::string& format);
  // The process started in the pane (the child of its shell).
  int ProgramPid();

  // Polls until the condition holds; false after the timeout.
  static bool Eventually(const std::function<bool()>& condition,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

 private:
  std::string Run(const std::string& arguments);
  std::string socket_;
};

// What a shell command prints on its standard output.
std::string ReadCommand(const std::string& command);

// The whole of a file, "" when there is none.
std::string ReadFile(const std::filesystem::path& path);

// A shell word for the text.
std::string Quote(const std::string& text);

}  // namespace vardeks::terminal::test
