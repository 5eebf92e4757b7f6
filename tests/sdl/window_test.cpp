// The real window under an X server of each test's own, driven the way a player drives it:
// keys and pointer moves go in through xdotool, and what the game would see comes out of the
// probe's reports; the picture is read back from the screen.

#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/screen/render.h"
#include "platform/screen/screen.h"
#include "platform/screen/viewport.h"
#include "probe_picture.h"
#include "x_display.h"

namespace vardeks {
namespace {

using namespace xdisplay;
using namespace std::chrono_literals;

constexpr Size kDesktop{1600, 1200};
constexpr milliseconds kPatience = 5s;
// A game that stands still sleeps a second at a time, from just after it has drawn; this far
// after the probe's "ready" a sleep has most of its second to go, far more than a wake-up.
constexpr milliseconds kIntoASleep = 1200ms;
constexpr milliseconds kWakeUp = 300ms;

// The picture the probe presents in that mode, its marker lit after an odd number of keys.
Frame ProbeFrame(int mode, bool lit = false) {
  Screen screen;
  screen.SetMode(mode);
  probe::DrawPicture(screen);
  if (lit) probe::DrawMarker(screen, true);
  Frame frame;
  RenderFrame(screen, Overlay{}, frame);
  return frame;
}

std::string Hex(std::uint32_t pixel) {
  std::ostringstream out;
  out << "0x" << std::hex << pixel;
  return out.str();
}

// The picture's rows (or columns) that may show at a window row: the one under the row's
// centre, and where that centre lies a hair past a boundary, the one before it too, since
// the renderer steps through the picture in fixed point and loses a little every step.
struct Sources {
  int under;
  int before;  // -1 when only one may show
};

Sources SourcesAt(int windowPosition, int start, int span, int pictureSpan) {
  std::int64_t numerator = std::int64_t{2 * (windowPosition - start) + 1} * pictureSpan;
  std::int64_t denominator = 2 * std::int64_t{span};
  int source = static_cast<int>(numerator / denominator);
  bool nearBoundary = source > 0 && numerator % denominator * 50 < denominator;
  return {source, nearBoundary ? source - 1 : -1};
}

// Empty when the shot of the window shows the picture in the rectangle, nearest neighbour,
// black around it; else the first row that differs.
std::string FirstDifferentRow(const Frame& picture, ViewRect rect, const Frame& shot) {
  auto pixel = [&picture](int x, int y) {
    return picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
  };
  std::vector<Sources> columns;
  for (int x = 0; x < shot.width; ++x) {
    columns.push_back(SourcesAt(x, rect.x, rect.width, picture.width));
  }
  for (int y = 0; y < shot.height; ++y) {
    bool rowInside = y >= rect.y && y < rect.y + rect.height;
    Sources row = SourcesAt(y, rect.y, rect.height, picture.height);
    int differ = 0;
    int first = -1;
    std::uint32_t wanted = 0, got = 0;
    for (int x = 0; x < shot.width; ++x) {
      std::uint32_t actual = shot.pixels[static_cast<std::size_t>(y) * shot.width + x];
      bool inside = rowInside && x >= rect.x && x < rect.x + rect.width;
      std::uint32_t expected = inside ? pixel(columns[x].under, row.under) : 0;
      bool match = actual == expected;
      if (inside && !match) {
        for (int sy : {row.under, row.before}) {
          for (int sx : {columns[x].under, columns[x].before}) {
            match = match || (sx >= 0 && sy >= 0 && pixel(sx, sy) == actual);
          }
        }
      }
      if (match) continue;
      if (differ++ == 0) {
        first = x;
        wanted = expected;
        got = actual;
      }
    }
    if (differ > 0) {
      std::string where =
          rowInside ? " (picture row " + std::to_string(row.under) + ")" : " (border)";
      return "window row " + std::to_string(y) + where + ": " + std::to_string(differ) +
             " pixels differ, the first at x " + std::to_string(first) + ", wanted " + Hex(wanted) +
             ", got " + Hex(got);
    }
  }
  return "";
}

// The next line of the process's output that starts with the prefix, skipping the others;
// empty when none came in time.
std::string NextLineStarting(Process& process, const std::string& prefix) {
  Clock::time_point end = Clock::now() + kPatience;
  while (Clock::now() < end) {
    std::optional<std::string> line =
        process.ReadLine(std::chrono::duration_cast<milliseconds>(end - Clock::now()));
    if (!line) break;
    if (line->starts_with(prefix)) return *line;
  }
  return "";
}

class RealWindow : public ::testing::Test {
 protected:
  explicit RealWindow(Size desktop = kDesktop) : server_(desktop) {}

