#pragma once
// The game's one way to the mouse: a driver function number and three words in, the four
// words back. Without a mouse driver every read reports no buttons and the position last
// placed, so the game plays by keyboard alone without knowing the difference.

#include <cstdint>

#include "game/game.h"
#include "game/mouse_gateway.h"
#include "platform/input/mouse_driver.h"
#include "platform/platform.h"

namespace vardeks {

void MouseCall(Platform& platform, MouseCallState& state, std::int16_t& ax, std::int16_t& bx,
               std::int16_t& cx, std::int16_t& dx);

// The mouse driver, reached with the game's platform and its own gateway state.
inline void MouseCall(Game& g, std::int16_t& ax, std::int16_t& bx, std::int16_t& cx,
                      std::int16_t& dx) {
  MouseCall(g.platform, g.mouse, ax, bx, cx, dx);
}

// One driver function that reads nothing back but ax (reset, show, hide, place, limits).
inline std::int16_t MouseFunction(Game& g, MouseFunctionNumber function, std::int16_t cx = 0,
                                  std::int16_t dx = 0) {
  auto ax = static_cast<std::int16_t>(function);
  std::int16_t bx = 0;
  MouseCall(g, ax, bx, cx, dx);
  return ax;
}

// The read: the buttons as the driver gives them, and the position.
struct MouseReading {
  std::int16_t buttons;
  std::int16_t x;
  std::int16_t y;
};
inline MouseReading ReadMouse(Game& g) {
  auto ax = static_cast<std::int16_t>(MouseFunctionNumber::kRead);
  std::int16_t bx = 0, cx = 0, dx = 0;
  MouseCall(g, ax, bx, cx, dx);
  return {bx, cx, dx};
}

}  // namespace vardeks
