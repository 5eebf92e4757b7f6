// The sixel path in a real terminal: xterm as a VT340 under Xvfb. The probe finds sixel from
// xterm's answers by itself, and what xterm then shows is the picture the probe drew.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "picture_check.h"
#include "platform/screen/render.h"
#include "platform/screen/screen.h"
#include "platform/terminal/picture.h"
#include "probe_graphics.h"
#include "tmux.h"
#include "x_display.h"

namespace vardeks::terminal::test {
namespace {

using namespace std::chrono_literals;

constexpr int kColumns = 100;
constexpr int kRows = 30;

// The probe's screen as presented: the picture with the pointer at the top left.
Frame ProbeFrame() {
  Screen screen;
  screen.SetMode(11);
  DrawProbeGraphics(screen);
  Frame frame;
  RenderFrame(screen, Overlay{true, 0, 0, false}, frame);
  return frame;
}

void SavePpm(const Frame& frame, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << frame.width << " " << frame.height << "\n255\n";
  for (std::uint32_t rgb : frame.pixels)
    out << static_cast<char>(rgb >> 16) << static_cast<char>(rgb >> 8) << static_cast<char>(rgb);
}

TEST(XtermSixel, TheImageXtermShowsIsThePictureDrawn) {
  xdisplay::XServer server({1200, 900});
  std::string pattern = (std::filesystem::temp_directory_path() / "vardeks-xterm-XXXXXX");
  std::filesystem::path folder = mkdtemp(pattern.data());
  std::filesystem::path report = folder / "report";
  xdisplay::EnvChanges env = server.Env();
  env["TMUX"] = "";
  env["STY"] = "";
  xdisplay::Process xterm(
      {"xterm", "-ti", "vt340", "-b", "0", "-title", "vardeks-sixel", "-geometry",
       std::to_string(kColumns) + "x" + std::to_string(kRows) + "+0+0", "-xrm",
       "XTerm*sixelScrolling: true", "-e", VARDEKS_TERM_PROBE, report.string(), "--graphics"},
      {env, false});
  ASSERT_TRUE(Tmux::Eventually([&] {
    return ReadFile(report).find("ready 11 ") != std::string::npos;
  })) << ReadFile(report);
  EXPECT_NE(ReadFile(report).find("ready 11 sixel"), std::string::npos) << ReadFile(report);
  std::optional<xdisplay::WindowId> window = server.FindWindow("vardeks-sixel", 10000ms);
  ASSERT_TRUE(window.has_value());
  ViewRect area = server.Geometry(*window);
  // Sixel keeps off the last row, where an image would scroll the screen.
  CellGrid grid{kColumns, kRows - 1, area.width / kColumns, area.height / kRows};
  PictureCells cells = LayoutPicture(grid, {640, 480});
  Frame expected = ProbeFrame();
  // xterm may still be drawing: the last comparison counts.
  PictureDifference difference;
  Frame shown;
  Tmux::Eventually(
      [&] {
        shown = server.Grab(area);
        difference = ComparePicture(expected, grid, cells, [&](int x, int y) {
          return shown.pixels[static_cast<std::size_t>(y) * shown.width + x];
        });
        return difference.count == 0;
      },
      5000ms);
  int wrong = difference.count;
  std::string first = difference.first;
  if (wrong != 0) SavePpm(shown, folder.parent_path() / "vardeks-xterm-sixel.ppm");
  EXPECT_EQ(wrong, 0) << "first at " << first << ", cells " << grid.cellWidth << " x "
                      << grid.cellHeight << "; the screenshot is in "
                      << (folder.parent_path() / "vardeks-xterm-sixel.ppm");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vardeks::terminal::test
