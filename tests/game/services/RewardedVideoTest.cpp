// The rewarded video of the ascension panel against the local ad network, on the real scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/services/AdMobController.h"
#include "tests/GameFixture.h"

namespace {

using App::Testing::GameFixture;
using nlohmann::json;

// Counts requests made, not videos received, so it also rises offline. The tests read it before
// and after a step and compare the difference.
std::size_t Loads(GameFixture& f) { return f.AppRef().Ads().LoadRequests(); }

/// Fills the gauge, opens the ascension panel and waits until a video is on offer.
void OpenAscendPanelWithVideo(GameFixture& f) {
  // The two seconds after the press leave time for a pending load to arrive.
  f.Run("set GoldGemsTotal 1e300\nframes 1\npress ButtonAscend\nseconds 2");
  // A failed ASSERT here returns from this helper only; the calling test runs on with its failure
  // recorded.
  ASSERT_TRUE(f.Snap()["widgets"]["PanelAscend"]["active"].get<bool>());
  ASSERT_TRUE(f.AppRef().Ads().IsLoaded());
  ASSERT_TRUE(f.Snap()["widgets"]["ButtonVideoAscend"]["interactable"].get<bool>());
}

TEST(RewardedVideoTest, WatchedVideoGivesTwoRedGemsAndOneAscension) {
  GameFixture f;
  // Starting from 5 and 3 rather than zero shows that the reward adds to what is there: 5 + 2 = 7
  // gems and 3 + 1 = 4 ascensions.
  f.Run("set RedGems 5\nset RedGemNumberRestart 3\nframes 1");
  OpenAscendPanelWithVideo(f);
  f.Run("press ButtonVideoAscend");
  EXPECT_TRUE(f.AppRef().Ads().IsShowing());
  // The application runs 30 frames below while this counter of the scene's own frames must stand
  // still.
  const auto sceneFrames = f.AppRef().Scene().GetTime().frameCount;
  f.Run("frames 30");
  EXPECT_EQ(f.Data().RedGems, 5) << "nothing is credited while the video plays";
  EXPECT_EQ(f.AppRef().Scene().GetTime().frameCount, sceneFrames) << "the scene is paused under the video";
  f.Run("ads watch\nframes 1");
  EXPECT_EQ(f.Data().RedGems, 7);
  EXPECT_EQ(f.Data().RedGemNumberRestart, 4);
  // Read back from the save file with no quit in between, so the reward itself must have caused a
  // save.
  EXPECT_EQ(f.OnDisk().RedGems, 7);
  EXPECT_TRUE(f.Snap()["widgets"]["PanelRedGems"]["active"].get<bool>());
  EXPECT_FALSE(f.AppRef().Ads().IsShowing());
  EXPECT_TRUE(f.AppRef().Ads().IsLoading()) << "the next video is on its way";
}

TEST(RewardedVideoTest, VideoClosedEarlyChangesNothingAndLoadsTheNext) {
  GameFixture f;
  f.Run("frames 1");
  OpenAscendPanelWithVideo(f);
  // Taken once the panel is open, so the comparison covers only the press, the two seconds of
  // video and the early close.
  const json before = f.Snap();
  const std::size_t loads = Loads(f);
  f.Run("press ButtonVideoAscend\nseconds 2\nads close\nframes 1");
  const json after = f.Snap();
  EXPECT_EQ(after["GameData"], before["GameData"]);
  EXPECT_EQ(after["saves"], before["saves"]);
  EXPECT_EQ(Loads(f), loads + 1);
  EXPECT_TRUE(f.AppRef().Ads().IsLoading());
  EXPECT_TRUE(after["widgets"]["PanelAscend"]["active"].get<bool>()) << "back on the ascension panel";
  EXPECT_FALSE(after["widgets"]["ButtonVideoAscend"]["interactable"].get<bool>()) << "until the next video is in";
  f.Run("seconds 2");
  EXPECT_TRUE(f.Snap()["widgets"]["ButtonVideoAscend"]["interactable"].get<bool>());
}

// The handlers are attached once however many loads there were: one reward, one ascension; one
// dismissal, one load (plus the ascension's own request, as no video is loaded after it).
TEST(RewardedVideoTest, ManyVideosInOneRunEachGiveOneAscension) {
  GameFixture f;
  f.Run("frames 1");
  // The gauge is filled again in each round. After the third video the totals must be 6 gems and 3
  // ascensions; a handler attached once more per load would push them higher.
  for (int video = 1; video <= 6; ++video) {
    SCOPED_TRACE("video " + std::to_string(video));
    OpenAscendPanelWithVideo(f);
    const std::size_t loads = Loads(f);
    const std::size_t shows = f.AppRef().Ads().Shows();
    f.Run("press ButtonVideoAscend\nads watch\nframes 1");
    EXPECT_EQ(f.Data().RedGems, 2 * video);
    EXPECT_EQ(f.Data().RedGemNumberRestart, video);
    EXPECT_EQ(f.AppRef().Ads().Shows(), shows + 1);
    EXPECT_EQ(Loads(f), loads + 2);
    // The ascension leaves the red gem panel open; it has to go before the next round opens the
    // ascension panel.
    f.Run("press CloseRedGems");
  }
}

TEST(RewardedVideoTest, OfflineTheButtonStaysDisabledAndLoadsAreAskedAtLeastEveryMinute) {
  GameFixture f;
  f.Run("ads offline\ndt 0.25\nframes 1");
  // The leading 0 stands for the start of play, so the wait for the first recorded request is
  // bounded too.
  std::vector<double> requestTimes{0};
  std::size_t loads = Loads(f);
  bool panelSeen = false;
  for (int frame = 1; frame < 1600; ++frame) {  // 400 s
    // About 100 s in, the panel is opened and its disabled button pressed, so the remaining frames
    // check both the button's look and that the press shows no video. This branch also advances
    // just one frame.
    if (frame == 400) f.Run("set GoldGemsTotal 1e300\nframes 1\npress ButtonAscend\npress ButtonVideoAscend");
    else f.Run("frames 1");
    const double t = f.AppRef().PlayTime();
    if (Loads(f) > loads) {
      requestTimes.push_back(t);
      loads = Loads(f);
    }
    ASSERT_FALSE(f.AppRef().Ads().IsLoaded());
    ASSERT_FALSE(f.AppRef().Ads().IsShowing());
    if (f.Ui().PanelAscendShowed) {
      panelSeen = true;
      const json button = f.Snap()["widgets"]["ButtonVideoAscend"];
      ASSERT_FALSE(button["interactable"].get<bool>());
      ASSERT_EQ(button["sprite"], "video_disabled");
    }
  }
  EXPECT_TRUE(panelSeen);
  // The end time closes the list, so a silent tail counts as a gap: a last request at 300 s would
  // leave 100 s and fail.
  requestTimes.push_back(f.AppRef().PlayTime());
  for (std::size_t i = 1; i < requestTimes.size(); ++i) {
    // One frame of 0.25 s is allowed on top, because time moves in whole frames and a request may
    // be noticed that much late.
    EXPECT_LE(requestTimes[i] - requestTimes[i - 1], 60.0 + 0.25) << "request " << i;
  }
  // Two entries are the start and end marks, not requests.
  EXPECT_GE(requestTimes.size(), 2u + 6u) << "six minutes, at least six timed requests";
  EXPECT_EQ(f.AppRef().Ads().Shows(), 0u);
}

// The video button's operation with no video in asks for one there and then (not at the next
// minute's retry) and shows nothing; with one in, it shows it and asks for nothing.
TEST(RewardedVideoTest, ShowingWithNoVideoLoadedRequestsOneAtOnce) {
  GameFixture f;
  f.Run("ads offline\nframes 1");
  // Called directly, because the button on the panel is disabled while no video is in.
  Vendrisk::AdMobController& admob = *f.AppRef().Handles().admob;
  // The second round shows that an earlier unanswered request does not hold back a new one.
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    ASSERT_FALSE(f.AppRef().Ads().IsLoaded());
    const std::size_t loads = Loads(f);
    admob.ShowVideoAd();
    EXPECT_EQ(Loads(f), loads + 1);
    EXPECT_FALSE(f.AppRef().Ads().IsShowing());
  }
  EXPECT_EQ(f.AppRef().Ads().Shows(), 0u);

