/*
 * Decides whether a failed file operation is tried again, and carries that out: Handle either
 * waits and returns or lets the error go on.
 */
#include "records/file_error_handler.h"

#include "game/game.h"
#include "platform/platform.h"

namespace vardeks {

// Changed: docs/decisions.md#flock-locks and docs/decisions.md#refusal-retried-twice
FileErrorAction DecideOnFileError(FileFault fault, int& refusals) {
  if (fault == FileFault::kLocked) return FileErrorAction::kRetry;
  if (fault == FileFault::kNotWritable && refusals < kNotWritableRetries) {
    ++refusals;
    return FileErrorAction::kRetry;
  }
  return FileErrorAction::kEnd;
}

void FileErrorHandler::Handle(const FileError& error, int& refusals) {
  // The bare throw raises the error being handled, so Handle may run only inside a catch block.
  if (DecideOnFileError(error.fault, refusals) == FileErrorAction::kEnd) throw;
  g_.platform.WaitKeyOrTime(kFileRetrySeconds);
}

}  // namespace vardeks
