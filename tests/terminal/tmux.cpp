/*
 * Drives a program under test by turning each request into a tmux command line, which Run hands to
 * a shell and whose output comes back as a string. The calls reach the same server through
 * socket_, so the constructor sets that name before its first Run. The destructor ends the server
 * and then watches /proc until the session's processes are gone or time runs out.
 */
#include "tmux.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vardeks::terminal::test {

// Between single quotes the shell expands nothing, so only the quote itself needs care: it closes
// the word, adds an escaped quote and opens it again. The text it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string ReadCommand(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  // Null means that the pipe or the shell's process could not be made; a command the shell cannot
  // find still gives a pipe.
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string output;
  std::array<char, 4096> chunk;
  while (std::size_t got = std::fread(chunk.data(), 1, chunk.size(), pipe))
    output.append(chunk.data(), got);
  pclose(pipe);
  return output;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Tmux::Tmux(const std::string& command, int columns, int rows,
           const std::vector<std::string>& environment) {
  // The process id keeps parallel test programs apart and the counter the sessions within one:
  // process 4242 names its first two vardeks-test-4242-1 and vardeks-test-4242-2.
  static int sessions = 0;
  socket_ = "vardeks-test-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
  // A UTF-8 locale unless the test sets another, whatever the machine's is.
  std::string exports = "unset LC_ALL LC_CTYPE; export LANG=C.UTF-8; ";
  // These follow the LANG export, so a LANG among them wins.
  for (const std::string& setting : environment)
    exports += "export " + Quote(setting) + "; ";
  // The echo must come straight after the command, since $? holds only the latest status. The
  // sleep keeps the pane open for reading.
  std::string shell = exports + command + "; echo EXIT=$?; sleep 120";
  Run("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
      Quote(shell));
}

namespace {

// Whether any process still belongs to the session: a game told of its hang-up saves the
// records and its replay before it ends, and the test's folder may be removed only after.
bool SessionHasProcesses(const std::string& session) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string stat = ReadFile(entry.path() / "stat");
    // The fields after the command's closing parenthesis: state, parent, group, session.
    std::size_t end = stat.rfind(')');
    // Entries of /proc that are no process, and processes that ended during the scan, read as "".
    if (end == std::string::npos) continue;
    std::istringstream fields(stat.substr(end + 1));
    std::string state, parent, group, id;
    // A zombie has already ended and only awaits its parent, so it does not count.
    if (fields >> state >> parent >> group >> id && id == session && state != "Z") return true;
  }
  return false;
}

}  // namespace

Tmux::~Tmux() {
  // Each pane's first process leads the session its programs run in.
  std::istringstream panes(Run("list-panes -a -F '#{pane_pid}'"));
  // The pane ids are read before this, while there is still a server to ask.
  Run("kill-server");
  // One deadline serves all panes together.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (std::string session; panes >> session;)
    while (SessionHasProcesses(session) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

std::string Tmux::Run(const std::string& arguments) {
  // No configuration of the machine's, a default terminal type inside.
  return ReadCommand("tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>&1");
}

std::string Tmux::AttachCommand() const {
  return "TMUX= tmux -L " + socket_ + " -f /dev/null attach";
}

void Tmux::Keys(const std::vector<std::string>& keys) {
  std::string line = "send-keys -t 0";
  for (const std::string& key : keys)
    line += " " + Quote(key);
  Run(line);
}

void Tmux::Literal(const std::string& bytes) {
  // With -l tmux looks up no key names: Enter would be typed as five letters.
  Run("send-keys -t 0 -l " + Quote(bytes));
}

void Tmux::Resize(int columns, int rows) {
  Run("resize-window -t 0 -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::string Tmux::Capture(bool escapes) {
  return Run(std::string("capture-pane -t 0 -p") + (escapes ? " -e" : ""));
}

std::string Tmux::Format(const std::string& format) {
  std::string value = Run("display-message -t 0 -p " + Quote(format));
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
    value.pop_back();
  return value;
}

int Tmux::ProgramPid() {
  std::string shell = Format("#{pane_pid}");
  std::string children = ReadFile("/proc/" + shell + "/task/" + shell + "/children");
  // The file lists ids separated by spaces, and stoi stops after the first.
  return children.empty() ? -1 : std::stoi(children);
}

bool Tmux::Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A last look counts a condition met during the final sleep, and tests once even with a zero
  // timeout.
  return condition();
}

}  // namespace vardeks::terminal::test