  void SetUp() override {
    // Held keys must not repeat when the machine is slow.
    ASSERT_EQ(RunCommand({"xset", "r", "off"}, server_.Env()).status, 0);
  }

  // Starts the probe and waits for its picture; with commands unless told otherwise.
  void StartProbe(int mode, bool commands = true) {
    std::vector<std::string> argv{VARDEKS_PROBE, std::to_string(mode)};
    if (commands) argv.push_back("--commands");
    probe_ = std::make_unique<Process>(argv, Process::Options{server_.Env(), true});
    ASSERT_EQ(NextReport("ready"), "ready") << probe_->ErrorOutput();
    // The first read is always reported; after it, every report is news.
    ASSERT_TRUE(NextReport("mouse").starts_with("mouse 0 "));
    std::optional<WindowId> window = server_.FindWindow("vardeks", kPatience);
    ASSERT_TRUE(window.has_value());
    window_ = *window;
  }

  std::string NextReport(const std::string& prefix) { return NextLineStarting(*probe_, prefix); }

  std::vector<std::string> NextKeys(std::size_t count) {
    std::vector<std::string> keys;
    while (keys.size() < count) {
      std::string key = NextReport("key ");
      if (key.empty()) break;
      keys.push_back(key);
    }
    return keys;
  }

  std::string Command(const std::string& command) {
    probe_->Write(command + "\n");
    std::string verb = command.substr(0, command.find(' '));
    return NextReport("done " + verb);
  }

  void Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_EQ(RunCommand(args, server_.Env()).status, 0);
  }

  void Keys(const std::vector<std::string>& names) {
    std::vector<std::string> args{"key", "--delay", "20"};
    args.insert(args.end(), names.begin(), names.end());
    Xdotool(args);
  }

  bool NumLockOn() {
    return RunCommand({"xset", "q"}, server_.Env()).output.find("Num Lock:    on") !=
           std::string::npos;
  }

  // Waits until the window shows the probe's picture of that mode in the rectangle;
  // empty then, else the difference last seen.
  std::string AwaitPicture(int mode, ViewRect rect, bool lit = false) {
    Frame picture = ProbeFrame(mode, lit);
    std::string difference;
    Clock::time_point end = Clock::now() + kPatience;
    do {
      ViewRect geometry = server_.Geometry(window_);
      Frame shot = server_.Grab(geometry);
      difference = shot.pixels.empty() ? "the window could not be read"
                                       : FirstDifferentRow(picture, rect, shot);
      if (difference.empty()) break;
      std::this_thread::sleep_for(20ms);
    } while (Clock::now() < end);
    return difference;
  }

  ViewRect AwaitGeometry(Size size) {
    ViewRect geometry;
    Clock::time_point end = Clock::now() + kPatience;
    do {
      geometry = server_.Geometry(window_);
      if (geometry.width == size.width && geometry.height == size.height) break;
      std::this_thread::sleep_for(10ms);
    } while (Clock::now() < end);
    return geometry;
  }

  XServer server_;
  std::unique_ptr<Process> probe_;
  WindowId window_ = 0;
};

struct ModeCase {
  int mode;
  Size desktop;
  Size window;  // the first size: twice the mode across, 4:3, if the desktop has room
};

void PrintTo(const ModeCase& c, std::ostream* out) {
  *out << "mode " << c.mode << " on " << c.desktop.width << " x " << c.desktop.height;
}

class ModePicture : public RealWindow, public ::testing::WithParamInterface<ModeCase> {
 protected:
  ModePicture() : RealWindow(GetParam().desktop) {}
};

TEST_P(ModePicture, OpensAtTheFourThreeSizeAndShowsThePictureWhole) {
  const ModeCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartProbe(c.mode));
  ViewRect geometry = server_.Geometry(window_);
  EXPECT_EQ(geometry.width, c.window.width);
  EXPECT_EQ(geometry.height, c.window.height);
  EXPECT_EQ(geometry.x, (c.desktop.width - c.window.width) / 2) << "centred";
  EXPECT_EQ(geometry.y, (c.desktop.height - c.window.height) / 2) << "centred";
  EXPECT_EQ(AwaitPicture(c.mode, {0, 0, c.window.width, c.window.height}), "");
}

