#include "app/main_loop.h"

#include "app/input_loop.h"
#include "app/replay_game.h"
#include "board/end_of_game.h"
#include "board/new_game.h"
#include "game/game.h"
#include "game/game_variant.h"
#include "game/level.h"
#include "menus/custom_field_dialog.h"
#include "menus/level_menu.h"
#include "menus/variant_menu.h"
#include "platform/errors.h"
#include "platform/files/file_service.h"
#include "platform/platform.h"
#include "records/hall_of_fame.h"
#include "records/record_layout.h"
#include "records/records_file.h"

namespace vardeks {

namespace {

void StopClock(Game& g) {
  g.platform.ClockOff();
  g.clockRunning = 0;
}

}  // namespace

void PlayGame(Game& g) {
  NewGame(g);
  g.cursorColumn = static_cast<std::int16_t>(g.fieldWidth / 2 + 1);
  g.cursorRow = static_cast<std::int16_t>(g.fieldHeight / 2 + 1);
  PlacePointerOnCurrentCell(g);
  g.useCellCursor = static_cast<std::int16_t>(~g.mousePresent);
  if (VariantOf(g).layered) {
    g.clockRunning = -1;
    g.platform.ClockOn();
  }
  try {
    while (!GameOver(g))
      InputPass(g);
  } catch (const QuitRequest&) {
    // A game that is closed is simply left: it was not won, and its clock must not tick on
    // into the saving.
    StopClock(g);
    throw;
  }
  StopClock(g);
  g.endResult = g.gameState < kGameOver ? 0 : EndOfGame(g, g.cursorColumn, g.cursorRow);
  if (EntersHallOfFame(g.endResult, LevelOf(g))) {
    HallOfFame(g, RecordTableIndex(LevelOf(g), VariantOf(g).variant), g.clockSeconds);
  }
}

namespace {

// Until "Exit"; a quit request leaves it from wherever the game waits.
void RunMenusAndGames(Game& g) {
  for (;;) {
    if (LevelOf(g) != Level::kCustom) {
      std::int16_t levelChoice = LevelMenuItem(LevelOf(g));
      LevelMenu(g, levelChoice);
      if (levelChoice == level_item::kOptions) {
        std::int16_t variantChoice = VariantItem(VariantOf(g).variant);
        VariantMenu(g, variantChoice);
        continue;
      }
      if (levelChoice == level_item::kExit) return;
      StoreLevel(g, LevelOfItem(levelChoice));
    }
    if (!IsPreset(LevelOf(g))) CustomFieldDialog(g);
    if (LevelOf(g) == Level::kUnconfirmedCustom) continue;
    RecordGame(g);
  }
}

}  // namespace

std::int16_t LevelMenuItem(Level level) {
  return IsPreset(level) ? static_cast<std::int16_t>(level) : level_item::kCustom;
}

Level LevelOfItem(std::int16_t levelChoice) {
  return levelChoice == level_item::kCustom ? Level::kUnconfirmedCustom
                                            : static_cast<Level>(levelChoice);
}

bool EntersHallOfFame(std::int16_t endResult, Level level) {
  return endResult != 0 && IsPreset(level);
}

bool GameOver(Game& g) {
  if (VariantOf(g).layered) g.cellsToUncover = g.bombsLeft;
  return (g.cellsToUncover == 0 && g.satisfiedCells == g.fieldWidth * g.fieldHeight) ||
         g.gameState != kGamePlaying;
}

// Changed: docs/decisions.md#exit-that-cannot-save-says-so
void SaveOnExit(Game& g) {
  std::string_view lost = g.platform.LostDisplay();
  try {
    SaveRecordsFile(g);
  } catch (const QuitRequest&) {
    // Asked again while another copy holds the file: the player wants out now, and is told
    // what stays unsaved; the file is left as the other copy leaves it.
    g.platform.ErrorLine(
        "vardeks: " + NotSavedText(lost, g, "another copy kept " + std::string(kRecordsFileName)));
    g.platform.End(1);
  } catch (const FileError& error) {
    throw FatalError(NotSavedText(lost, g, error.what()));
  }
  FinishReplays(g);
  // A player whose screen went away learns on the console what became of the run.
  if (!lost.empty()) g.platform.ErrorLine(LostDisplayLine(lost));
  g.platform.End(0);
}

std::string LostDisplayLine(std::string_view lost) {
  std::string line = "vardeks: ";
  line += lost;
  line += " was lost; the settings and this run's times are saved in ";
  line += kRecordsFileName;
  return line;
}

std::string NotSavedText(std::string_view lost, const Records& records, std::string_view why) {
  std::string text;
  if (!lost.empty()) text = std::string(lost) + " was lost; ";
  return text + WhatTheExitSaves(records) + " were not saved: " + std::string(why);
}

void MainLoop(Game& g) {
  try {
    RunMenusAndGames(g);
  } catch (const QuitRequest&) {
    // Closing the window or a stop signal saves as "Exit" does, from any screen.
    // Changed: docs/decisions.md#closing-loses-nothing
  }
  SaveOnExit(g);
}

}  // namespace vardeks
