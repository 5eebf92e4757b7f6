/*
 * Runs a program as a child process connected by pipes, and provides the temporary folders such
 * runs need. The constructor forks and then waits on a fourth pipe until the program has started
 * or the child has reported why it could not. After that, output reaches out and err only while
 * the test is inside WaitForLine or Wait, which both go through Collect. Running reaps the child
 * and stores its exit status, on which the other methods and the destructor rely.
 */
#include "child_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vardeks::testing {

namespace {
using Clock = std::chrono::steady_clock;

// Close-on-exec leaves the program with just the three copies that dup2 makes. A write end of its
// own input kept open there would hide the end of input from it, and an open start pipe would
// block the constructor.
void Pipe(int ends[2]) {
  if (::pipe2(ends, O_CLOEXEC) != 0) std::abort();
}
}  // namespace

// What the child could not do before it became the program, sent back to the test.
struct StartFailure {
  int step;  // 0: enter the folder, 1: become the user, 2: run the program
  int error;
};

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::filesystem::path& folder, std::optional<uid_t> uid) {
  // A child that has gone must not take the test with it when it is written to.
  ::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], errs[2], start[2];
  Pipe(in);
  Pipe(out);
  Pipe(errs);
  Pipe(start);
  // Pointers into the strings of argv, gathered before the fork so that the child need not
  // allocate memory.
  std::vector<char*> args;
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(errs[1], STDERR_FILENO);
    // _exit skips the exit handlers and the buffered output that the child inherited from the
    // test. The statuses 126 and 127 follow the shell's convention.
    auto fail = [&](int step, int status) {
      StartFailure failure{step, errno};
      [[maybe_unused]] ssize_t sent = ::write(start[1], &failure, sizeof failure);
      ::_exit(status);
    };
    if (::chdir(folder.c_str()) != 0) fail(0, 126);
    // The groups go first, because a process that has given up root may no longer change them.
    if (uid && (::setgroups(0, nullptr) != 0 || ::setgid(*uid) != 0 || ::setuid(*uid) != 0)) {
      fail(1, 126);
    }
    ::execvp(args[0], args.data());
    fail(2, 127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(errs[1]);
  ::close(start[1]);
  input_ = in[1];
  output_ = out[0];
  errors_ = errs[0];
  // The pipe closes at the exec; a report comes only from a child that never got there.
  StartFailure failure{};
  ssize_t got = 0;
  // Blocks until the exec closes the last write end, giving 0 bytes, or a whole report arrives.
  do {
    got = ::read(start[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  ::close(start[0]);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    const char* steps[] = {"enter the folder", "become the user", "run the program"};
    startFailure = std::string("could not start ") + argv[0] +
                   (uid ? " as user " + std::to_string(*uid) : std::string()) + " in " +
                   folder.string() + ": could not " + steps[failure.step] + " (" +
                   std::strerror(failure.error) + ")";
    err += startFailure + "\n";
    ADD_FAILURE() << startFailure;
  }
}

ChildProcess::~ChildProcess() {
  // A zero limit kills a child that still runs and reaps it, so none outlives its object.
  if (Running()) Wait(Millis(0));
  for (int fd : {input_, output_, errors_}) {
    if (fd >= 0) ::close(fd);
  }
}

void ChildProcess::Send(std::string_view bytes) {
  if (input_ < 0) return;
  // A pipe may take only part of the bytes, so the rest is offered again.
  while (!bytes.empty()) {
    ssize_t put = ::write(input_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

void ChildProcess::CloseInput() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

// Reads at most 4096 bytes from each pipe per call; the callers repeat it. A hang-up is read as
// well, since output may still wait behind it.
void ChildProcess::Collect(Millis timeout) {
  pollfd fds[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
  if (::poll(fds, 2, static_cast<int>(timeout.count())) <= 0) return;
  for (int i = 0; i < 2; ++i) {
    if ((fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
    char buffer[4096];
    ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
    if (got > 0) (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(got));
  }
}

bool ChildProcess::WaitForLine(const std::string& line, Millis timeout) {
  // The newline put in front lets the first line match like the others, and "ready" is not found
  // in "already".
  auto found = [&] { return ("\n" + out).find("\n" + line + "\n") != std::string::npos; };
  auto end = Clock::now() + timeout;
  while (!found()) {
    auto left = std::chrono::duration_cast<Millis>(end - Clock::now());
    if (left.count() <= 0) return false;
    if (!Running()) {
      // The last output may still be in the pipes when the child is gone, so it is drained before
      // the final look.
      Wait(Millis(0));
      return found();
    }
    Collect(std::min(left, Millis(20)));
  }
  return true;
}

bool ChildProcess::Running() {
  // Once reaped, the child is unknown to waitpid, whose error would read here as still running.
  if (status_) return false;
  int raw = 0;
  pid_t done = ::waitpid(pid_, &raw, WNOHANG);
  if (done != pid_) return true;
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return false;
}

std::optional<int> ChildProcess::Wait(Millis timeout) {
  auto end = Clock::now() + timeout;
  while (Running()) {
    if (Clock::now() >= end) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      status_ = -1;
      for (int i = 0; i < 5; ++i)
        Collect(Millis(1));
      return std::nullopt;
    }
    // Emptying the pipes while waiting matters: a child blocked on a full pipe would never end.
    Collect(Millis(5));
  }
  // What is left in the pipes.
  for (int i = 0; i < 50; ++i) {
    std::size_t before = out.size() + err.size();
    Collect(Millis(1));
    if (out.size() + err.size() == before) break;
  }
  return status_;
}

TempFolder::TempFolder(const std::filesystem::path& under) {
  std::string pattern = (under / "vardeks-rec-XXXXXX").string();
  // mkdtemp writes the chosen name into the pattern, so the path is taken afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // With an error code the removal reports trouble without throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ProgramCopy::ProgramCopy(const std::filesystem::path& program) {
  namespace fs = std::filesystem;
  fs::path copy = folder_ / program.filename().string();
  fs::copy_file(program, copy);
  // The folder starts with mode 0700, so it has to be opened too, or other users could not reach
  // the copy.
  fs::permissions(folder_.Path(), fs::perms(0755));
  fs::permissions(copy, fs::perms(0755));
  path_ = copy.string();
}

}  // namespace vardeks::testing
