#pragma once
// The game's one way to the mouse: a driver function number and three words in, the four
// words back. Without a mouse driver every read reports no buttons and the position last
// placed, so the game plays by keyboard alone without knowing the difference.

#include <cstdint>

#include "platform/platform.h"

namespace vardeks {

// The way into the driver: on a PC a small routine that raises the mouse interrupt; here a
// call into the platform's in-process driver.
struct MouseGateway {
  Platform* platform = nullptr;
  void operator()(MouseRegisters& registers) const { platform->MouseInterrupt(registers); }
};

struct MouseCallState {
  bool stubReady = false;
  MouseGateway mouseGateway;
  std::int16_t lastPointerX = 0;
  std::int16_t lastPointerY = 0;
};

void MouseCall(Platform& platform, MouseCallState& state, std::int16_t& ax, std::int16_t& bx,
               std::int16_t& cx, std::int16_t& dx);

}  // namespace vardeks
