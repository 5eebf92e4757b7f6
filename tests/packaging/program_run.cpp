/*
 * Runs a child process to its end with a changed environment, working folder and redirected
 * streams, and returns its status and printed text. RunProgram makes a TemporaryFolder for two
 * stream files, forks, lets the child redirect itself and exec, waits, then loads both files
 * through ReadFile. The loading has to come before the function returns, because the folder's
 * destructor deletes them.
 */
#include "program_run.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vardeks::packaging {

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
  std::string pattern = std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX");
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ProgramRun RunProgram(const std::vector<std::string>& argv, const Environment& changes,
                      const std::filesystem::path& folder) {
  // Both streams go to files, so that a chatty program can never block on a full pipe.
  TemporaryFolder streams;
  std::string outputPath = streams.Path() / "output";
  std::string errorsPath = streams.Path() / "errors";
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Changes only the child's copy of the environment, and before execvp, so a new PATH also
    // decides where argv[0] is found.
    for (const auto& [name, value] : changes) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int nothing = open("/dev/null", O_RDONLY);
    if (output < 0 || errors < 0 || nothing < 0) _exit(125);
    dup2(nothing, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(errors, STDERR_FILENO);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(125);
    std::vector<char*> args;
    for (const std::string& arg : argv)
      args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails; 127 is the shell's status for a command not found. _exit
    // ends the child at once, without flushing stdio buffers that fork copied from the parent.
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ProgramRun run;
  // A program killed by SIGKILL (9) gives 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.output = ReadFile(outputPath);
  run.errors = ReadFile(errorsPath);
  return run;
}

}  // namespace vardeks::packaging