INSTANTIATE_TEST_SUITE_P(
    EveryMode, ModePicture,
    ::testing::Values(ModeCase{0, kDesktop, {1440, 1080}}, ModeCase{11, kDesktop, {1280, 960}},
                      ModeCase{4, kDesktop, {1280, 960}}, ModeCase{3, kDesktop, {1440, 1080}},
                      ModeCase{2, kDesktop, {1280, 960}},
                      // Too small for twice: once, within the desktop.
                      ModeCase{11, {1024, 768}, {640, 480}}, ModeCase{0, {1024, 768}, {720, 540}}),
    [](const auto& info) {
      return "Mode" + std::to_string(info.param.mode) + "On" +
             std::to_string(info.param.desktop.width);
    });

TEST_F(RealWindow, KeepsItsSizeAcrossModesAndLetterboxesAnotherShape) {
  ASSERT_NO_FATAL_FAILURE(StartProbe(11));
  ASSERT_EQ(Command("mode 0"), "done mode");
  EXPECT_EQ(AwaitGeometry({1280, 960}), (ViewRect{160, 120, 1280, 960})) << "the text mode";
  EXPECT_EQ(AwaitPicture(0, {0, 0, 1280, 960}), "") << "too narrow for twice: fractional";

  // The whole window must stay on the screen to be read back.
  Xdotool({"windowmove", std::to_string(window_), "0", "0"});
  Xdotool({"windowsize", std::to_string(window_), "1600", "960"});
  ASSERT_EQ(AwaitGeometry({1600, 960}).width, 1600);
  EXPECT_EQ(AwaitPicture(0, {160, 0, 1280, 960}), "") << "black at the sides";
  ASSERT_EQ(Command("mode 11"), "done mode");
  EXPECT_EQ(AwaitPicture(11, {160, 0, 1280, 960}), "") << "640 x 480 twice, at the sides";
  Xdotool({"windowsize", std::to_string(window_), "1000", "1000"});
  ASSERT_EQ(AwaitGeometry({1000, 1000}).width, 1000);
  EXPECT_EQ(AwaitPicture(11, {0, 125, 1000, 750}), "") << "black above and below";
}

TEST_F(RealWindow, APictureThatChangesInPlacesShowsTheChangeAndNothingElse) {
  // Each key the probe reads lights or clears its marker: a present of one small part.
  ASSERT_NO_FATAL_FAILURE(StartProbe(11));
  Xdotool({"windowmove", std::to_string(window_), "0", "0"});
  struct Step {
    const char* mode;  // nullptr: stay in the mode
    int number;
    Size window;
    ViewRect rect;
    const char* why;
  };
  const Step steps[] = {
      {nullptr, 11, {1280, 960}, {0, 0, 1280, 960}, "640 x 480 twice"},
      {"mode 0", 0, {1280, 960}, {0, 0, 1280, 960}, "the text screen, fractional"},
      {nullptr, 0, {1600, 960}, {160, 0, 1280, 960}, "the text screen, black at the sides"},
      {"mode 2", 2, {1000, 1000}, {0, 125, 1000, 750}, "640 x 200, black above and below"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.why);
    if (step.mode != nullptr) {
      ASSERT_EQ(Command(step.mode), "done mode");
    }
    Xdotool({"windowsize", std::to_string(window_), std::to_string(step.window.width),
             std::to_string(step.window.height)});
    ASSERT_EQ(AwaitGeometry(step.window).width, step.window.width);
    ASSERT_EQ(AwaitPicture(step.number, step.rect), "") << "before any key";
    for (bool lit : {true, false}) {
      Keys({"x"});
      ASSERT_EQ(NextKeys(1), (std::vector<std::string>{"key 120"}));
      EXPECT_EQ(AwaitPicture(step.number, step.rect, lit), "") << (lit ? "lit" : "cleared");
    }
  }
}

