#pragma once
// The colours of the text screens between games: the selected item, or the newest time in a
// table, bright white; everything else light grey; all on black.

namespace vardeks {

inline constexpr int kHighlightColour = 15;
inline constexpr int kPlainColour = 7;
inline constexpr int kMenuBackground = 0;

}  // namespace vardeks
