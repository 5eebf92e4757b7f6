/*
 * Remembers which images stand on the pixel plane and what each looks like, keyed by top left
 * corner. Put judges an image by its bits and replaces whatever it overlaps, so remembered
 * pictures do not overlap each other; Drawn then alters or drops the records that a later shape
 * touches. Captured saves an image's words with its picture's present look, and a later Put of the
 * same words takes that look instead of judging the bits again.
 */
#include "platform/screen/screen_pictures.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace vardeks {

namespace {

// So many images taken from the screen are remembered: the game takes one a run.
constexpr std::size_t kMadeImages = 4;

// Right and bottom edges are exclusive: areas that merely adjoin do not overlap.
bool Overlap(const ViewRect& a, const ViewRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Inside(const ViewRect& inner, const ViewRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The words an image buffer takes: its header and its rows, each a whole number of bytes.
std::size_t ImageWords(std::span<const std::int16_t> buffer) {
  // Width and height must not be negative. An 8 x 3 image has 3 bytes, rounded up to 2 words, so 4
  // with the header.
  std::size_t rowBytes = (static_cast<std::size_t>(buffer[0]) + 7) / 8;
  return std::min(buffer.size(), 2 + (rowBytes * static_cast<std::size_t>(buffer[1]) + 1) / 2);
}

// The look of an image by its bits, decided when it is put: the hatch, its inverse, all
// clear or all set; anything else is noise.
CellPicture LookOfImage(std::span<const std::int16_t> buffer, bool inverted) {
  int width = buffer[0];
  int height = buffer[1];
  std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
  bool allSet = true;
  bool allClear = true;
  bool hatch = true;
  bool inverseHatch = true;
  int lit[2] = {0, 0};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::size_t index = static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) / 8;
      auto word = static_cast<std::uint16_t>(buffer[2 + index / 2]);
      int byte = index % 2 == 0 ? word & 0xFF : word >> 8;
      // Judged as shown on the screen, so inversion is applied before the tests.
      bool on = (((byte >> (7 - x % 8)) & 1) != 0) != inverted;
      allSet = allSet && on;
      allClear = allClear && !on;
      // The hatch has its even columns lit in every row, its inverse the odd ones.
      hatch = hatch && on == (x % 2 == 0);
      inverseHatch = inverseHatch && on == (x % 2 == 1);
      lit[x * 2 < width ? 0 : 1] += on ? 1 : 0;
    }
  }
  CellPicture picture;
  // The order matters for an image one pixel wide: if fully lit it also passes the hatch test, and
  // solid must win.
  if (allSet) {
    picture.look = CellLook::kPlainMark;
  } else if (allClear) {
    picture.look = CellLook::kNumber;
  } else if (hatch) {
    picture.look = CellLook::kCovered;
  } else if (inverseHatch) {
    picture.look = CellLook::kUnfinishedNumber;
  }
  // For a 16 x 8 image each half has 64 pixels, so 32 lit ones are enough.
  int half = height * ((width + 1) / 2);
  for (int side = 0; side < 2; ++side)
    picture.halfLit[side] = lit[side] * 2 >= half;
  return picture;
}

}  // namespace

// The action may change a picture's look but not its corner, which is the map key.
template <typename Action>
void CellPictures::Overlapping(const ViewRect& area, Action action) {
  // A picture starting higher than this ends above the area: with tallest_ 16 and area.y 100 the
  // search starts at row 85, as one from row 84 ends at row 99. INT_MIN sorts before the other x
  // values of a row.
  auto from = pictures_.lower_bound({area.y - tallest_ + 1, INT_MIN});
  auto to = pictures_.lower_bound({area.y + area.height, INT_MIN});
  for (auto it = from; it != to;) {
    if (Overlap(it->second.area, area) && action(it->second)) {
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
}

void CellPictures::Put(const ViewRect& area, std::span<const std::int16_t> buffer, bool inverted) {
  Overlapping(area, [](CellPicture&) { return true; });
  // An image without pixels would pass every test in LookOfImage and count as solid, so it is not
  // recorded.
  if (area.width <= 0 || area.height <= 0) return;
  CellPicture picture = LookOfImage(buffer, inverted);
  std::size_t words = ImageWords(buffer);
  for (const Made& made : made_) {
    // The saved words are pixels as they stood on the screen, so an inverted put cannot be matched
    // with them.
    if (!inverted &&
        std::equal(made.words.begin(), made.words.end(), buffer.begin(),
                   buffer.begin() + static_cast<std::ptrdiff_t>(words)) &&
        made.words.size() == words) {
      picture = made.picture;
      break;
    }
  }
  // Set after the search, because a matched picture brings the area it was captured from.
  picture.area = area;
  pictures_[{area.y, area.x}] = picture;
  // Not lowered when pictures go; too large a value only widens the search in Overlapping.
  tallest_ = std::max(tallest_, area.height);
}

void CellPictures::Drawn(const ViewRect& area, Stroke stroke) {
  Overlapping(area, [&](CellPicture& picture) {
    bool inside = Inside(area, picture.area);
    switch (stroke) {
      case Stroke::kText:
        // The number's character cell reaches past its picture into the gap around it.
        return picture.look != CellLook::kNumber && picture.look != CellLook::kUnfinishedNumber;
      case Stroke::kRound:
        // The first round inside a blank turns it into a disc, and further rounds inside keep it.
        // Lines below work alike, so a box and its cross can be drawn in several strokes.
        if (inside && picture.look == CellLook::kNumber) picture.look = CellLook::kLayeredMark;
        return !inside || picture.look != CellLook::kLayeredMark;
      case Stroke::kLine:
        if (inside && picture.look == CellLook::kNumber) picture.look = CellLook::kCrossedOut;
        return !inside || picture.look != CellLook::kCrossedOut;
      case Stroke::kPoint:
        break;
    }
    return true;
  });
}

void CellPictures::Captured(const ViewRect& area, std::span<const std::int16_t> buffer) {
  const CellPicture* picture = At(area.x, area.y);
  // The capture must cover exactly one picture; a part of one, or one with its margin, is not
  // remembered.
  if (picture == nullptr || !(picture->area == area)) return;
  // When the list is full the oldest image makes room.
  if (made_.size() == kMadeImages) made_.erase(made_.begin());
  std::size_t words = ImageWords(buffer);
  made_.push_back(
      {{buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(words)}, *picture});
}

// Only the exact corner matches, not a point inside the picture. The pointer holds until that
// picture is erased or Forget is called.
const CellPicture* CellPictures::At(int x, int y) const {
  auto found = pictures_.find({y, x});
  return found == pictures_.end() ? nullptr : &found->second;
}

}  // namespace vardeks
