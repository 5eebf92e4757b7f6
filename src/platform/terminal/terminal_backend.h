#pragma once
// The game in a terminal: the text mode as text in the terminal's colours, the graphics modes
// as images or block symbols, keys and mouse from the terminal. For a player over SSH or on a
// console without a desktop.

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/terminal/detect.h"

namespace vardeks {

class TerminalBackend : public Backend {
 public:
  // The text mode is shown as characters, not as the picture of them: the backend reads the
  // screen and the mouse driver of the platform it serves.
  virtual void Serve(const Platform& platform) = 0;
  // How the graphics modes are shown, as detected or chosen.
  virtual terminal::Protocol GraphicsProtocol() const = 0;
};

// Takes over the terminal on standard input and output; nullptr with the reason in `error`
// when they are not a terminal.
std::unique_ptr<TerminalBackend> CreateTerminalBackend(const terminal::TerminalRequest& request,
                                                       std::string& error);

}  // namespace vardeks
