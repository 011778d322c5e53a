// A whole game played through the controls only: a first run up to its ascension, red-gem
// purchases and the start of the second run, with the save file checked after every step.
#include <gtest/gtest.h>

#include <string>

#include "tests/GameFixture.h"

namespace {

using App::Testing::GameFixture;
using nlohmann::json;

/// Every saved field that a frame can change is on disk as it is in memory: taps, deliveries,
/// purchases and ascensions all save at once.
void ExpectOnDisk(GameFixture& f, const std::string& step) {
  SCOPED_TRACE(step);
  const GameData& live = f.Data();
  const GameData disk = f.OnDisk();
  EXPECT_EQ(disk.GoldGems, live.GoldGems);
  EXPECT_EQ(disk.GoldGemsTotal, live.GoldGemsTotal);
  EXPECT_EQ(disk.TouchNumber, live.TouchNumber);
  EXPECT_EQ(disk.TapLevel, live.TapLevel);
  EXPECT_EQ(disk.HiredMiners, live.HiredMiners);
  EXPECT_EQ(disk.HireMinersTotal, live.HireMinersTotal);
  EXPECT_EQ(disk.ImprovementsTotal, live.ImprovementsTotal);
  EXPECT_EQ(disk.SpeedLevelMinerWalk, live.SpeedLevelMinerWalk);
  EXPECT_EQ(disk.SpeedLevelMinerMining, live.SpeedLevelMinerMining);
  EXPECT_EQ(disk.LevelMinerGoldGain, live.LevelMinerGoldGain);
  EXPECT_EQ(disk.RedGems, live.RedGems);
  EXPECT_EQ(disk.RedGemNumberRestart, live.RedGemNumberRestart);
  EXPECT_EQ(disk.LevelTouchProduction, live.LevelTouchProduction);
  EXPECT_EQ(disk.LevelMinerProduction, live.LevelMinerProduction);
  EXPECT_EQ(disk.LevelMaximumMiners, live.LevelMaximumMiners);
}

/// Buys the first affordable of: a miner, gold gain, touch, walking speed, mining speed, after
/// turning down the rating invitation if it is up. Returns the button pressed, or "".
std::string BuyOne(GameFixture& f) {
  if (f.Snap()["widgets"]["PanelScore"]["active"].get<bool>()) f.Run("press CloseRating\nframes 1");
  const json w = f.Snap()["widgets"];
  for (const char* b : {"ButtonContratationMiner", "ButtonMinerGoldChain", "ButtonImproveTouch", "ButtonMinerSpeed", "ButtonMiningSpeed"}) {
    if (w[b]["active"].get<bool>() && w[b]["interactable"].get<bool>()) {
      f.Run(std::string("press ") + b);
      return b;
    }
  }
  return "";
}

TEST(WholeRunTest, FreshGameToItsFirstAscensionAndIntoTheNext) {
  GameFixture f;
  f.Run("frames 1");
  ExpectOnDisk(f, "fresh");

  // Tap the veins up to the first miner.
  for (int i = 0; i < 50; ++i) f.Run("click Veins");
  EXPECT_EQ(f.Data().TouchNumber, 50);
  EXPECT_EQ(f.Data().GoldGems, 50);
  ExpectOnDisk(f, "50 taps");
  f.Run("press ButtonContratationMiner");
  EXPECT_EQ(f.Data().HiredMiners, 1);
  EXPECT_EQ(f.Data().GoldGems, 0);
  ExpectOnDisk(f, "first hire");

  // Play: wait, then spend, until the run's gauge is full.
  int purchases = 0;
  for (int step = 0; step < 400 && f.Data().GoldGemsTotal < 10000; ++step) {
    f.Run("seconds 3");
    ExpectOnDisk(f, "after waiting, step " + std::to_string(step));
    const double before = f.Data().GoldGems;
    const std::string bought = BuyOne(f);
    if (bought.empty()) continue;
    ++purchases;
    EXPECT_LT(f.Data().GoldGems, before) << bought;
    ExpectOnDisk(f, "after " + bought);
  }
  ASSERT_GE(f.Data().GoldGemsTotal, 10000) << "the run reaches its objective by play";
  EXPECT_GT(purchases, 5);
  EXPECT_GT(f.Data().HiredMiners, 1);
  EXPECT_GT(f.Data().ImprovementsTotal, 0);
  if (f.Snap()["widgets"]["PanelScore"]["active"].get<bool>()) f.Run("press CloseRating");
  f.Run("frames 1");
  json s = f.Snap();
  EXPECT_TRUE(s["widgets"]["ButtonAscend"]["active"].get<bool>());
  EXPECT_EQ(s["widgets"]["TextPercentageRedGem"]["text"], "100,00 %");
  const GameData run1 = f.Data();

  f.Run("press ButtonAscend\nframes 1\npress AscendOneRedGem");
  ExpectOnDisk(f, "ascension");
  EXPECT_EQ(f.Data().RedGems, 1);
  EXPECT_EQ(f.Data().RedGemNumberRestart, 1);
  EXPECT_EQ(f.Data().TouchNumber, run1.TouchNumber);
  EXPECT_EQ(f.Data().HireMinersTotal, run1.HireMinersTotal);
  EXPECT_TRUE(f.OnDisk().Miners.empty());
  EXPECT_EQ(f.Snap()["objects"]["miners"], 0);

  // The red-gem panel is open: spend the gem on touch production, then close it.
  f.Run("frames 1\npress ButtonIncreaseTouchProduction");
  EXPECT_EQ(f.Data().LevelTouchProduction, 1);
  EXPECT_EQ(f.Data().RedGems, 0);
  ExpectOnDisk(f, "red-gem purchase");
  f.Run("press CloseRedGems");
  EXPECT_FALSE(f.Game().AscendInProgress);

  // The second run: taps now earn double, towards the objective of 20000.
  for (int i = 0; i < 25; ++i) f.Run("click Veins");
  EXPECT_EQ(f.Data().GoldGems, 50);
  EXPECT_EQ(f.Data().GoldGemsTotal, 50);
  EXPECT_EQ(f.Snap()["widgets"]["TextPercentageRedGem"]["text"], "0,25 %");
  f.Run("press ButtonContratationMiner\nseconds 20");
  ExpectOnDisk(f, "second run");
  EXPECT_EQ(f.Data().HiredMiners, 1);
  EXPECT_GT(f.Data().GoldGemsTotal, 50) << "the new miner delivers";

  // A killed process comes back with the same game.
  const GameData last = f.Data();
  f.Restart();
  f.Run("frames 1");
  EXPECT_EQ(f.Data().GoldGems, last.GoldGems);
  EXPECT_EQ(f.Data().RedGemNumberRestart, 1);
  EXPECT_EQ(f.Data().LevelTouchProduction, 1);
  EXPECT_EQ(f.Snap()["objects"]["miners"], 1);
}

}  // namespace
