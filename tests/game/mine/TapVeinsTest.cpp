#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "game/format/FormatNumbers.h"
#include "tests/TestFiles.h"
#include "tests/game/mine/MineTestKit.h"

namespace {

using App::Testing::GameFixture;
using MineTest::LogSince;
using MineTest::LogSize;
using MineTest::PlayingTapSounds;

// A point of the mine's backdrop: no collider and no widget under it.
constexpr const char* EmptySky = "360,800";

struct Platform {
  const char* name;
  bool mobile;
  const char* tap;          // script line that taps the veins once
  const char* failureLine;  // the platform's tap failure line
};

// Test listings and failures name the platform instead of printing the struct's bytes.
void PrintTo(const Platform& p, std::ostream* os) { *os << p.name; }

const Platform Desktop{"Desktop", false, "click Veins", "PC - No collider 2D"};
const Platform Mobile{"Mobile", true, "touch Veins", "Mobile - No collider 2D"};

class TapVeinsPlatformTest : public ::testing::TestWithParam<Platform> {};

TEST_P(TapVeinsPlatformTest, OneTapGainsCountsSavesShowsAndSounds) {
  GameFixture f({.mobile = GetParam().mobile});
  f.Run("frames 1");
  const int saves = f.Saves();
  const std::size_t log = LogSize(f);
  f.Run(GetParam().tap);
  EXPECT_EQ(f.Data().GoldGems, 1);
  EXPECT_EQ(f.Data().GoldGemsTotal, 1);
  EXPECT_EQ(f.Data().TouchNumber, 1);
  EXPECT_EQ(f.Saves(), saves + 1);
  EXPECT_EQ(f.OnDisk().TouchNumber, 1) << "a counted tap is on disk";
  auto s = f.Snap();
  ASSERT_EQ(s["labels"].size(), 1u);
  EXPECT_EQ(s["labels"][0]["text"], "+1.00");
  EXPECT_EQ(s["objects"]["labelPieces"], 2);
  EXPECT_EQ(s["widgets"]["TextGoldGems"]["text"], "1.00");
  EXPECT_EQ(PlayingTapSounds(f), 1);
  EXPECT_TRUE(s["sounds"]["audioTap1"]["playing"]) << "the pool is scanned in field order";
  EXPECT_TRUE(LogSince(f, log).empty());
}

TEST_P(TapVeinsPlatformTest, NothingHappensWhileAPanelOrTheRatingInvitationIsOpen) {
  for (const bool rating : {false, true}) {
    SCOPED_TRACE(rating ? "rating invitation" : "settings panel");
    GameFixture f({.mobile = GetParam().mobile});
    if (rating) {
      f.Run("dt 181\nframes 2\ndt 0.016666668");  // the invitation is due after 180 s of play
      ASSERT_TRUE(f.Ui().PanelScoreShowed);
    } else {
      f.Run("frames 1\npress ButtonSettings");
      ASSERT_TRUE(f.Ui().PanelShowed);
    }
    const int saves = f.Saves();
    const std::size_t log = LogSize(f);
    f.Run(GetParam().tap);
    f.Run(std::string(GetParam().mobile ? "touch " : "click ") + EmptySky);
    EXPECT_EQ(f.Data().GoldGems, 0);
    EXPECT_EQ(f.Data().TouchNumber, 0);
    EXPECT_EQ(f.Saves(), saves);
    EXPECT_EQ(f.Snap()["objects"]["labelPieces"], 0);
    EXPECT_EQ(PlayingTapSounds(f), 0);
    EXPECT_TRUE(LogSince(f, log).empty()) << "nothing is logged, not even a miss";
    EXPECT_TRUE(rating ? f.Ui().PanelScoreShowed : f.Ui().PanelShowed) << "the panel is still open";
  }
}

TEST_P(TapVeinsPlatformTest, AFailedSaveSkipsTheRestOfTheTapAndLogsTheRealReason) {
  GameFixture f({.mobile = GetParam().mobile});
  f.Run("frames 2");  // the start backup made
  // A file size limit makes the write of the temporary file fail, even for a privileged user.
  Tests::FileSizeLimit limit(16);
  ASSERT_TRUE(limit.Held());
  const int saves = f.Saves();
  const std::size_t log = LogSize(f);
  f.Run(GetParam().tap);
  limit.Release();
  EXPECT_EQ(f.Data().GoldGems, 1) << "the gain comes before the save";
  EXPECT_EQ(f.Data().TouchNumber, 1);
  EXPECT_EQ(f.Saves(), saves);
  EXPECT_EQ(f.OnDisk().TouchNumber, 0) << "the previous save is still whole";
  EXPECT_EQ(f.Snap()["objects"]["labelPieces"], 0) << "no label after a failed save";
  EXPECT_EQ(PlayingTapSounds(f), 0) << "no sound after a failed save";
  const auto lines = LogSince(f, log);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], GetParam().failureLine);
  EXPECT_NE(lines[1].find("DataGame.data.tmp"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("File too large"), std::string::npos) << lines[1];

  // Once the save can be written again, the next tap is whole.
  f.Run("frames 10\n" + std::string(GetParam().tap));
  EXPECT_EQ(f.Data().TouchNumber, 2);
  EXPECT_EQ(f.Saves(), saves + 1);
  EXPECT_EQ(f.OnDisk().TouchNumber, 2);
  EXPECT_EQ(f.Snap()["objects"]["labelPieces"], 2);
  EXPECT_EQ(PlayingTapSounds(f), 1);
}

