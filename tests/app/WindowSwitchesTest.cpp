// The settings panel's switches of the window's own settings, on the real scene: mute in
// background and fullscreen switch what the window keeps (not the save), pictures follow, the
// texts follow the language, and a phone shows neither fullscreen nor the keys.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/GameFixture.h"

namespace {

using App::Testing::GameFixture;

// The snapshot in s is a plain JSON value that does not follow the game, so it has to be taken
// again after each Run before anything is checked.
TEST(WindowSwitchesTest, TheSwitchesChangeTheWindowsSettingsAndNotTheSave) {
  GameFixture f;
  f.Run("frames 1\npress ButtonSettings\nframes 1");
  nlohmann::json s = f.Snap();
  ASSERT_TRUE(s["controls"]["MuteInBackgroundSwitch"]["reachable"].get<bool>());
  ASSERT_TRUE(s["controls"]["FullscreenSwitch"]["reachable"].get<bool>());
  EXPECT_EQ(s["window"]["muteInBackground"], true) << "on unless the player turns it off";
  EXPECT_EQ(s["widgets"]["ImageMuteInBackground"]["sprite"], "switch_on");
  EXPECT_EQ(s["window"]["fullscreen"], false);
  EXPECT_EQ(s["widgets"]["ImageFullscreen"]["sprite"], "switch_off");
  // Counted once the panel is open, so saves made while starting up or opening it do not matter;
  // the comparison below covers just the two presses.
  const int saves = f.Saves();

  // One press must give exactly one toggle, so fullscreenToggles goes to 1 and the mute press adds
  // nothing to it.
  f.Run("press MuteInBackgroundSwitch\npress FullscreenSwitch\nframes 1");
  s = f.Snap();
  EXPECT_EQ(s["window"]["muteInBackground"], false);
  EXPECT_EQ(s["widgets"]["ImageMuteInBackground"]["sprite"], "switch_off");
  EXPECT_EQ(s["window"]["fullscreen"], true);
  EXPECT_EQ(s["window"]["fullscreenToggles"], 1);
  EXPECT_EQ(s["widgets"]["ImageFullscreen"]["sprite"], "switch_on");
  EXPECT_EQ(f.Saves(), saves) << "the window's settings are no part of the save";

  // A second press has to bring the setting and its picture back, which a switch that could only
  // turn off would fail.
  f.Run("press MuteInBackgroundSwitch\nframes 1");
  EXPECT_EQ(f.Snap()["window"]["muteInBackground"], true);
  EXPECT_EQ(f.Snap()["widgets"]["ImageMuteInBackground"]["sprite"], "switch_on");
}

TEST(WindowSwitchesTest, TheTextsAreInEachLanguage) {
  GameFixture f;
  f.Run("frames 1\npress ButtonSettings\nframes 1");
  // A set drops duplicates, so a size of 6 after six passes means no two languages share that
  // text.
  std::set<std::string> mute, fullscreen, keys;
  // Each pass reads first and presses afterwards: pass 0 sees the starting language, and the sixth
  // press wraps round to it again, which the last check relies on.
  for (int language = 0; language < 6; ++language) {
    const nlohmann::json w = f.Snap()["widgets"];
    mute.insert(w["TextMuteInBackground"]["text"].get<std::string>());
    fullscreen.insert(w["TextFullscreen"]["text"].get<std::string>());
    keys.insert(w["TextKeys"]["text"].get<std::string>());
    EXPECT_NE(w["TextKeys"]["text"].get<std::string>().find("F11"), std::string::npos) << "language " << language;
    f.Run("press LanguageButton\nframes 1");
  }
  EXPECT_EQ(mute.size(), 6u);
  EXPECT_EQ(fullscreen.size(), 6u);
  EXPECT_EQ(keys.size(), 6u);
  EXPECT_EQ(f.Snap()["widgets"]["TextMuteInBackground"]["text"], "Mute in background") << "back to English";
}

TEST(WindowSwitchesTest, APhoneShowsMuteInBackgroundButNeitherFullscreenNorTheKeys) {
  GameFixture::Options o;
  // The options go in through the constructor, so mobile must be set before the fixture is made.
  o.mobile = true;
  GameFixture f(o);
  f.Run("frames 1\npress ButtonSettings\nframes 1");
  const nlohmann::json s = f.Snap();
  EXPECT_TRUE(s["controls"]["MuteInBackgroundSwitch"]["reachable"].get<bool>());
  EXPECT_FALSE(s["controls"]["FullscreenSwitch"]["active"].get<bool>());
  EXPECT_FALSE(s["widgets"]["TextFullscreen"]["active"].get<bool>());
  EXPECT_FALSE(s["widgets"]["TextKeys"]["active"].get<bool>());
}

}  // namespace
