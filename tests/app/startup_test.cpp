// Start-up: which display mode is chosen, the geometry and cell images that come with it, and
// the end when no mode can be set.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/startup.h"
#include "game/game.h"
#include "platform/errors.h"
#include "platform/files/memory_file_service.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/script_status.h"
#include "platform/platform.h"
#include "script_run.h"

namespace vardeks {
namespace {

// One display set-up and what StartUp must make of it. The rows below fill the fields by position,
// so a new field has to go at the same place in each row.
struct ModeCase {
  std::set<int> available;
  int mode, width, height, charWidth, charHeight, cellWidth, cellHeight, shortRows;
  // In the rows below the image is the cell less 3 across and less 2 down, plus shortRows: 16 x 8
  // with shortRows 1 gives 13 x 7.
  int imageWidth, imageHeight;
  // Modes refused before one could be set. They are tried in the order 11, 4, 3, 2, so {3, 2}
  // counts 2 errors, for 11 and 4.
  int errors;
};

TEST(StartUp, FirstModeOfTheTableThatCanBeSetIsChosen) {
  // Mode 2 is available in each row, so a search that began at the wrong end would choose it
  // everywhere and fail the first three.
  const ModeCase cases[] = {
      {{11, 4, 3, 2}, 11, 640, 480, 8, 16, 16, 16, 0, 13, 14, 0},
      {{4, 2}, 4, 640, 400, 8, 16, 16, 16, 0, 13, 14, 1},
      {{3, 2}, 3, 720, 348, 9, 14, 18, 14, 0, 15, 12, 2},
      {{2}, 2, 640, 200, 8, 8, 16, 8, 1, 13, 7, 3},
  };
  for (const ModeCase& c : cases) {
    HeadlessBackend backend(c.available);
    Platform platform(backend);
    MemoryFileService files;  // the records file stays in memory
    platform.UseFiles(files);
    Game g(platform);
    StartUp(g);
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    EXPECT_EQ(platform.screen.Mode().number, c.mode);
    EXPECT_EQ(g.screenMode, c.mode);
    EXPECT_EQ(g.screenWidth, c.width);
    EXPECT_EQ(g.screenHeight, c.height);
    EXPECT_EQ(g.charWidth, c.charWidth);
    EXPECT_EQ(g.charHeight, c.charHeight);
    EXPECT_EQ(g.cellWidth, c.cellWidth);
    EXPECT_EQ(g.cellHeight, c.cellHeight);
    EXPECT_EQ(g.shortRows, c.shortRows);
    EXPECT_EQ(g.modeErrorCount, c.errors);
    // Words count from 1: the width, the height, then the row patterns from word 3.
    for (const CellImage* image : {&g.hatchImage, &g.blankImage, &g.solidImage, &g.noiseImage}) {
      EXPECT_EQ(Word(*image, 1), c.imageWidth);
      EXPECT_EQ(Word(*image, 2), c.imageHeight);
    }
    EXPECT_EQ(g.bombImageCaptured, 0);
  }
}

TEST(StartUp, CellImagesHoldTheirPatternsInAllEighteenRowWords) {
  HeadlessBackend backend;
  Platform platform(backend);
  MemoryFileService files;  // the records file stays in memory
  platform.UseFiles(files);
  Game g(platform);
  StartUp(g);
  std::set<std::int16_t> noise;
  // Words 3 to 20 make 18 rows, more than the tallest image above shows (14), so the rows past its
  // height are checked too.
  for (int word = 3; word <= 20; ++word) {
    // Word gives a signed value, in which 0xAAAA is negative; without the cast the comparison
    // would fail.
    EXPECT_EQ(static_cast<std::uint16_t>(Word(g.hatchImage, word)), 0xAAAA) << "word " << word;
    EXPECT_EQ(Word(g.blankImage, word), 0) << "word " << word;
    EXPECT_EQ(Word(g.solidImage, word), -1) << "word " << word;
    noise.insert(Word(g.noiseImage, word));
  }
  // Chance may repeat a pattern among the 18, so the test asks only for more than 10 different
  // ones.
  EXPECT_GT(noise.size(), 10u) << "the noise rows are random patterns";
}

TEST(StartUp, TwoRunsSeededFromTheClockBuildDifferentNoise) {
  // Each call builds a game of its own and returns the image by value, since the game ends with
  // the call.
  auto noiseAt = [](double seconds) {
    HeadlessBackend backend;
    backend.SetWallClockStart(seconds);
    Platform platform(backend);
    MemoryFileService files;  // the records file stays in memory
    platform.UseFiles(files);
    Game g(platform);
    StartUp(g);
    return g.noiseImage;
  };
  EXPECT_NE(noiseAt(43200.25), noiseAt(43201.50));
}

TEST(StartUp, ClockTickCountsToTenThousandAndRedrawsEveryTime) {
  HeadlessBackend backend;
  Platform platform(backend);
  MemoryFileService files;  // the records file stays in memory
  platform.UseFiles(files);
  Game g(platform);
  StartUp(g);
  // An 8 x 8 field on the 640 x 480 screen: the clock stands in columns 43 to 47 of row 11.
  g.fieldWidth = 8;
  g.originCol = 33;
  g.originRow = 13;
  g.cellCols = 2;
  g.cellRows = 1;
  // One below the limit: the first tick reaches 10000 and the second must hold it.
  g.clockSeconds = 9999;
  clockTick(g);
  EXPECT_EQ(g.clockSeconds, 10000);
  // The box spans x 336 to 383, six characters of 8 pixels, one more than the clock's five. The
  // second tick must clear the first five and leave the sixth, where x = 380 lies.
  platform.screen.Line(336, 160, 383, 175, 1, LineShape::kFilledBox);  // over the clock
  clockTick(g);
  EXPECT_EQ(g.clockSeconds, 10000);
  EXPECT_EQ(platform.screen.Point(336, 160), 0) << "the held count was printed again";
  EXPECT_EQ(platform.screen.Point(380, 165), 1) << "nothing beyond its five positions";
  EXPECT_EQ(platform.screen.CursorRow(), 11);
  // Five positions printed from column 43 leave the cursor in column 48.
  EXPECT_EQ(platform.screen.CursorColumn(), 48);
}

TEST(StartUp, ClockEventIsDefinedButOff) {
  HeadlessBackend backend;
  Platform platform(backend);
  MemoryFileService files;  // the records file stays in memory
  platform.UseFiles(files);
  Game g(platform);
  StartUp(g);
  EXPECT_EQ(platform.Clock().CurrentState(), ClockEvent::State::kOff);
  // StartUp leaves the event off, so the test turns it on to see which handler was defined.
  platform.ClockOn();
  backend.AllowTime(kSecond);
  platform.WaitKeyOrTime(1);
  EXPECT_EQ(g.clockSeconds, 1) << "the defined handler is clockTick";
}

TEST(StartUp, NoModeAtAllPrintsTheMessageAndEndsWithStatusZero) {
  auto result = testing::RunScript("--modes none", "");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(testing::SameLines("No CGA, Hercules or VGA supported.\nexit 0\n", result.out));
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(std::filesystem::exists(result.folder / "vardeks.rec"))
      << "no records file is created";
  // Stricter than the check before it: a file under any other name fails here.
  EXPECT_TRUE(std::filesystem::is_empty(result.folder));
}

TEST(ScriptRunner, MalformedLineIsNamedAndEndsWithStatusTwo) {
  auto result = testing::RunScript("", "echo fine\nmouse here\n");
  EXPECT_EQ(result.status, kStatusUsage);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("line 2"), std::string::npos) << result.err;
}

TEST(ScriptRunner, BadOptionsEndWithStatusTwo) {
  // A mode number that is not accepted, a seed that is not a number, and an unknown option.
  for (const char* options : {"--modes 5", "--seed x", "--frobnicate"}) {
    auto result = testing::RunScript(options, "");
    EXPECT_EQ(result.status, kStatusUsage) << options;
  }
}

}  // namespace
}  // namespace vardeks