TEST_P(TapVeinsPlatformTest, TapGainFollowsTouchProductionLevel) {
  struct Row {
    const char* level;
    const char* tapProductionBase;
    double gain;
    const char* tapLevel = "1";
  };
  // Below level 1 the base alone; each level adds the base once more (multiplier 100).
  const Row rows[] = {{"0", "1", 1}, {"0.5", "1", 1}, {"1", "1", 2}, {"3", "1", 4}, {"3", "2.5", 10}, {"0", "0", 0},
                      // The touch level multiplies the base: 4 x 2.5, and 7 x 1 at level 0.
                      {"1", "2.5", 20, "4"}, {"0", "1", 7, "7"},
                      // base 3 x 1.3, then base + (base x (100 x 3)) / 100 = 15.6; the other
                      // orders (base x 4, base x 100 x 3 / 100 added) give 15.600000000000001/3.
                      {"3", "1.3", 15.6, "3"},
                      // base 2 x 1.1 at level 11: 26.4, where base x (1 + 11) gives 26.400000000000002.
                      {"11", "1.1", 26.4, "2"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string("level ") + r.level + ", base " + r.tapProductionBase + ", touch level " + r.tapLevel);
    GameFixture f({.mobile = GetParam().mobile});
    f.Run(std::string("frames 1\nset LevelTouchProduction ") + r.level + "\nset TapProductionBase " + r.tapProductionBase +
          "\nset TapLevel " + r.tapLevel);
    f.Run(GetParam().tap);
    f.Run(GetParam().tap);
    EXPECT_EQ(f.Data().GoldGems, 2 * r.gain);
    EXPECT_EQ(f.Data().GoldGemsTotal, 2 * r.gain);
    EXPECT_EQ(f.Data().TouchNumber, 2);
    auto s = f.Snap();
    ASSERT_EQ(s["labels"].size(), 2u) << "a gain of 0 still shows its label";
    EXPECT_EQ(s["labels"][0]["text"], "+" + Vendrisk::FormatNumbers::GetNumberWithText(r.gain));
  }
}

INSTANTIATE_TEST_SUITE_P(Platforms, TapVeinsPlatformTest, ::testing::Values(Desktop, Mobile),
                         [](const auto& row) { return std::string(row.param.name); });

// Only the object named "Veins" taps, and each platform listens to its own input only.
TEST(TapVeinsTest, OtherCollidersAndTheOtherPlatformsInputGainNothingAndLogNothing) {
  struct Case {
    bool mobile;
    const char* input;
  };
  const Case cases[] = {
      {false, "click HouseDoor"},  // a collider that is not the veins
      {true, "touch HouseDoor"},
      {false, "touch Veins"},  // a touch on a desktop
      {true, "click Veins"},   // a mouse click on a phone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mobile ? "mobile: " : "desktop: ") + c.input);
    GameFixture f({.mobile = c.mobile});
    f.Run("frames 1");
    const int saves = f.Saves();
    const std::size_t log = LogSize(f);
    f.Run(c.input);
    f.Run("frames 1");
    EXPECT_EQ(f.Data().GoldGems, 0);
    EXPECT_EQ(f.Data().TouchNumber, 0);
    EXPECT_EQ(f.Saves(), saves);
    EXPECT_EQ(f.Snap()["objects"]["labelPieces"], 0);
    EXPECT_EQ(PlayingTapSounds(f), 0);
    EXPECT_TRUE(LogSince(f, log).empty());
  }
}

