// The layout as the snapshot reports it from outside: each widget's and control's hit area
// (`rect`), the size each text is drawn at (`drawnFontSize`), and the runner's presses on the
// service overlays.
#include <gtest/gtest.h>

#include <string>

#include "tests/GameFixture.h"

namespace {

using App::Testing::GameFixture;
using nlohmann::json;

std::string Point(float x, float y) { return std::to_string(x) + "," + std::to_string(y); }

TEST(SnapshotLayoutTest, APressInsideAControlsRectReachesItAndOneJustOutsideDoesNot) {
  // Each opens a panel of its own; its rect's corners are pressed from just inside and
  // just outside.
  for (const std::string control : {"ButtonSettings", "ButtonRedGems", "ButtonStatistics"}) {
    for (const bool inside : {true, false}) {
      GameFixture f;
      f.Run("frames 1");
      const json r = f.Snap()["controls"][control]["rect"];
      ASSERT_EQ(r.size(), 4u) << control;
      const float x = r[0].get<float>(), y = r[1].get<float>(), w = r[2].get<float>(), h = r[3].get<float>();
      const float in = inside ? 1.0f : -1.0f;
      f.Run("click " + Point(x + in, y + in) + "\nframes 1");
      const bool opened = f.Ui().PanelShowed;
      f.Run("key Escape\nframes 1\nclick " + Point(x + w - in, y + h - in) + "\nframes 1");
      EXPECT_EQ(opened, inside) << control << " bottom-left corner";
      EXPECT_EQ(f.Ui().PanelShowed, inside) << control << " top-right corner";
    }
  }
}

TEST(SnapshotLayoutTest, ATextReportsTheSizeBestFitDrawsItAt) {
  GameFixture f;
  f.Run("frames 1");
  json w = f.Snap()["widgets"];
  // A short balance is drawn at the size it asks for; an empty text draws nothing.
  EXPECT_EQ(w["TextGoldGems"]["drawnFontSize"], 38);
  EXPECT_TRUE(w["TextSaveTransfer"]["drawnFontSize"].is_null());
  // A text too long for its box at that size is drawn smaller, never below the least size.
  f.Ui().TextGoldGems->text = "123,456,789,012,345,678,901,234,567,890.12 quinquadecillion";
  w = f.Snap()["widgets"];
  const int drawn = w["TextGoldGems"]["drawnFontSize"].get<int>();
  EXPECT_LT(drawn, 38) << w["TextGoldGems"]["text"];
  EXPECT_GE(drawn, f.Ui().TextGoldGems->resizeTextMinSize);
  const json r = w["TextGoldGems"]["rect"];
  const Engine::GameObject& o = f.Ui().TextGoldGems->Object();
  EXPECT_EQ(r, json({o.Position().x - o.Size().x / 2, o.Position().y - o.Size().y / 2, o.Size().x, o.Size().y}));
}

TEST(SnapshotLayoutTest, ClicksAndTouchesOfTheRunnerReachTheServiceOverlays) {
  struct Case {
    bool mobile;
    const char* press;  // the runner's command
    const char* open;   // what shows the overlay
    const char* under;  // a control of the game under it
  };
  const Case cases[] = {
      {false, "click", "press ButtonLeaderboard", "ButtonStatistics"},
      {true, "touch", "press ButtonAchievements", "ButtonRedGems"},
      {false, "click", "set GoldGemsTotal 1e300\nframes 1\npress ButtonAscend\nseconds 2\npress ButtonVideoAscend", "AscendOneRedGem"},
  };
  for (const Case& c : cases) {
    GameFixture::Options o;
    o.mobile = c.mobile;
    GameFixture f(o);
    f.Run(std::string("frames 1\n") + c.open + "\nframes 1");
    json s = f.Snap();
    const bool video = s["ads"]["showing"].get<bool>();
    ASSERT_TRUE(video || s["games"]["screen"] != 0) << c.open;
    ASSERT_TRUE(s["controls"]["OverlayClose"]["reachable"].get<bool>());
    // A press over a control of the game under the overlay stays with the overlay.
    const json before = s;
    const json under = s["controls"][c.under]["rect"];
    f.Run(std::string(c.press) + " " + Point(under[0].get<float>() + 2, under[1].get<float>() + 2) + "\nframes 1");
    s = f.Snap();
    EXPECT_EQ(s["UIController"], before["UIController"]) << c.open;
    EXPECT_EQ(s["GameData"]["RedGemNumberRestart"], before["GameData"]["RedGemNumberRestart"]) << c.open;
    EXPECT_EQ(s["widgets"]["PanelStatistics"]["active"], before["widgets"]["PanelStatistics"]["active"]) << c.open;
    EXPECT_TRUE(video ? s["ads"]["showing"].get<bool>() : s["games"]["screen"] != 0) << c.open;
    // Its close control closes it.
    const json close = s["controls"]["OverlayClose"]["rect"];
    f.Run(std::string(c.press) + " " +
          Point(close[0].get<float>() + close[2].get<float>() / 2, close[1].get<float>() + close[3].get<float>() / 2) +
          "\nframes 1");
    s = f.Snap();
    EXPECT_FALSE(s["ads"]["showing"].get<bool>()) << c.open;
    EXPECT_EQ(s["games"]["screen"], 0) << c.open;
    EXPECT_FALSE(s["controls"].contains("OverlayClose")) << c.open;
  }
}

}  // namespace
