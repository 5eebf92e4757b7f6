#pragma once
// Rounding to whole numbers without the maths library. The game's first call of one of its
// functions (when the first mark is drawn, say) looks the name up in the library's tables
// and maps a page of its code, each with its neighbours: some 120 kB of memory that the game
// then holds to its end for a few roundings. Both give what the library's functions give,
// for every value, the sign of a zero included.

#include <cmath>
#include <cstdint>

namespace vardeks {

// From here on every double is a whole number.
inline constexpr double kAllWhole = 4503599627370496.0;  // 2^52

#if defined(__wasm__)

// The web page's machine rounds by an instruction of its own each.
inline double NearestWhole(double x) {
  return std::nearbyint(x);
}
inline double WholeAtOrAbove(double x) {
  return std::ceil(x);
}
inline double WholeAtOrBelow(double x) {
  return std::floor(x);
}

#else

// The nearest whole number, a half to the even one: std::nearbyint in the default rounding
// mode.
inline double NearestWhole(double x) {
  if (!(x > -kAllWhole && x < kAllWhole)) return x;  // whole already, infinite or NaN
  auto whole = static_cast<std::int64_t>(x);         // towards zero
  double rest = x - static_cast<double>(whole);      // exact
  bool odd = whole % 2 != 0;
  if (rest > 0.5 || (rest == 0.5 && odd)) {
    ++whole;
  } else if (rest < -0.5 || (rest == -0.5 && odd)) {
    --whole;
  }
  return whole == 0 ? std::copysign(0.0, x) : static_cast<double>(whole);
}

// The least whole number not below x: std::ceil.
inline double WholeAtOrAbove(double x) {
  if (!(x > -kAllWhole && x < kAllWhole)) return x;
  auto whole = static_cast<std::int64_t>(x);
  if (static_cast<double>(whole) < x) ++whole;
  return whole == 0 ? std::copysign(0.0, x) : static_cast<double>(whole);
}

// The greatest whole number not above x: std::floor.
inline double WholeAtOrBelow(double x) {
  if (!(x > -kAllWhole && x < kAllWhole)) return x;
  auto whole = static_cast<std::int64_t>(x);
  if (static_cast<double>(whole) > x) --whole;
  return whole == 0 ? std::copysign(0.0, x) : static_cast<double>(whole);
}

#endif

}  // namespace vardeks
