#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/core/SaveFormat.h"
#include "game/services/PlayServicesController.h"
#include "tests/GameFixture.h"

namespace {

using App::Testing::GameFixture;
using App::Testing::TempFolder;
using App::Testing::WriteSave;

/// Signs the local games service in before the scene starts, as a player already signed in would be.
void SignInBeforeStart(GameFixture& f) {
  Sdk::LocalGamesService& games = f.AppRef().Games();
  games.InitializePlatform(Sdk::ClientConfiguration{});
  games.Activate();
  games.Authenticate([](bool) {});
  games.Advance(1.0);
  ASSERT_TRUE(games.IsAuthenticated());
}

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

TEST(GameControllerTest, SavedClickedLinkNeverShowsTheInvitationInAnyRun) {
  TempFolder folder;
  GameData saved;
  saved.ClickedLink = true;
  GameFixture f({}, WriteSave(folder, saved));
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first run" : "after a restart");
    f.Run("dt 1\nframes 1");
    EXPECT_FALSE(f.Game().StartTimerScorePanel) << "a clicked link leaves the timer stopped";
    f.Run("frames 1000");  // far beyond 180 s and 300 s
    auto s = f.Snap();
    EXPECT_FALSE(s["GameController"]["ShowScorePanel"].get<bool>());
    EXPECT_FALSE(s["UIController"]["PanelScoreShowed"].get<bool>());
    EXPECT_FALSE(s["widgets"]["PanelScore"]["active"].get<bool>());
    EXPECT_TRUE(s["widgets"]["ButtonSettings"]["active"].get<bool>());
    f.Restart();
  }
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

TEST(GameControllerTest, KilledAfterASwitchComesBackWithTheOldSettings) {
  GameFixture f;
  const int saves = [&] {
    f.Run("frames 1");
    return f.Saves();
  }();
  f.Run("press ButtonSettings\npress MusicSwitch\npress SoundSwitch\nframes 30");
  EXPECT_EQ(f.Saves(), saves) << "neither switch saves";
  EXPECT_FALSE(f.Data().Music);
  EXPECT_FALSE(f.Data().Sound);
  f.Restart();  // killed: no quit step
  f.Run("frames 1\npress ButtonSettings");
  EXPECT_TRUE(f.Data().Music);
  EXPECT_TRUE(f.Data().Sound);
  auto s = f.Snap();
  EXPECT_FLOAT_EQ(s["sounds"]["AudioAmbient"]["volume"].get<float>(), 0.4f);
  EXPECT_FLOAT_EQ(s["sounds"]["AudioAscend"]["volume"].get<float>(), 0.4f);
  EXPECT_EQ(s["widgets"]["ImageMusic"]["sprite"], "music_on");
  EXPECT_EQ(s["widgets"]["ImageSound"]["sprite"], "sound_on");
}

TEST(GameControllerTest, VolumesFollowTheRecordInEveryFrame) {
  struct Case {
    const char* field;
    const char* source;
  };
  for (const Case c : {Case{"Music", "AudioAmbient"}, Case{"Sound", "AudioAscend"}}) {
    SCOPED_TRACE(c.field);
    GameFixture f;
    f.Run("frames 1");
    // The record is changed behind the switches' back: only the per-frame step can follow it.
    for (const int on : {0, 1, 0, 1}) {
      f.Run(std::string("set ") + c.field + " " + std::to_string(on) + "\nframes 1");
      auto s = f.Snap();
      EXPECT_FLOAT_EQ(s["sounds"][c.source]["volume"].get<float>(), on != 0 ? 0.4f : 0.0f) << "on=" << on;
    }
  }
  TempFolder folder;
  GameData saved;
  saved.Music = false;
  saved.Sound = false;
  GameFixture f({}, WriteSave(folder, saved));
  f.Run("frames 1");
  auto s = f.Snap();
  EXPECT_EQ(s["sounds"]["AudioAmbient"]["volume"], 0.0) << "silent from the first frame";
  EXPECT_EQ(s["sounds"]["AudioAscend"]["volume"], 0.0);
  EXPECT_TRUE(s["sounds"]["AudioAmbient"]["playing"].get<bool>()) << "silenced music keeps playing";
}

// Frame index (1-based count of 0.5 s frames) at which each load request was counted.
std::vector<int> RequestFrames(GameFixture& f, int frames, int pressAscendAt = -1) {
  std::vector<int> at;
  std::size_t seen = f.AppRef().Ads().LoadRequests();
  for (int i = 1; i <= frames; ++i) {
    if (i == pressAscendAt) {
      f.Run("press ButtonAscend");  // opening the ascension panel asks for a video itself
    } else if (i == pressAscendAt + 1) {
      f.Run("press CloseAscend");
    } else {
      f.Run("frames 1");
    }
    for (std::size_t now = f.AppRef().Ads().LoadRequests(); seen < now; ++seen) at.push_back(i);
  }
  return at;
}

TEST(GameControllerTest, WithoutAVideoALoadIsRequestedEverySixtySeconds) {
  GameFixture f;
  f.Run("ads offline\ndt 0.5");
  // Frame 1: the ad component's own request at scene start; then the retry timer at 60, 120, 180 s.
  EXPECT_EQ(RequestFrames(f, 370), (std::vector<int>{1, 120, 240, 360}));
}

TEST(GameControllerTest, RequestsMadeElsewhereDoNotRestartTheRetryTimer) {
  GameFixture f;
  f.Run("ads offline\ndt 0.5\nset GoldGemsTotal 10000");
  // The ascension panel, opened at 30 s, requests a video of its own; the timer still fires at 60 s.
  EXPECT_EQ(RequestFrames(f, 250, 60), (std::vector<int>{1, 60, 120, 240}));
}

TEST(GameControllerTest, NoRequestWhileAVideoStaysLoadedThenSixtySecondsWithoutOne) {
  GameFixture f;
  f.Run("set ClickedLink 1\ndt 0.5\nframes 600");  // 300 s with the video loaded after 1.5 s; no invitation
  auto s = f.Snap();
  ASSERT_TRUE(s["ads"]["loaded"].get<bool>());
  EXPECT_EQ(s["ads"]["loadRequests"], 1) << "only the scene-start request";
  EXPECT_EQ(s["GameController"]["timerVideoReward"], 60.0);
  // Use up the video, with the network gone, so none comes back.
  f.Run("set GoldGemsTotal 10000\nframes 1\npress ButtonAscend\nads offline\npress ButtonVideoAscend\nads close");
  ASSERT_EQ(f.Snap()["ads"]["shows"], 1);
  const std::size_t afterClose = [&] {
    f.Run("frames 2");  // the close is answered and asks for the next video itself
    return f.AppRef().Ads().LoadRequests();
  }();
  EXPECT_EQ(afterClose, 2u);
  // The video went away in the press frame: 120 frames of 0.5 s later the timer asks again.
  f.Run("frames 116");
  EXPECT_EQ(f.AppRef().Ads().LoadRequests(), afterClose);
  f.Run("frames 1");
  EXPECT_EQ(f.AppRef().Ads().LoadRequests(), afterClose + 1) << "60 s without a loaded video";
}

TEST(GameControllerTest, EverySceneStartReportsTheThreeLeaderboardValues) {
  TempFolder folder;
  GameData saved;
  saved.RedGemNumberRestart = 3;
  saved.TouchNumber = 1234;
  saved.HireMinersTotal = 7;
  GameFixture f({}, WriteSave(folder, saved));
  const KorvathIds& ids = f.AppRef().Handles().playServices->Ids;
  const std::vector<std::pair<std::string, int64_t>> expected = {
      {ids.leaderboard_ascension_ranking, 3}, {ids.leaderboard_touch_ranking, 1234}, {ids.leaderboard_miner_hiring_ranking, 7}};
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first run" : "after a restart");
    SignInBeforeStart(f);
    f.Run("frames 1");
    auto reports = f.Snap()["games"]["scoreReports"];
    ASSERT_EQ(reports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(reports[i]["id"], expected[i].first);
      EXPECT_EQ(reports[i]["score"], expected[i].second);
      EXPECT_TRUE(reports[i]["accepted"].get<bool>());
    }
    f.Restart();
  }
}