TEST_F(RealWindow, GreyKeysAndTheKeypadGiveScanCodesAndNumLockTypesDigits) {
  ASSERT_NO_FATAL_FAILURE(StartProbe(11));
  ASSERT_FALSE(NumLockOn());
  struct Case {
    const char* key;
    const char* report;
  };
  const std::vector<Case> numLockOff{
      {"Up", "key 0 72"},        {"Down", "key 0 80"},      {"Left", "key 0 75"},
      {"Right", "key 0 77"},     {"Home", "key 0 71"},      {"End", "key 0 79"},
      {"Prior", "key 0 73"},     {"Next", "key 0 81"},      {"Insert", "key 0 82"},
      {"Delete", "key 0 83"},    {"F1", "key 0 59"},        {"F10", "key 0 68"},
      {"KP_Home", "key 0 71"},   {"KP_Up", "key 0 72"},     {"KP_Prior", "key 0 73"},
      {"KP_Left", "key 0 75"},   {"KP_Begin", "key 0 76"},  {"KP_Right", "key 0 77"},
      {"KP_End", "key 0 79"},    {"KP_Down", "key 0 80"},   {"KP_Next", "key 0 81"},
      {"KP_Insert", "key 0 82"}, {"KP_Delete", "key 0 83"}, {"KP_Subtract", "key 0 74"},
      {"KP_Add", "key 0 78"},    {"Return", "key 13"},      {"KP_Enter", "key 13"},
      {"Escape", "key 27"},      {"BackSpace", "key 8"},    {"Tab", "key 9"},
  };
  // The same keys with NumLock on: the keypad types, the grey keys do not change.
  const std::vector<Case> numLockOn{
      {"KP_Home", "key 55"},         {"KP_Up", "key 56"},
      {"KP_Prior", "key 57"},        {"KP_Begin", "key 53"},
      {"KP_End", "key 49"},          {"KP_Insert", "key 48"},
      {"KP_Delete", "key 46"},       {"Up", "key 0 72"},
      {"Home", "key 0 71"},          {"KP_Subtract", "key 0 74"},
      {"shift+KP_Home", "key 0 71"},
  };
  for (const auto* cases : {&numLockOff, &numLockOn}) {
    if (cases == &numLockOn) {
      Keys({"Num_Lock"});
      ASSERT_TRUE(NumLockOn());
    }
    std::vector<std::string> names;
    for (const Case& c : *cases)
      names.push_back(c.key);
    Keys(names);
    std::vector<std::string> keys = NextKeys(cases->size());
    ASSERT_EQ(keys.size(), cases->size());
    for (std::size_t i = 0; i < cases->size(); ++i) {
      EXPECT_EQ(keys[i], (*cases)[i].report) << (*cases)[i].key;
    }
  }
}

TEST_F(RealWindow, CharacterKeysFollowTheLayoutShiftCapsLockAndCtrl) {
  ASSERT_NO_FATAL_FAILURE(StartProbe(11));
  const std::vector<std::string> names{"a",         "shift+a", "Caps_Lock", "a",     "shift+a",
                                       "Caps_Lock", "1",       "shift+1",   "minus", "shift+minus",
                                       "space",     "ctrl+c",  "shift+Tab", "z"};
  const std::vector<std::string> expected{"key 97", "key 65", "key 65",   "key 97",
                                          "key 49", "key 33", "key 45",   "key 95",
                                          "key 32", "key 3",  "key 0 15", "key 122"};
  Keys(names);
  EXPECT_EQ(NextKeys(expected.size()), expected);
}

TEST_F(RealWindow, AHeldKeyRepeatsAtTheDesktopsRate) {
  ASSERT_NO_FATAL_FAILURE(StartProbe(11));
  ASSERT_EQ(RunCommand({"xset", "r", "on", "r", "rate", "200", "25"}, server_.Env()).status, 0);
  Xdotool({"keydown", "a"});
  // The press, and after 200 ms a repeat every 40 ms: about eight keys in 500 ms.
  std::this_thread::sleep_for(500ms);
  Xdotool({"keyup", "a"});
  Keys({"z"});
  int typed = 0;
  for (std::string key = NextReport("key "); key == "key 97"; key = NextReport("key "))
    ++typed;
  EXPECT_GE(typed, 4);
  EXPECT_LE(typed, 20) << "no repeat comes twice";
}

