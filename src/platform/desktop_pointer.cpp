/*
 * Stores each reported position, but only a changed kAt report counts as movement.
 */
#include "platform/desktop_pointer.h"

namespace vardeks {

bool DesktopPointer::Report(PointerReport report, PointerPosition at) {
  bool moved = report == PointerReport::kAt && at_ != at;
  at_ = at;
  return moved;
}

}  // namespace vardeks
