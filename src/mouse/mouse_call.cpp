#include "mouse/mouse_call.h"

namespace vardeks {

void MouseCall(Platform& platform, MouseCallState& state, std::int16_t& ax, std::int16_t& bx,
               std::int16_t& cx, std::int16_t& dx) {
  // The driver never sees the caller's bx, and a read starts from the last placed position:
  // with no driver to overwrite them, that is exactly what the caller gets back.
  bx = 0;
  auto function = static_cast<MouseFunctionNumber>(ax);
  if (function == MouseFunctionNumber::kRead) {
    cx = state.lastPointerX;
    dx = state.lastPointerY;
  }
  if (function == MouseFunctionNumber::kPlace) {
    state.lastPointerX = cx;
    state.lastPointerY = dx;
  }
  if (!state.stubReady) {  // Changed: docs/decisions.md#mouse-gateway-is-a-call
    state.mouseGateway = MouseGateway{&platform};
    state.stubReady = true;
  }
  MouseRegisters registers{ax, bx, cx, dx};
  state.mouseGateway.platform->MouseInterrupt(registers);
  ax = registers.ax;
  bx = registers.bx;
  cx = registers.cx;
  dx = registers.dx;
}

}  // namespace vardeks
