#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/WindowPlace.h"

namespace Engine {
namespace {

void ExpectPlace(const WindowPlace& p, int x, int y, int w, int h) {
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
  EXPECT_EQ(p.width, w);
  EXPECT_EQ(p.height, h);
}

TEST(WindowPlaceTest, FirstWindowIsPortraitAndTakesAtMostNinetyPercentOfTheUsableHeight) {
  struct Case {
    DesktopArea usable;
    int x, y, w, h;
  };
  const Case cases[] = {
      {{0, 0, 1366, 768}, 488, 38, 389, 691},     // a laptop screen: 0.9 x 768 = 691
      {{0, 27, 1366, 741}, 495, 64, 375, 666},    // a top panel takes 27 pixels
      {{1920, 0, 1920, 1080}, 2606, 54, 547, 972},  // the second of two screens
      {{0, 0, 600, 1600}, 0, 266, 600, 1067},     // a narrow screen: the width decides
      {{0, 0, 800, 600}, 220, 0, 360, 640},       // smaller than the minimum: the minimum, title bar on screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.usable.height);
    ExpectPlace(FitWindow(c.usable, 720, 1280, 360, 640), c.x, c.y, c.w, c.h);
  }
}

TEST(WindowPlaceTest, RememberedPlaceIsKeptOnTheScreensOfToday) {
  const std::vector<DesktopArea> two = {{0, 0, 1366, 768}, {1366, 0, 1920, 1080}};
  // On the second screen and fitting: kept as it was.
  ExpectPlace(KeepOnScreen({2000, 100, 500, 900, true}, two, 360, 640), 2000, 100, 500, 900);
  EXPECT_TRUE(KeepOnScreen({2000, 100, 500, 900, true}, two, 360, 640).fullscreen);
  // The second screen is gone: centred on the main one, no taller than it.
  ExpectPlace(KeepOnScreen({2000, 100, 500, 900, false}, {two[0]}, 360, 640), 433, 0, 500, 768);
  // Hanging off the bottom right of its screen: moved back in.
  ExpectPlace(KeepOnScreen({1000, 300, 400, 700, false}, two, 360, 640), 966, 68, 400, 700);
  // Smaller than the minimum: the minimum.
  ExpectPlace(KeepOnScreen({10, 10, 100, 100, false}, two, 360, 640), 10, 10, 360, 640);
}

// Mute in background is kept with the window's settings: on unless the file says 0, and a file
// written before it existed still reads.
TEST(WindowPlaceTest, MuteInBackgroundIsOnUnlessTheFileSaysOtherwise) {
  std::string why;
  for (const auto& [text, on] : {std::pair{"x 1\ny 2\nwidth 3\nheight 4\nfullscreen 0\n", true},
                                 std::pair{"x 1\ny 2\nwidth 3\nheight 4\nfullscreen 0\nmute-in-background 1\n", true},
                                 std::pair{"x 1\ny 2\nwidth 3\nheight 4\nfullscreen 0\nmute-in-background 0\n", false}}) {
    const auto place = ParseWindowPlace(text, why);
    ASSERT_TRUE(place) << why;
    EXPECT_EQ(place->muteInBackground, on) << text;
    const auto back = ParseWindowPlace(WindowPlaceText(*place), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->muteInBackground, on) << "written back as read";
  }
}

TEST(WindowPlaceTest, SettingsFileRoundTripsAndBadFilesAreRefusedWithAReason) {
  const WindowPlace place{-12, 40, 389, 691, true};
  std::string why;
  const auto back = ParseWindowPlace(WindowPlaceText(place), why);
  ASSERT_TRUE(back) << why;
  ExpectPlace(*back, -12, 40, 389, 691);
  EXPECT_TRUE(back->fullscreen);

  const char* bad[] = {
      "",                                                        // nothing
      "x 1\ny 2\nwidth 3\nheight 4\n",                           // no fullscreen
      "x 1\ny 2\nwidth 3\nheight 4\nfullscreen 2\n",             // not 0 or 1
      "x 1\ny 2\nwidth 0\nheight 4\nfullscreen 0\n",             // no size
      "x 1\ny 2\nwidth 3\nheight 4\nfullscreen 0\ncolour 3\n",   // unknown key
      "x 1.5\ny 2\nwidth 3\nheight 4\nfullscreen 0\n",           // not a whole number
      "x 1\ny 2\nwidth 99999999999\nheight 4\nfullscreen 0\n",   // out of range
      "x 1\ny 2\nwidth 3\nheight 4\nfullscreen 0\nmute-in-background 2\n",  // not 0 or 1
  };
  for (const char* text : bad) {
    why.clear();
    EXPECT_FALSE(ParseWindowPlace(text, why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
}

}  // namespace
}  // namespace Engine
