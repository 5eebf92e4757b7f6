#pragma once
// What the game keeps of its way to the mouse driver: whether the gateway has been set up
// (on the first call), the gateway itself, and the position it last placed the pointer at.

#include <cstdint>

namespace vardeks {

class Platform;

// The way into the driver: on a PC a small routine that raised the mouse interrupt; here the
// platform whose in-process driver answers.
struct MouseGateway {
  Platform* platform = nullptr;
};

struct MouseCallState {
  bool stubReady = false;
  MouseGateway mouseGateway;
  std::int16_t lastPointerX = 0;
  std::int16_t lastPointerY = 0;
};

}  // namespace vardeks
