#pragma once
// What happens when an operation on the records file fails: a file that another copy of the
// game holds is waited for and tried again for as long as it is held; a file that may not be
// written is tried again twice, since a lock is not the only cause of that refusal and the
// others never go away; anything else ends the program with the error's report.

#include <utility>

#include "platform/files/file_service.h"

namespace vardeks {

struct Game;

inline constexpr double kFileRetrySeconds = 5;
inline constexpr int kNotWritableRetries = 2;

enum class FileErrorAction { kRetry, kEnd };

// The decision for one failure; `refusals` counts the failures of this operation that were
// not locks, and is raised here.
FileErrorAction DecideOnFileError(FileFault fault, int& refusals);

// Installed around the opens and transfers of the load and of the exit: Run carries out one
// file operation, waiting 5 seconds or until a key is typed before each retry (the key stays
// for the next poll). A quit request during the wait goes on to the caller.
class FileErrorHandler {
 public:
  explicit FileErrorHandler(Game& g) : g_(g) {}

  template <class Operation>
  auto Run(Operation&& operation) -> decltype(operation()) {
    int refusals = 0;
    for (;;) {
      try {
        return operation();
      } catch (const FileError& error) {
        Handle(error, refusals);
      }
    }
  }

 private:
  // Waits before the retry, or raises the error again.
  void Handle(const FileError& error, int& refusals);

  Game& g_;
};

}  // namespace vardeks