TEST_F(RealWindow, AltEnterAndF11ToggleTheFullScreenAndTheGameNeverSeesThem) {
  ASSERT_NO_FATAL_FAILURE(StartProbe(11));
  server_.WatchFullscreenRequests();
  Keys({"alt+Return", "F11", "alt+KP_Enter", "F11", "x"});
  EXPECT_EQ(NextKeys(1), (std::vector<std::string>{"key 120"}));
  // Without a window manager nothing changes the window, but the requests show.
  EXPECT_EQ(server_.FullscreenRequests(), (std::vector<bool>{true, false, true, false}));
}

TEST_F(RealWindow, PointerMovesAndButtonsReachTheDriverThroughTheScaling) {
  // The text screen: 720 x 400 pixels in a 1440 x 1080 window, a 640 x 200 driver range.
  // The window opens under the pointer, which rests in the middle of the desktop; that is no
  // movement, so the driver is still at (0, 0), and the first move goes elsewhere.
  ASSERT_NO_FATAL_FAILURE(StartProbe(0));
  struct Case {
    int x, y;
    const char* report;
  };
  const Case moves[] = {
      {9, 11, "mouse 0 4 2"},          {0, 0, "mouse 0 0 0"},       {720, 540, "mouse 0 320 100"},
      {1439, 1079, "mouse 0 639 199"}, {14, 1075, "mouse 0 6 199"},
  };
  for (const Case& c : moves) {
    Xdotool({"mousemove", "--window", std::to_string(window_), std::to_string(c.x),
             std::to_string(c.y)});
    EXPECT_EQ(NextReport("mouse"), c.report) << "window (" << c.x << ", " << c.y << ")";
  }
  const std::pair<const char*, const char*> buttons[] = {
      {"mousedown 1", "mouse 1 6 199"}, {"mousedown 3", "mouse 3 6 199"},
      {"mouseup 1", "mouse 2 6 199"},   {"mouseup 3", "mouse 0 6 199"},
      {"mousedown 2", nullptr},  // the middle button is no button of the driver
      {"mouseup 2", nullptr},           {"mousedown 3", "mouse 2 6 199"},
      {"mouseup 3", "mouse 0 6 199"},
  };
  for (const auto& [action, report] : buttons) {
    std::istringstream words(action);
    std::string verb, button;
    words >> verb >> button;
    Xdotool({verb, button});
    if (report != nullptr) {
      EXPECT_EQ(NextReport("mouse"), report) << action;
    }
  }
}

TEST_F(RealWindow, TheDesktopCursorIsHiddenOverTheWindowOnly) {
  // The game draws the mouse driver's pointer into the picture itself.
  ASSERT_NO_FATAL_FAILURE(StartProbe(11));
  Xdotool({"mousemove", "--window", std::to_string(window_), "600", "600"});
  ASSERT_EQ(NextReport("mouse"), "mouse 0 300 300");
  EXPECT_FALSE(server_.CursorVisible());
  Xdotool({"mousemove", "5", "5"});
  EXPECT_TRUE(server_.CursorVisible()) << "the desktop's own cursor outside the window";
}

TEST_F(RealWindow, PlacingThePointerMovesTheDesktopPointerToMatch) {
  ASSERT_NO_FATAL_FAILURE(StartProbe(11));
  ViewRect window = server_.Geometry(window_);
  Xdotool({"mousemove", "--window", std::to_string(window_), "600", "600"});
  EXPECT_EQ(NextReport("mouse"), "mouse 0 300 300");
  ASSERT_EQ(Command("place 100 50"), "done place");
  // Twice across and down: the centre of driver position (100, 50) is window (201, 101).
  RunResult location = RunCommand({"xdotool", "getmouselocation"}, server_.Env());
  EXPECT_EQ(location.output.substr(0, location.output.find(" screen")),
            "x:" + std::to_string(window.x + 201) + " y:" + std::to_string(window.y + 101));
  EXPECT_EQ(NextReport("mouse"), "mouse 0 100 50") << "the motion of our own move changes nothing";
  Xdotool({"mousemove_relative", "--", "10", "-20"});
  EXPECT_EQ(NextReport("mouse"), "mouse 0 105 40") << "the player moves on from there";
}

