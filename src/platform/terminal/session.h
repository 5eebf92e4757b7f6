#pragma once
// The terminal itself: raw mode, the alternate screen, mouse reporting and the cursor are
// taken on opening and always given back, on a normal end, on a fatal error, on a crash
// signal and while the game is stopped. Waiting sleeps in poll(2) on the terminal and on the
// signals that concern it.

#include <termios.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/clock/quit_signals.h"
#include "platform/terminal/picture.h"

namespace vardeks::terminal {

class Session {
 public:
  // Nullptr when the two descriptors are not a terminal. With `underlineCursor` the cursor is
  // an underline while the game runs, where the terminal can change its shape.
  static std::unique_ptr<Session> Open(int input, int output, bool underlineCursor);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Gives the terminal back as it was; once is enough, later calls do nothing.
  void Restore();

  void Write(std::string_view bytes);
  // What the terminal has sent, without waiting; the end of input counts as a quit request.
  std::string Read();
  // Sleeps until the terminal sends something, a signal arrives, or the monotonic deadline.
  void Sleep(Nanos deadline);
  // Sends the questions and collects what comes back until the answers are complete or a
  // short time has passed.
  std::string Ask(std::string_view questions, std::string_view lastAnswerEnd, Nanos patience);

  // The grid as the terminal says now; the cell size when the terminal tells it.
  CellGrid Grid(CellGrid fallback) const;
  // Whether the terminal was resized since the last question.
  bool TakeResize();
  // Whether SIGINT, SIGTERM or SIGHUP came since the last question.
  bool TakeQuit();
  // Whether the game was stopped (Ctrl+Z, SIGTSTP, SIGSTOP) and continued since the last
  // question; the terminal is then taken again, and its screen is to be drawn whole.
  bool TakeContinued();
  // Whether the terminal went away since the last question: its input ended or failed, as
  // when the terminal's window is closed and the hangup signal is ignored or never comes.
  bool TakeGone();

 private:
  Session(int input, int output, const termios& saved, bool underlineCursor);
  void Take();
  void DrainWakeups();

  int input_;
  int output_;
  termios saved_;
  termios raw_{};
  bool restored_ = false;
  bool inputClosed_ = false;
  bool quitFromInput_ = false;
  QuitSignals quitSignals_;
};

}  // namespace vardeks::terminal
