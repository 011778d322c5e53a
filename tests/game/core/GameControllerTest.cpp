#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/GameFixture.h"

namespace {

using App::Testing::GameFixture;

TEST(GameControllerTest, FreshGameIsOnDiskAtOnceAndShowsAZeroBalance) {
  GameFixture f;
  EXPECT_TRUE(std::filesystem::exists(f.SaveFile())) << "the fresh record is saved when it is created";
  const GameData disk = f.OnDisk();
  EXPECT_EQ(disk.TapLevel, 1);
  EXPECT_EQ(disk.Miners.size(), 0u);
  f.Run("frames 1");
  auto s = f.Snap();
  EXPECT_EQ(s["widgets"]["TextGoldGems"]["text"], "0.00");
  EXPECT_EQ(s["sleepTimeout"], -1) << "the screen is kept awake";
  EXPECT_EQ(s["objects"]["miners"], 0);
}

TEST(GameControllerTest, RatingInvitationIsDueAfter180SecondsOfFrameTime) {
  GameFixture f;
  f.Run("dt 0.5\nframes 359");  // 179.5 s of play
  EXPECT_FALSE(f.Game().ShowScorePanel);
  EXPECT_FALSE(f.Ui().PanelScoreShowed);
  f.Run("frames 1");
  EXPECT_TRUE(f.Game().ShowScorePanel);
  f.Run("frames 1");
  EXPECT_TRUE(f.Ui().PanelScoreShowed);
}

TEST(GameControllerTest, SwitchesDoNotSaveButAQuitDoes) {
  GameFixture f;
  f.Run("frames 1\npress ButtonSettings\npress MusicSwitch");
  EXPECT_FALSE(f.Data().Music);
  EXPECT_TRUE(f.OnDisk().Music) << "the switch does not save";
  auto s = f.Snap();
  EXPECT_EQ(s["sounds"]["AudioAmbient"]["volume"], 0.0);
  EXPECT_EQ(s["widgets"]["ImageMusic"]["sprite"], "music_off");
  f.Run("quit");
  EXPECT_FALSE(f.OnDisk().Music) << "quitting saves";
}

}  // namespace