TEST_F(RealWindow, LineInputTakesTheLayoutsTextOnceAndOnlyWhileALineIsRead) {
  // Keys of their own for the letters outside ASCII: xdotool would otherwise lend a key to
  // each for a moment, and the window may look the key up after it has been taken back.
  ASSERT_EQ(RunCommand({"xmodmap", "-e", "keycode any = eacute", "-e", "keycode any = EuroSign",
                        "-e", "keycode any = udiaeresis"},
                       server_.Env())
                .status,
            0);
  ASSERT_NO_FATAL_FAILURE(StartProbe(11));
  probe_->Write("line\n");
  ASSERT_EQ(NextReport("reading"), "reading");
  // Typed characters, one a key: the shifted ones, keypad digits with NumLock, two letters
  // outside ASCII; the euro sign is not in code page 437 and is dropped, and keypad Home
  // with NumLock off is no character.
  Xdotool({"type", "--delay", "20", "Ab1!"});
  Keys({"shift+a", "Num_Lock", "KP_Home", "KP_Subtract", "Num_Lock", "KP_Home"});
  Keys({"eacute", "EuroSign", "udiaeresis", "Return", "x"});
  EXPECT_EQ(NextReport("line"), "line 65 98 49 33 65 55 45 130 129");
  EXPECT_EQ(NextReport("key"), "key 120") << "after the line, a key comes once, as a key";
}

TEST_F(RealWindow, FatalErrorIsPrintedAndShownInAMessageBox) {
  ASSERT_NO_FATAL_FAILURE(StartProbe(11));
  probe_->Write("fatal Disk full\n");
  std::vector<WindowId> windows;
  for (Clock::time_point end = Clock::now() + kPatience;
       windows.size() < 2 && Clock::now() < end;) {
    windows = server_.WindowsTitled("vardeks");
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(windows.size(), 2u) << "the game's window and the message box";
  EXPECT_EQ(probe_->Wait(200ms), std::nullopt) << "the message waits for the player";
  WindowId box = windows[0] == window_ ? windows[1] : windows[0];
  Xdotool({"key", "--window", std::to_string(box), "Return"});
  EXPECT_EQ(probe_->Wait(kPatience), 1);
  EXPECT_NE(probe_->ErrorOutput().find("vardeks: Disk full"), std::string::npos)
      << probe_->ErrorOutput();
}

// A quit request reaches the game at its next input call, even while it sleeps.
struct QuitCase {
  const char* name;
  int signal;  // 0: the window's close button
};

void PrintTo(const QuitCase& c, std::ostream* out) {
  *out << c.name;
}

class QuitRequest : public RealWindow, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitRequest, WakesTheSleepingGameAndEndsItAtItsNextInputCall) {
  // Without commands the probe sleeps as the game does, until an event or a second passes.
  ASSERT_NO_FATAL_FAILURE(StartProbe(11, false));
  std::this_thread::sleep_for(kIntoASleep);
  Clock::time_point asked = Clock::now();
  if (GetParam().signal != 0) {
    probe_->Signal(GetParam().signal);
  } else {
    server_.Close(window_);
  }
  EXPECT_EQ(NextReport("quit"), "quit");
  EXPECT_LT(Clock::now() - asked, kWakeUp) << "the sleep ends at once";
  EXPECT_EQ(probe_->Wait(kPatience), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, QuitRequest,
                         ::testing::Values(QuitCase{"Interrupt", SIGINT},
                                           QuitCase{"Terminate", SIGTERM},
                                           QuitCase{"HangUp", SIGHUP}, QuitCase{"CloseButton", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NoDisplay, GraphicsModesFailAndTheConsoleStillWorks) {
  const EnvChanges noDisplay{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
  Process graphics({VARDEKS_PROBE, "11"}, {noDisplay, true});
  EXPECT_EQ(NextLineStarting(graphics, "no display"), "no display");
  EXPECT_EQ(graphics.Wait(kPatience), 0);
  EXPECT_NE(graphics.ErrorOutput().find("vardeks: no window"), std::string::npos)
      << graphics.ErrorOutput();

  // The text mode needs no window; without one the game still sleeps and wakes for a signal.
  Process text({VARDEKS_PROBE, "0"}, {noDisplay, true});
  ASSERT_EQ(NextLineStarting(text, "ready"), "ready");
  std::this_thread::sleep_for(kIntoASleep);
  Clock::time_point asked = Clock::now();
  text.Signal(SIGTERM);
  EXPECT_EQ(NextLineStarting(text, "quit"), "quit");
  EXPECT_LT(Clock::now() - asked, kWakeUp);
  EXPECT_EQ(text.Wait(kPatience), 0);
}

}  // namespace
}  // namespace vardeks
