// vardeks-term-probe REPORT [--terminal[=kitty|sixel|symbols|text]] [--graphics]: the terminal
// backend without
// the game. Shows a known text screen and reports to the file REPORT every key the game's
// poll gives and every change of the mouse driver's state:
//   ready MODE PROTOCOL         the screen of the mode has been presented
//   key C | key 0 S             a character by its code, an extended key by its scan code
//   mouse BUTTONS X Y           the driver's state read with function 3
//   line CODES...               what a line read gave
//   quit                        a quit request reached the poll
// Upper-case letters are commands (reported as keys first):
//   G  graphics mode 11 (4 as text) with a known picture   T  back to the text mode
//   X  toggle one 16 x 16 box of the picture     L  read a line
//   F  a fatal error (status 1)                  C  a crash (SIGSEGV)
//   Q  end with status 0
// With --graphics it starts in mode 11.

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/terminal/terminal_backend.h"
#include "probe_graphics.h"

namespace {

using vardeks::LineShape;
using vardeks::Platform;

class Probe {
 public:
  Probe(Platform& platform, const char* report, const vardeks::TerminalBackend& backend)
      : platform_(platform), report_(report), backend_(backend) {}

  void Report(const std::string& line) {
    report_ << line << '\n';
    report_.flush();
  }

  void ShowText() {
    platform_.SetMode(vardeks::kTextMode);
    vardeks::Screen& screen = platform_.screen;
    screen.SetColors(15, 1);
    screen.Locate(1, 1);
    screen.Print("vardeks terminal probe", false);
    // The sixteen colours, each letter in its own.
    for (int colour = 0; colour < 16; ++colour) {
      screen.SetColors(colour, colour == 0 ? 7 : 0);
      screen.Locate(3, 1 + colour);
      screen.Print(std::string(1, static_cast<char>('A' + colour)), false);
    }
    // Code page 437 beyond ASCII: the face, shades, a double-line box corner.
    screen.SetColors(14, 4);
    screen.Locate(5, 1);
    screen.Print(std::string{'\x02', ' ', '\xB0', '\xB1', '\xB2', ' ', '\xC9', '\xCD', '\xBB'},
                 false);
    screen.SetColors(7, 0);
    screen.Locate(25, 80);
    screen.Print("Z", false);
    screen.Locate(10, 1);
    Shown();
  }

  void ShowGraphics() {
    // The mode the game takes: the text picture does without the 640 x 480 one.
    platform_.SetMode(backend_.GraphicsProtocol() == vardeks::terminal::Protocol::kText ? 4 : 11);
    vardeks::terminal::test::DrawProbeGraphics(platform_.screen);
    Shown();
  }

  void Shown() {
    platform_.Present();
    Report("ready " + std::to_string(platform_.screen.Mode().number) + " " +
           vardeks::terminal::ProtocolName(backend_.GraphicsProtocol()));
  }

  int Run() {
    MouseRead();
    for (;;) {
      std::string key = platform_.PollKey();
      if (!key.empty()) {
        if (key[0] == '\0') {
          Report("key 0 " + std::to_string(static_cast<unsigned char>(key[1])));
        } else {
          Report("key " + std::to_string(static_cast<unsigned char>(key[0])));
          if (std::optional<int> status = Carry(key[0])) return *status;
        }
      }
      MouseRead();
    }
  }

 private:
  void MouseRead() {
    vardeks::MouseRegisters read{3, 0, 0, 0};
    platform_.MouseInterrupt(read);
    if (read.bx == last_.bx && read.cx == last_.cx && read.dx == last_.dx) return;
    last_ = read;
    Report("mouse " + std::to_string(read.bx) + " " + std::to_string(read.cx) + " " +
           std::to_string(read.dx));
  }

  std::optional<int> Carry(char command) {
    switch (command) {
      case 'G':
        ShowGraphics();
        break;
      case 'T':
        ShowText();
        break;
      case 'X': {
        box_ = !box_;
        platform_.screen.Line(400, 160, 415, 175, box_ ? 1 : 0, LineShape::kFilledBox);
        platform_.Present();
        Report("box " + std::to_string(box_ ? 1 : 0));
        break;
      }
      case 'L': {
        std::string line = platform_.ReadLine(20);
        std::string codes = "line";
        for (char c : line)
          codes += " " + std::to_string(static_cast<unsigned char>(c));
        Report(codes);
        break;
      }
      case 'F':
        platform_.ReportFatal("probe fatal error");
        return 1;
      case 'C':
        raise(SIGSEGV);
        break;
      case 'Q':
        return 0;
      default:
        break;
    }
    return std::nullopt;
  }

  Platform& platform_;
  std::ofstream report_;
  const vardeks::TerminalBackend& backend_;
  vardeks::MouseRegisters last_{-1, -1, -1, -1};
  bool box_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: vardeks-term-probe REPORT [--terminal[=kitty|sixel|symbols|text]]\n",
               stderr);
    return 2;
  }
  vardeks::terminal::CommandLine line = vardeks::terminal::ParseCommandLine(argc - 1, argv + 1);
  std::string error;
  std::unique_ptr<vardeks::TerminalBackend> backend = vardeks::CreateTerminalBackend(
      line.terminal.value_or(vardeks::terminal::TerminalRequest{}), error);
  if (backend == nullptr) {
    std::fprintf(stderr, "vardeks-term-probe: %s\n", error.c_str());
    return 1;
  }
  Platform platform(*backend);
  backend->Serve(platform);
  Probe probe(platform, argv[1], *backend);
  // The pointer shows, as the game shows it in its menus.
  vardeks::MouseRegisters reset{0, 0, 0, 0};
  platform.MouseInterrupt(reset);
  vardeks::MouseRegisters show{1, 0, 0, 0};
  platform.MouseInterrupt(show);
  bool graphics = false;
  for (int i = 2; i < argc; ++i)
    graphics = graphics || std::string(argv[i]) == "--graphics";
  try {
    if (graphics) {
      probe.ShowGraphics();
    } else {
      probe.ShowText();
    }
    return probe.Run();
  } catch (const vardeks::QuitRequest&) {
    probe.Report("quit");
    return 0;
  }
}
