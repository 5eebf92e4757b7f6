#include "app/startup.h"

#include <exception>

#include "app/main_loop.h"
#include "board/drawing.h"
#include "game/game.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/screen/rounding.h"
#include "records/records_file.h"

namespace vardeks {

namespace {

// The table reader: reading past the last row fails like a refused mode, which is how the
// selection learns that it has run out of modes.
// Kept: docs/decisions.md#fifth-display-failure
struct TableReader {
  std::size_t next = 0;
  const VideoModeRow& Read() {
    if (next >= VideoModeTable.size()) throw DisplayError("Out of DATA");
    return VideoModeTable[next++];
  }
};

}  // namespace

void BuildCellImages(Game& g) {
  g.bombImageCaptured = 0;
  for (CellImage* image : {&g.hatchImage, &g.blankImage, &g.solidImage, &g.noiseImage}) {
    Word(*image, 1) = static_cast<std::int16_t>(g.cellWidth - 3);
    Word(*image, 2) = static_cast<std::int16_t>(g.cellHeight - 2 + g.shortRows);
  }
  for (int word = 3; word <= 20; ++word) {
    Word(g.hatchImage, word) = static_cast<std::int16_t>(0xAAAA);
    Word(g.blankImage, word) = 0;
    Word(g.solidImage, word) = static_cast<std::int16_t>(0xFFFF);
    double r = g.platform.Rnd();
    Word(g.noiseImage, word) = static_cast<std::int16_t>(WholeAtOrBelow(r * 65536) - 32768);
  }
}

void SelectDisplayMode(Game& g) {
  TableReader reader;
  for (;;) {
    try {
      const auto& row = reader.Read();
      TakeModeRow(g, row);
      g.platform.SetMode(g.screenMode);
      return;
    } catch (const DisplayError&) {
      // Four refused modes and the end of the table make five failures.
      if (++g.modeErrorCount == 5) {
        g.platform.ConsoleLine("No CGA, Hercules or VGA supported.");
        g.platform.End(0);
      }
    }
  }
}

// Named as the game has always named its clock handler, although it is an operation.
void clockTick(Game& g) {
  if (g.clockSeconds < 10000) ++g.clockSeconds;
  DrawClock(g);
}

void StartUp(Game& g) {
  g.platform.Randomize(g.platform.Timer());
  g.platform.DefineClockEvent([&g] { clockTick(g); });
  SelectDisplayMode(g);
  BuildCellImages(g);
  LoadRecordsFile(g);
}

int RunProgram(Game& g) {
  try {
    try {
      StartUp(g);
    } catch (const QuitRequest&) {
      // Closed before the settings were even read: there is nothing of this run to save.
      if (!g.platform.LostDisplay().empty()) {
        g.platform.ErrorLine("vardeks: " + g.platform.LostDisplay() +
                             " was lost before the game started");
      }
      return 0;
    }
    MainLoop(g);
  } catch (const ProgramEnd& end) {
    return end.status;
  } catch (const std::exception& error) {
    g.platform.ReportFatal(error.what());
    return 1;
  }
}

}  // namespace vardeks
