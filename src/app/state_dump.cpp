/*
 * Prints a game as text that can be compared line by line, reading it without changing it.
 * DumpState gives the scalar fields in a fixed order, and DumpBoard gives one line for each row of
 * the field.
 */
#include "app/state_dump.h"

#include <cstdint>
#include <iomanip>
#include <ostream>
#include <utility>

#include "game/game.h"
#include "platform/platform.h"

namespace vardeks {

void DumpState(const Game& g, std::ostream& out) {
  // Stored as int, so the words print as signed decimals and a true flag reads -1. The mode
  // appears twice, from the platform's screen and from the game's own field, which shows whether
  // they agree.
  const std::pair<const char*, int> values[] = {
      {"mode", g.platform.screen.Mode().number},
      {"screenMode", g.screenMode},
      {"fieldWidth", g.fieldWidth},
      {"fieldHeight", g.fieldHeight},
      {"bombCount", g.bombCount},
      {"level", g.level},
      {"computerCounts", g.computerCounts},
      {"layerVariant", g.layerVariant},
      {"originCol", g.originCol},
      {"originRow", g.originRow},
      {"originX", g.originX},
      {"originY", g.originY},
      {"cellsToUncover", g.cellsToUncover},
      {"bombsLeft", g.bombsLeft},
      {"satisfiedCells", g.satisfiedCells},
      {"gameState", g.gameState},
      {"clockSeconds", g.clockSeconds},
      {"clockRunning", g.clockRunning},
      {"cursorColumn", g.cursorColumn},
      {"cursorRow", g.cursorRow},
      {"mousePresent", g.mousePresent},
      {"pointerX", g.pointerX},
      {"pointerY", g.pointerY},
      {"useCellCursor", g.useCellCursor},
      {"endResult", g.endResult},
  };
  for (const auto& [name, value] : values)
    out << name << '=' << value << '\n';
}

void DumpBoard(const Game& g, std::ostream& out) {
  // std::hex and std::uppercase stay set on a stream, so without this copy later decimal output
  // would turn hexadecimal.
  std::ios_base::fmtflags flags = out.flags();
  for (int y = 1; y <= g.fieldHeight; ++y) {
    for (int x = 1; x <= g.fieldWidth; ++x) {
      if (x > 1) out << ' ';
      // The width holds for one output only and is set again for each cell. As an unsigned word,
      // -1 prints as FFFF and 10 as 000A.
      out << std::hex << std::uppercase << std::setw(4) << std::setfill('0')
          << static_cast<std::uint16_t>(BoardAt(g.board, x, y));
    }
    out << '\n';
  }
  out.flags(flags);
}

}  // namespace vardeks
