#pragma once
// The game's whole state: plain data split by owner, aggregated into the one context that
// every operation takes. The parts are bases so that each member keeps its own name
// (g.fieldWidth, g.board) and an operation or test that needs one part can take just that.
// An operation on two parts is handed the game once for each, `CellImageCorner(g, g, column,
// row)` or `rules::UncoverCell(g, g, out, column, row)`: each argument binds to the part its
// parameter names (DisplayGeometry and FieldPlacement; BoardState and Settings).

#include "game/board.h"
#include "game/display_geometry.h"
#include "game/field_placement.h"
#include "game/mouse_gateway.h"
#include "game/play_input.h"
#include "game/record_tables.h"
#include "game/settings.h"

namespace vardeks {

class Platform;
struct ReplayKeeping;

struct Game : Settings, DisplayGeometry, BoardState, FieldPlacement, PlayInput, Records {
  explicit Game(Platform& p) : platform(p) {}

  // The screen, keyboard, clock and random source the game draws and reads through.
  Platform& platform;
  MouseCallState mouse;
  // Where the replays of this run's games are kept; none are recorded without it.
  ReplayKeeping* replays = nullptr;
};

}  // namespace vardeks
