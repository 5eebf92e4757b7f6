// The one picture size of the web page, in device pixels, and that the pointer's mapping and
// the platform's placing of a picture see the same rectangle.

#include "platform/web/web_layout.h"

#include <gtest/gtest.h>

namespace vardeks::web {
namespace {

TEST(WebLayout, PictureWidthIsWholeOrEvenPerCharacter) {
  struct Case {
    const char* what;
    Size area;
    int width;
  };
  const Case cases[] = {
      {"twice 640 fills enough", {1300, 1066}, 1280},
      {"a laptop: 1.5 times, every cell as wide as the next", {1366, 734}, 960},
      {"a phone held upright, three device pixels a CSS pixel", {1170, 1800}, 1120},
      {"a phone on its side", {2532, 930}, 1200},
      {"exactly 640", {640, 480}, 640},
      {"below 640, still even per character", {630, 900}, 560},
      {"too small for even characters", {79, 60}, 79},
      {"the height limits", {4000, 600}, 800},
      {"empty", {0, 500}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureWidth(c.area), c.width) << c.what;
    if (c.width == 0) continue;
    Size size = PictureSize(c.area);
    EXPECT_NEAR(size.height, size.width * 0.75, 0.5) << c.what << ": 4:3";
    ViewRect rect = PictureRect(c.area, size);
    EXPECT_EQ(rect, (ViewRect{(c.area.width - size.width) / 2, (c.area.height - size.height) / 2,
                              size.width, size.height}))
        << c.what << ": PictureRect places it centred, whole";
  }
}

TEST(WebLayout, PointerMapsOverThePictureInEveryMode) {
  const Size window{683, 367};  // CSS pixels of a 1366 x 734 area at two device pixels each
  const Size output{1366, 734};
  const Size picture = PictureSize(output);
  // The text mode's driver (640 x 200) and the graphics mode's (640 x 480): the picture's
  // corners are the driver's corners in both.
  for (Size driver : {Size{640, 200}, Size{640, 480}}) {
    PointerMapping mapping{window, output, picture, driver};
    ViewRect rect = PictureRect(output, picture);
    PointerPosition first = mapping.ToDriver(rect.x / 2, rect.y / 2);
    PointerPosition last =
        mapping.ToDriver((rect.x + rect.width) / 2 - 1, (rect.y + rect.height) / 2 - 1);
    EXPECT_EQ(first, (PointerPosition{0, 0})) << driver.height;
    EXPECT_EQ(last, (PointerPosition{driver.width - 1, driver.height - 1})) << driver.height;
  }
}

}  // namespace
}  // namespace vardeks::web