TEST(GameControllerTest, SignedOutEachLeaderboardPostStartsASignInInstead) {
  GameFixture f;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first run" : "after a restart");
    f.Run("frames 1");
    auto games = f.Snap()["games"];
    EXPECT_TRUE(games["scoreReports"].empty());
    // One sign-in of the games component's own start, one for each of the three posts.
    EXPECT_EQ(games["signInAttempts"], 4);
    f.Restart();
  }
}

}  // namespace

namespace {

// The platform makes the data folder durable when told (the browser's store syncs), so it
// must hear of every save that reached the disk and of no failed one.
TEST(GameControllerTest, ThePlatformHearsOfEachSaveThatReachedTheDiskOnly) {
  TempFolder folder;
  const std::filesystem::path data = folder.Path() / "data";
  GameFixture f(GameFixture::Options{}, data);
  f.Run("frames 1");
  const Engine::Device& device = f.AppRef().GetDevice();
  int writes = device.DataWrites();
  int saves = f.Saves();
  f.Game().SaveGame();
  ASSERT_EQ(f.Saves(), saves + 1);
  EXPECT_EQ(device.DataWrites(), writes + 1);

  // The folder turns into a file: the next save fails and the platform hears nothing.
  std::filesystem::remove_all(data);
  std::ofstream(data) << "not a folder";
  writes = device.DataWrites();
  saves = f.Saves();
  f.Run("quit");  // the quit hook saves; its failure is logged
  EXPECT_EQ(f.Saves(), saves);
  EXPECT_EQ(device.DataWrites(), writes);
}

}  // namespace
