// vardeks-probe MODE [--commands]: the real window without the game. Sets the mode, shows the
// known picture and reports on standard output every key the game's poll gives and every
// change of the mouse driver's state:
//   ready                       the picture has been presented
//   key C                       a character, by its code
//   key 0 S                     an extended key, by its scan code
//   mouse BUTTONS X Y           the driver's state read with function 3
//   quit                        a quit request reached the poll
// With --commands it also takes commands, one a line, on standard input:
//   place X Y                   the mouse driver places the pointer (function 4)
//   mode N                      switch to mode N and show the picture again
//   line                        read a line: "reading", then "line" and the codes typed
//   fatal MESSAGE               report a fatal error and end with status 1
// Each command is answered by "done" and its first word once it has been carried out.
// Without a display a graphics mode cannot be set: it says "no display" on standard output
// and "no window" as a fatal error, and ends with 0.

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "probe_picture.h"

namespace vardeks::probe {
namespace {

void Report(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// Commands from standard input, looked for without waiting.
class Commands {
 public:
  std::optional<std::string> Next() {
    for (;;) {
      std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      pollfd input{STDIN_FILENO, POLLIN, 0};
      if (closed_ || poll(&input, 1, 0) != 1) return std::nullopt;
      char chunk[256];
      ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
      if (got <= 0) {
        closed_ = true;
        return std::nullopt;
      }
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

 private:
  std::string buffer_;
  bool closed_ = false;
};

class Probe {
 public:
  explicit Probe(Platform& platform) : platform_(platform) {}

  void Show(int mode) {
    platform_.SetMode(mode);
    DrawPicture(platform_.screen);
    marker_ = false;
    platform_.Present();
  }

  // The game's kind of loop: poll the keyboard and read the mouse, and never sleep itself.
  // Standard input cannot wake the platform's sleep, so with commands a short timed wait
  // paces the loop instead, and the poll and the read come only when they have news.
  int Run(bool commands) {
    Commands input;
    for (;;) {
      if (commands) {
        if (std::optional<std::string> command = input.Next()) {
          if (std::optional<int> status = Carry(*command)) return *status;
        }
        platform_.WaitKeyOrTime(0.02);
        if (platform_.Keys().Empty() && !MouseChanged()) continue;
      }
      std::string key = platform_.PollKey();
      if (!key.empty()) ReportKey(key);
      MouseRegisters read{3, 0, 0, 0};
      platform_.MouseInterrupt(read);
      if (read.bx != lastRead_.bx || read.cx != lastRead_.cx || read.dx != lastRead_.dx) {
        lastRead_ = read;
        Report("mouse " + std::to_string(read.bx) + " " + std::to_string(read.cx) + " " +
               std::to_string(read.dx));
      }
    }
  }

 private:
  bool MouseChanged() const {
    const MouseDriver& mouse = platform_.Mouse();
    return mouse.Buttons() != lastRead_.bx || mouse.X() != lastRead_.cx ||
           mouse.Y() != lastRead_.dx;
  }

  void ReportKey(const std::string& key) {
    if (key[0] == '\0') {
      Report("key 0 " + std::to_string(static_cast<unsigned char>(key[1])));
    } else {
      Report("key " + std::to_string(static_cast<unsigned char>(key[0])));
    }
    marker_ = !marker_;
    DrawMarker(platform_.screen, marker_);
  }

  std::optional<int> Carry(const std::string& command) {
    std::istringstream words(command);
    std::string verb;
    words >> verb;
    if (verb == "place") {
      MouseRegisters place{4, 0, 0, 0};
      words >> place.cx >> place.dx;
      platform_.MouseInterrupt(place);
    } else if (verb == "mode") {
      int mode = 0;
      words >> mode;
      Show(mode);
    } else if (verb == "line") {
      platform_.screen.Locate(platform_.screen.Mode().rows - 2, 4);
      Report("reading");
      std::string line = platform_.ReadLine(20);
      std::string codes = "line";
      for (char c : line)
        codes += " " + std::to_string(static_cast<unsigned char>(c));
      Report(codes);
    } else if (verb == "fatal") {
      std::string message;
      std::getline(words >> std::ws, message);
      platform_.ReportFatal(message);
      return 1;
    }
    Report("done " + verb);
    return std::nullopt;
  }

  Platform& platform_;
  // No read gives -1 buttons, so the first read is reported.
  MouseRegisters lastRead_{-1, -1, -1, -1};
  bool marker_ = false;
};

}  // namespace
}  // namespace vardeks::probe

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: vardeks-probe MODE [--commands]\n", stderr);
    return 2;
  }
  int mode = std::atoi(argv[1]);
  bool commands = argc > 2 && std::string(argv[2]) == "--commands";
  std::unique_ptr<vardeks::Backend> backend = vardeks::CreateSdlBackend();
  vardeks::Platform platform(*backend);
  vardeks::probe::Probe probe(platform);
  try {
    probe.Show(mode);
    vardeks::probe::Report("ready");
    return probe.Run(commands);
  } catch (const vardeks::DisplayError&) {
    platform.ConsoleLine("no display");
    platform.ReportFatal("no window");
    return 0;
  } catch (const vardeks::QuitRequest&) {
    vardeks::probe::Report("quit");
    return 0;
  }
}
