#pragma once
// The ways out of the game's code that are not a return: the program's end, a fatal error
// that the platform reports to the player, a display mode the hardware refuses, and the
// player's request to quit (closing the window).

#include <stdexcept>
#include <string>

namespace vardeks {

// Thrown by Platform::End; the program entry turns it into the exit status.
struct ProgramEnd {
  int status;
};

// An error that the game does not catch: the platform shows the message and the program
// ends with status 1.
struct FatalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Set mode with a mode that the display cannot show.
struct DisplayError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The player closed the window or the process was asked to stop; raised once, at the next
// input call after the request.
struct QuitRequest {
  // Raised out of line input: the line as far as it was typed.
  std::string typedLine;
};

}  // namespace vardeks
