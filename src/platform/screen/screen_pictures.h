#pragma once
// What the screen knows of the cell pictures put on it, so that a presenter that shows the
// field as characters need not work each picture out from its pixels on every draw: a
// picture's look is decided once, from the image when it is put, and from the shapes drawn
// inside it afterwards (the disc, the box with its cross, the number).

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "platform/screen/frame.h"

namespace vardeks {

// Which picture a field cell shows.
enum class CellLook {
  kCovered,           // the hatch
  kPlainMark,         // solid
  kCrossedOut,        // a box with a cross: a plain mark that was uncovered
  kLayeredMark,       // a disc: a piece of the layer
  kBomb,              // the bomb picture
  kNumber,            // blank, with the number (a blank for 0)
  kUnfinishedNumber,  // the hatch inverted, with the number
  kNoise,             // the explosion, or a picture of no other look
};

// How a shape drawn over a picture was drawn: text, lines, a filled or outlined round, or a
// lone point.
enum class Stroke { kText, kLine, kRound, kPoint };

struct CellPicture {
  ViewRect area;
  CellLook look = CellLook::kNoise;
  // Whether at least half of each half of the image, left and right, is lit: how a picture
  // of no other look is shaded.
  bool halfLit[2] = {false, false};
};

class CellPictures {
 public:
  // The screen was cleared, scrolled or set to another mode: no picture stands any more.
  void Forget() { pictures_.clear(); }
  // An image put at the area's top left corner, inverted or not; it replaces every picture
  // it overlaps.
  void Put(const ViewRect& area, std::span<const std::int16_t> buffer, bool inverted);
  // A shape drawn over the area: a disc or a cross inside a blank picture makes it a mark,
  // a number printed on a blank or an inverted hatch keeps it; any other drawing makes the
  // pictures it touches unknown.
  void Drawn(const ViewRect& area, Stroke stroke);
  // An image taken from the screen: when it is a picture's, a later put of the same image
  // has that picture's look.
  void Captured(const ViewRect& area, std::span<const std::int16_t> buffer);

  // The picture whose top left corner is at the point, or nullptr.
  const CellPicture* At(int x, int y) const;

 private:
  struct Made {
    std::vector<std::int16_t> words;
    CellPicture picture;
  };
  // Calls the action on every picture that overlaps the area, and erases those for which it
  // says so.
  template <typename Action>
  void Overlapping(const ViewRect& area, Action action);

  std::map<std::pair<int, int>, CellPicture> pictures_;  // by (y, x) of the top left corner
  int tallest_ = 0;
  std::vector<Made> made_;
};

}  // namespace vardeks
