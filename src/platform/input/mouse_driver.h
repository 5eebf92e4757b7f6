#pragma once
// The mouse driver: the position in the coordinates of the current screen, the buttons, the
// show/hide count and the limits, reached through the driver functions the game uses.

#include <cstdint>
#include <optional>

namespace vardeks {

// The driver functions the game calls, by their number in ax.
enum class MouseFunctionNumber : std::int16_t {
  kReset = 0,
  kShow = 1,
  kHide = 2,
  kRead = 3,
  kPlace = 4,
  kLimitX = 7,
  kLimitY = 8,
};

// The buttons in the word the driver reads back.
inline constexpr std::int16_t kLeftButton = 1;
inline constexpr std::int16_t kRightButton = 2;
inline constexpr std::int16_t kBothButtons = kLeftButton | kRightButton;
// What a read's button word says: the left button down, the right one, either of them.
constexpr bool LeftButtonDown(std::int16_t buttons) {
  return (buttons & kLeftButton) != 0;
}
constexpr bool RightButtonDown(std::int16_t buttons) {
  return (buttons & kRightButton) != 0;
}
constexpr bool AnyButtonDown(std::int16_t buttons) {
  return (buttons & kBothButtons) != 0;
}

struct MouseRegisters {
  std::int16_t ax = 0;
  std::int16_t bx = 0;
  std::int16_t cx = 0;
  std::int16_t dx = 0;
};

struct PointerPosition {
  int x;
  int y;
  friend bool operator==(const PointerPosition&, const PointerPosition&) = default;
};

class MouseDriver {
 public:
  // The coordinate range of the current screen (0..width-1, 0..height-1); the limits are
  // lifted and the position kept inside the new range.
  void SetScreen(int width, int height);

  // The functions of MouseFunctionNumber; other numbers leave the registers as they are.
  void Call(MouseRegisters& registers);

  // Whether placing the pointer moves the player's pointer too; when it does not, a placing
  // call changes only what the next read gives until the player moves again.
  void SetPointerPlaceable(bool placeable) { pointerPlaceable_ = placeable; }
  bool PointerPlaceable() const { return pointerPlaceable_; }

  // What the player does with the mouse. A move reaches the next read at once; a held one
  // waits until it is handed, and only the latest held position is kept, so that a mouse
  // reporting many times a frame hands the game where it got to, not every step of the way.
  void PlayerMoved(int x, int y);
  void HoldMove(int x, int y);
  bool MoveHeld() const { return heldMove_.has_value(); }
  // The held position becomes the driver's; false when none was held.
  bool HandHeldMove();
  void PlayerButtons(int buttons);

  int X() const { return x_; }
  int Y() const { return y_; }
  int Buttons() const { return buttons_; }
  bool Visible() const { return showCount_ >= 0; }
  int MinX() const { return minX_; }
  int MaxX() const { return maxX_; }
  int MinY() const { return minY_; }
  int MaxY() const { return maxY_; }

  // The position given by the last placing call since the previous question, so that the
  // desktop pointer can follow it.
  std::optional<PointerPosition> TakePlacement();

 private:
  void LiftLimits();
  void Confine();

  int width_ = 640;
  int height_ = 200;
  int x_ = 0;
  int y_ = 0;
  int buttons_ = 0;
  // Buttons that went down since the game last read them.
  int pressedSinceRead_ = 0;
  int showCount_ = -1;  // the pointer shows at 0; a reset hides it
  int minX_ = 0;
  int maxX_ = 639;
  int minY_ = 0;
  int maxY_ = 199;
  std::optional<PointerPosition> placement_;
  std::optional<PointerPosition> heldMove_;
  bool pointerPlaceable_ = true;
};

}  // namespace vardeks
