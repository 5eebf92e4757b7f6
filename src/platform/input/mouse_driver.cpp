#include "platform/input/mouse_driver.h"

#include <algorithm>
#include <utility>

namespace vardeks {

void MouseDriver::SetScreen(int width, int height) {
  width_ = width;
  height_ = height;
  // A move held from the screen before is in its coordinates: it is brought in as the moves
  // that came before the switch are, and confined with them.
  HandHeldMove();
  LiftLimits();
  Confine();
}

void MouseDriver::LiftLimits() {
  minX_ = 0;
  maxX_ = width_ - 1;
  minY_ = 0;
  maxY_ = height_ - 1;
}

void MouseDriver::Confine() {
  x_ = std::clamp(x_, minX_, maxX_);
  y_ = std::clamp(y_, minY_, maxY_);
}

void MouseDriver::Call(MouseRegisters& r) {
  using enum MouseFunctionNumber;
  auto function = static_cast<MouseFunctionNumber>(r.ax);
  switch (function) {
    case kReset:  // installed, two buttons, pointer hidden, no limits
      // Changed: docs/decisions.md#reset-keeps-pointer
      r.ax = -1;
      r.bx = 2;
      showCount_ = -1;
      LiftLimits();
      Confine();
      break;
    case kShow:
      if (showCount_ < 0) ++showCount_;
      break;
    case kHide:
      --showCount_;
      break;
    case kRead:
      // A press counts even when it was let go before this read: a quick click, whose press
      // and release came together, is one read with the button down.
      // Changed: docs/decisions.md#quick-click
      r.bx = static_cast<std::int16_t>(buttons_ | pressedSinceRead_);
      pressedSinceRead_ = 0;
      r.cx = static_cast<std::int16_t>(x_);
      r.dx = static_cast<std::int16_t>(y_);
      break;
    case kPlace:
      // The placed pointer stands where the game put it: a move held from before is older
      // than the placement and would take it back.
      // Changed: docs/decisions.md#pointer-once-a-frame
      heldMove_.reset();
      x_ = r.cx;
      y_ = r.dx;
      Confine();
      placement_ = PointerPosition{x_, y_};
      break;
    case kLimitX:
    case kLimitY: {
      int low = std::min(r.cx, r.dx);
      int high = std::max(r.cx, r.dx);
      if (function == kLimitX) {
        minX_ = std::clamp(low, 0, width_ - 1);
        maxX_ = std::clamp(high, 0, width_ - 1);
      } else {
        minY_ = std::clamp(low, 0, height_ - 1);
        maxY_ = std::clamp(high, 0, height_ - 1);
      }
      Confine();
      break;
    }
    default:
      break;
  }
}

void MouseDriver::PlayerMoved(int x, int y) {
  x_ = x;
  y_ = y;
  Confine();
}

void MouseDriver::HoldMove(int x, int y) {
  heldMove_ = PointerPosition{x, y};
}

bool MouseDriver::HandHeldMove() {
  if (!heldMove_) return false;
  PlayerMoved(heldMove_->x, heldMove_->y);
  heldMove_.reset();
  return true;
}

void MouseDriver::PlayerButtons(int buttons) {
  buttons_ = buttons & kBothButtons;
  pressedSinceRead_ |= buttons_;
}

std::optional<PointerPosition> MouseDriver::TakePlacement() {
  return std::exchange(placement_, std::nullopt);
}

}  // namespace vardeks
