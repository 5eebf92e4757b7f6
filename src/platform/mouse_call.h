#pragma once
// The game's one way to the mouse: a driver function number and three words in, the four
// words back. Without a mouse driver every read reports no buttons and the position last
// placed, so the game plays by keyboard alone without knowing the difference.

#include <cstdint>

#include "game/game.h"
#include "game/mouse_gateway.h"
#include "platform/platform.h"

namespace vardeks {

void MouseCall(Platform& platform, MouseCallState& state, std::int16_t& ax, std::int16_t& bx,
               std::int16_t& cx, std::int16_t& dx);

// The mouse driver, reached with the game's platform and its own gateway state.
inline void MouseCall(Game& g, std::int16_t& ax, std::int16_t& bx, std::int16_t& cx,
                      std::int16_t& dx) {
  MouseCall(g.platform, g.mouse, ax, bx, cx, dx);
}

}  // namespace vardeks