// The pool is scanned in field order: the first idle source starts, wherever it lies.
TEST(TapVeinsTest, TheFirstIdleTapSoundInFieldOrderStarts) {
  GameFixture f({.mobile = true, .fps = 1000});
  f.Run("frames 1");
  const auto sources = f.AppRef().Handles().tapVeins->TapSounds();
  sources[0]->Play();
  sources[2]->Play();
  f.Run("touch Veins");
  auto s = f.Snap()["sounds"];
  EXPECT_TRUE(s["audioTap2"]["playing"]);
  EXPECT_FALSE(s["audioTap4"]["playing"]);
  EXPECT_FALSE(s["audioTap20"]["playing"]);
  f.Run("touch Veins");
  s = f.Snap()["sounds"];
  EXPECT_TRUE(s["audioTap4"]["playing"]) << "1, 2 and 3 play: the fourth is next";
  EXPECT_FALSE(s["audioTap5"]["playing"]);
  EXPECT_EQ(PlayingTapSounds(f), 4);
}

TEST(TapVeinsTest, MissingTheVeinsLogsOnDesktopOnly) {
  GameFixture desktop;
  desktop.Run("frames 1");
  std::size_t log = LogSize(desktop);
  desktop.Run(std::string("click ") + EmptySky);
  EXPECT_EQ(LogSince(desktop, log), std::vector<std::string>{"PC - No collider 2D"});
  EXPECT_EQ(desktop.Data().TouchNumber, 0);

  GameFixture mobile({.mobile = true});
  mobile.Run("frames 1");
  log = LogSize(mobile);
  mobile.Run(std::string("touch ") + EmptySky);
  EXPECT_TRUE(LogSince(mobile, log).empty());
  EXPECT_EQ(mobile.Data().TouchNumber, 0);
}

TEST(TapVeinsTest, EveryFingerThatTouchesDownTapsOnceInTouchOrder) {
  GameFixture f({.mobile = true});
  f.Run("frames 1");
  const int saves = f.Saves();
  f.Run("touch Veins Veins");
  EXPECT_EQ(f.Data().GoldGems, 2);
  EXPECT_EQ(f.Data().TouchNumber, 2);
  EXPECT_EQ(f.Saves(), saves + 2);
  EXPECT_EQ(f.Snap()["labels"].size(), 2u);
  EXPECT_EQ(PlayingTapSounds(f), 2);

  // A finger on the sky beside one on the veins: only the veins tap.
  f.Run(std::string("touch ") + EmptySky + " Veins");
  EXPECT_EQ(f.Data().TouchNumber, 3);

  // A finger held down for half a second taps once, in the frame it touched down.
  f.Run("hold Veins 30\nframes 2");
  EXPECT_EQ(f.Data().TouchNumber, 4);
  EXPECT_EQ(f.Saves(), saves + 4);
}

TEST(TapVeinsTest, TwentyFirstTapWhileTwentySoundsPlayIsSilentButCounted) {
  // 1000 frames per second: 21 taps in consecutive frames take 21 ms, well inside one tap clip.
  GameFixture f({.mobile = true, .fps = 1000});
  f.Run("frames 1");
  const int saves = f.Saves();
  for (int i = 1; i <= 20; ++i) {
    f.Run("touch Veins");
    ASSERT_EQ(PlayingTapSounds(f), i) << "each tap starts the next idle source";
  }
  f.Run("touch Veins");
  EXPECT_EQ(PlayingTapSounds(f), 20);
  EXPECT_EQ(f.Data().TouchNumber, 21);
  EXPECT_EQ(f.Data().GoldGems, 21);
  EXPECT_EQ(f.Saves(), saves + 21);
  EXPECT_EQ(f.Snap()["labels"].size(), 21u) << "the silent tap still shows its label";

  // Once the clips have ended the pool is free again, from the first source.
  f.Run("frames 150\ntouch Veins");
  EXPECT_EQ(PlayingTapSounds(f), 1);
  EXPECT_TRUE(f.Snap()["sounds"]["audioTap1"]["playing"]);

  // With sound off a tap is silent and otherwise whole.
  f.Run("frames 150\nset Sound 0\ntouch Veins");
  EXPECT_EQ(PlayingTapSounds(f), 0);
  EXPECT_EQ(f.Data().TouchNumber, 23);
  EXPECT_EQ(f.Saves(), saves + 23);
}

}  // namespace
