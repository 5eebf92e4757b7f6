/*
 * Remembers every reported position, but counts only a kAt report that differs from it as
 * movement.
 */
#include "platform/input/desktop_pointer.h"

namespace vardeks {

// Changed: docs/decisions.md#pointer-entering-is-no-move
bool DesktopPointer::Report(PointerReport report, PointerPosition at) {
  bool moved = report == PointerReport::kAt && at_ != at;
  at_ = at;
  return moved;
}

}  // namespace vardeks
