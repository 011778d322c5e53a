// The keyboard through the script runner's `key` command, on the real scene.
#include <gtest/gtest.h>

#include <string>

#include "tests/GameFixture.h"

namespace {

using App::Testing::GameFixture;

// Each call takes a new snapshot, so the answer reflects the script lines run just before it.
bool Active(GameFixture& f, const char* widget) { return f.Snap()["widgets"][widget]["active"].get<bool>(); }

TEST(KeysTest, EscapeDoesWhatTheOpenPanelsCloseControlDoes) {
  struct Case {
    const char* open;  // script lines that show the panel
    const char* panel;
  };
  // The last case opens its panel with no press: 361 frames of 0.5 s are 180.5 s of play, and then
  // dt goes back to about 1/60 s.
  const Case cases[] = {
      {"press ButtonSettings", "PanelSettings"},
      {"press ButtonRedGems", "PanelRedGems"},
      {"set GoldGemsTotal 1e300\nframes 1\npress ButtonAscend", "PanelAscend"},
      {"dt 0.5\nframes 361\ndt 0.016666667", "PanelScore"},
  };
  for (const Case& c : cases) {
    GameFixture f;
    f.Run("frames 1\n" + std::string(c.open) + "\nframes 1");
    // An assertion, because a panel that never opened would pass the closed checks below.
    ASSERT_TRUE(Active(f, c.panel)) << c.panel;
    f.Run("key Escape\nframes 1");
    EXPECT_FALSE(Active(f, c.panel)) << c.panel;
    EXPECT_FALSE(f.Ui().PanelShowed) << c.panel;
    EXPECT_FALSE(f.Ui().PanelScoreShowed) << c.panel;
  }
}

TEST(KeysTest, EscapeClosesTheServiceScreensAndTheVideo) {
  GameFixture f;
  f.Run("frames 1\npress ButtonLeaderboard\nframes 1");
  ASSERT_NE(f.Snap()["games"]["screen"], 0);
  f.Run("key Escape");
  EXPECT_EQ(f.Snap()["games"]["screen"], 0);
  EXPECT_FALSE(Active(f, "PanelSettings"));

  // RedGems starts at 5 so that a reward would show as another number, and the huge gold total
  // makes the ascension available.
  f.Run("set RedGems 5\nset GoldGemsTotal 1e300\nframes 1\npress ButtonAscend\nseconds 2\npress ButtonVideoAscend");
  ASSERT_TRUE(f.AppRef().Ads().IsShowing());
  f.Run("key Escape\nframes 1");
  EXPECT_FALSE(f.AppRef().Ads().IsShowing());
  EXPECT_EQ(f.Data().RedGems, 5) << "closed early, as its close control does: no reward";
  EXPECT_TRUE(Active(f, "PanelAscend")) << "one Escape closes only the screen on top";
  f.Run("key Escape");
  EXPECT_FALSE(Active(f, "PanelAscend"));
}

TEST(KeysTest, EscapeWithNothingOpenChangesNothing) {
  GameFixture f;
  f.Run("frames 1\nkey Escape\nframes 1");
  EXPECT_FALSE(Active(f, "PanelSettings"));
  EXPECT_FALSE(f.Ui().PanelShowed);
  // Escape must not be counted as a tap on the veins either.
  EXPECT_EQ(f.Data().TouchNumber, 0);
}

TEST(KeysTest, DigitsPressTheFiveBuyButtonsTopToBottom) {
  struct Case {
    const char* key;
    double GameData::*level;
    double before;
  };
  const Case cases[] = {
      {"1", &GameData::TapLevel, 1},
      {"3", &GameData::SpeedLevelMinerWalk, 0},
      {"4", &GameData::LevelMinerGoldGain, 0},
      {"5", &GameData::SpeedLevelMinerMining, 0},
  };
  // Each key gets a new game, and every level in the table is compared: key 3 must raise
  // SpeedLevelMinerWalk by 1 and leave the other three as they were. Key 2 is checked after the
  // loop, through HiredMiners.
  for (const Case& c : cases) {
    GameFixture f;
    f.Run("set GoldGems 1e9\nframes 1");
    // A copy, since the record it is compared with changes when the key is run.
    const GameData before = f.Data();
    f.Run(std::string("key ") + c.key + "\nframes 1");
    for (const Case& other : cases) {
      // Comparing the key pointers is enough here: both come from the same array, whose rows hold
      // different literals.
      EXPECT_EQ(f.Data().*other.level, before.*other.level + (other.key == c.key ? 1 : 0)) << "key " << c.key;
    }
    EXPECT_EQ(f.Data().HiredMiners, before.HiredMiners) << "key " << c.key;
  }
  GameFixture f;
  f.Run("set GoldGems 1e9\nframes 1\nkey 2\nframes 1");
  EXPECT_EQ(f.Data().HiredMiners, 1);
  EXPECT_EQ(f.Data().TapLevel, 1);
}

TEST(KeysTest, ADigitDoesNothingWhereAClickWouldNot) {
  GameFixture f;
  f.Run("frames 1\nkey 1\nframes 1");
  EXPECT_EQ(f.Data().TapLevel, 1) << "not interactable: no gold";
  f.Run("set GoldGems 1e9\nframes 1\npress ButtonSettings\nframes 1\nkey 1\nframes 1");
  EXPECT_EQ(f.Data().TapLevel, 1) << "under an open panel";
  EXPECT_TRUE(Active(f, "PanelSettings"));
  f.Run("press CloseSettings\nframes 1\nkey 1\nframes 1");
  // The same key now buys, 1 to 2, so it was the open panel that held it back and not the price.
  EXPECT_EQ(f.Data().TapLevel, 2);

  // Passes 180 s of play to bring up PanelScore, then sets the gold again so that the price cannot
  // be what stops the key.
  f.Run("dt 0.5\nframes 361\nset GoldGems 1e9\nframes 1");
  ASSERT_TRUE(Active(f, "PanelScore"));
  f.Run("key 1\nframes 1");
  EXPECT_EQ(f.Data().TapLevel, 2) << "under the rating invitation";
}

TEST(KeysTest, SpaceTapsTheVeinsOncePerPress) {
  for (bool mobile : {false, true}) {
    GameFixture::Options o;
    o.mobile = mobile;
    GameFixture f(o);
    // Five frames follow the single press, so a key that went on tapping while frames run would
    // count more than 1.
    f.Run("frames 1\nkey space\nframes 5");
    EXPECT_EQ(f.Data().TouchNumber, 1) << (mobile ? "mobile" : "desktop");
    EXPECT_EQ(f.Data().GoldGems, 1);
    // Key names are taken in either case, and two presses with no frames command between them
    // count as two: 1 + 2 = 3.
    f.Run("key Space\nkey SPACE\nframes 3");
    EXPECT_EQ(f.Data().TouchNumber, 3);
    f.Run("press ButtonSettings\nframes 1\nkey space\nframes 1");
    EXPECT_EQ(f.Data().TouchNumber, 3) << "no tap through an open panel";
  }
}

TEST(KeysTest, F11AndAltEnterAskForFullscreenAndReachNothingElse) {
  GameFixture f;
  f.Run("frames 1\nkey F11\nkey alt+enter\nkey Enter");
  // Three keys give two toggles: F11 and alt+enter count, a plain Enter does not.
  EXPECT_EQ(f.AppRef().GetDevice().FullscreenToggles(), 2);
  f.Run("press ButtonLeaderboard\nframes 1\nkey F11");
  EXPECT_EQ(f.AppRef().GetDevice().FullscreenToggles(), 3) << "also over a service screen";
  EXPECT_NE(f.Snap()["games"]["screen"], 0);
}

TEST(KeysTest, UnknownKeyStopsTheScript) {
  GameFixture f;
  // Drives the runner directly to see its status and its error text. The lines cover a name it
  // does not know, a missing name and a digit past the five buttons.
  App::ScriptRunner runner(f.AppRef(), 60);
  for (const char* line : {"key Tab\n", "key\n", "key 6\n"}) {
    std::istringstream in(line);
    std::ostringstream errors;
    EXPECT_EQ(runner.Run(in, errors), 2) << line;
    EXPECT_NE(errors.str().find("script line 1"), std::string::npos) << errors.str();
  }
}

}  // namespace