  f.Run("ads online\nframes 1");
  admob.ShowVideoAd();
  f.Run("seconds 2");
  ASSERT_TRUE(f.AppRef().Ads().IsLoaded());
  // Read again after the wait, so the request made by the call before it is not counted against
  // this one.
  const std::size_t loads = Loads(f);
  admob.ShowVideoAd();
  EXPECT_TRUE(f.AppRef().Ads().IsShowing());
  EXPECT_EQ(f.AppRef().Ads().Shows(), 1u);
  EXPECT_EQ(Loads(f), loads);
}

TEST(RewardedVideoTest, LaterCopyOfTheComponentRemovesItselfAndTheFirstKeepsServing) {
  GameFixture f;
  f.Run("frames 1");
  Vendrisk::AdMobController* first = f.AppRef().Handles().admob;
  EXPECT_EQ(Vendrisk::AdMobController::instance, first);
  EXPECT_TRUE(first->SurvivesSceneLoad());
  const std::size_t loads = Loads(f);
  f.Run("copy AdMob\nframes 1");
  int named = 0;
  for (Engine::GameObject* o : f.AppRef().Scene().Objects()) {
    if (o->GetComponent<Vendrisk::AdMobController>() != nullptr) ++named;
  }
  EXPECT_EQ(named, 1);
  EXPECT_EQ(Vendrisk::AdMobController::instance, first);
  EXPECT_EQ(Loads(f), loads) << "the copy never started";
  OpenAscendPanelWithVideo(f);
  f.Run("press ButtonVideoAscend\nads watch\nframes 1");
  EXPECT_EQ(f.Data().RedGems, 2);
  EXPECT_EQ(f.Data().RedGemNumberRestart, 1);

  // A new run of the application has its own single component, which serves in turn.
  f.Restart();
  f.Run("frames 1");
  // The handle is fetched anew because `first` belongs to the earlier run.
  EXPECT_EQ(Vendrisk::AdMobController::instance, f.AppRef().Handles().admob);
  OpenAscendPanelWithVideo(f);
  f.Run("press ButtonVideoAscend\nads watch\nframes 1");
  // The save carries over the restart: 2 gems from the first run and 2 from this one.
  EXPECT_EQ(f.Data().RedGems, 4);
  EXPECT_EQ(f.Data().RedGemNumberRestart, 2);
}

}  // namespace
