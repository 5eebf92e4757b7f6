#pragma once
// How the tests name a rectangle of a picture when a comparison fails.

#include <ostream>

#include "platform/screen/frame.h"

namespace vardeks {

inline std::ostream& operator<<(std::ostream& out, const ViewRect& rect) {
  return out << rect.width << " x " << rect.height << " at (" << rect.x << ", " << rect.y << ")";
}

}  // namespace vardeks
