/*
 * Drives a simulated ad network by hand: Advance moves its time, and reward and closed events go
 * through the main-thread queue, so handlers see them only after Drain. The usual path is
 * Initialize, LoadAd, Advance past the delay, Show, an end, then Drain. The Subscriber closes the
 * circle: its closed handler asks for the next video, so a drained ending leaves a new load
 * running.
 */
#include "sdk/local/LocalAdNetwork.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Subscribes the way a game component does: attaches its handlers on every load request,
// and requests the next video when one is dismissed.
struct Subscriber {
  Sdk::AdvertisingSdk& sdk;
  std::vector<std::string> events;

  void Load() {
    Sdk::RewardBasedVideo& video = sdk.RewardedVideo();
    // Attaching after the request misses nothing, as a load raises no event. On later calls the
    // same owner is refused, so the first handlers stay.
    video.LoadAd(Sdk::AdRequest{}, "unit-1");
    video.RewardEvent().Attach(this, [this](Sdk::RewardBasedVideo&, const Sdk::Reward& reward) {
      events.push_back("reward:" + reward.Type);
    });
    video.ClosedEvent().Attach(this, [this](Sdk::RewardBasedVideo&, const Sdk::EventArgs&) {
      events.push_back("closed");
      Load();
    });
  }
};

class LocalAdNetworkTest : public ::testing::Test {
 protected:
  // Declared before the network because the network is built on the queue and its log callback
  // writes to logLines.
  Sdk::MainThreadQueue queue;
  std::vector<std::string> logLines;
  // Loads take 1.5 seconds, a video lasts 5, and the reward type is "gems".
  Sdk::LocalAdNetwork network{queue, Sdk::LocalAdNetworkSettings{1.5, 5.0, "gems", 2.0},
                              [this](const std::string& line) { logLines.push_back(line); }};
  Subscriber game{network, {}};

  void SetUp() override { network.Initialize("app-1"); }
  void LoadAndWait() {
    game.Load();
    network.Advance(1.5);
    ASSERT_TRUE(network.IsLoaded());
  }
};

TEST_F(LocalAdNetworkTest, TheSharedVideoIsAlwaysTheSameObject) {
  EXPECT_EQ(&network.RewardedVideo(), &network.RewardedVideo());
  EXPECT_TRUE(network.IsInitialized());
  EXPECT_EQ(network.AppId(), "app-1");
}

TEST_F(LocalAdNetworkTest, LoadAnswersAfterTheDelayAndJoinsARunningLoad) {
  game.Load();
  EXPECT_FALSE(network.IsLoaded()) << "a load returns at once, without a video";
  // 1.0 + 0.25 + 0.25 reaches the 1.5 of the first request; a restarted delay would still have 1.0
  // to go.
  network.Advance(1.0);
  game.Load();  // joins the running load; does not restart its delay
  network.Advance(0.25);
  EXPECT_FALSE(network.IsLoaded());
  EXPECT_TRUE(network.IsLoading());
  network.Advance(0.25);
  EXPECT_TRUE(network.IsLoaded());
  EXPECT_FALSE(network.IsLoading());
  EXPECT_EQ(network.LoadRequests(), 2u);
  EXPECT_EQ(queue.Pending(), 0u) << "a load raises no event";
}

TEST_F(LocalAdNetworkTest, OfflineLoadsAreNotFilledButStillCountedUntilBackOnline) {
  network.SetOnline(false);
  for (int i = 0; i < 3; ++i) {
    game.Load();
    network.Advance(2.0);
    EXPECT_FALSE(network.IsLoaded());
    EXPECT_FALSE(network.IsLoading());
  }
  network.Show();
  EXPECT_FALSE(network.IsShowing());
  network.SetOnline(true);
  game.Load();
  network.Advance(1.5);
  EXPECT_TRUE(network.IsLoaded());
  // Three offline requests plus the one that was filled.
  EXPECT_EQ(network.LoadRequests(), 4u);
}

TEST_F(LocalAdNetworkTest, LoadBeforeInitialisationIsNotFilledAndLogged) {
  Sdk::LocalAdNetwork fresh(queue, {}, [this](const std::string& line) { logLines.push_back(line); });
  fresh.LoadAd(Sdk::AdRequest{}, "unit-1");
  fresh.Advance(10.0);
  EXPECT_FALSE(fresh.IsLoaded());
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("before initialisation"), std::string::npos);
}

struct EndCase {
  const char* Name;
  // A plain function pointer; the lambdas in the table capture nothing and convert to it.
  void (*End)(Sdk::LocalAdNetwork&);
  std::vector<std::string> Expected;
};

TEST_F(LocalAdNetworkTest, ShownVideoEndsWithTheRightEventsOnlyAtDrain) {
  const std::vector<EndCase> cases = {
      {"watched to the end", [](Sdk::LocalAdNetwork& n) { n.WatchToEnd(); }, {"reward:gems", "closed"}},
      {"time runs out", [](Sdk::LocalAdNetwork& n) { n.Advance(2.5); }, {"reward:gems", "closed"}},
      {"closed early", [](Sdk::LocalAdNetwork& n) { n.CloseEarly(); }, {"closed"}},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // From the second case on, the last drain's closed handler has already started a load, so
    // LoadAndWait joins it. The network also carries on between cases, which is why shows are
    // counted relative to the start of the round.
    game.events.clear();
    LoadAndWait();
    const std::size_t shows = network.Shows();
    network.Show();
    EXPECT_TRUE(network.IsShowing());
    EXPECT_FALSE(network.IsLoaded()) << "a shown video is no longer loaded";
    EXPECT_EQ(network.Shows(), shows + 1);
    network.Show();  // a second press while playing changes nothing
    EXPECT_EQ(network.Shows(), shows + 1);
    EXPECT_DOUBLE_EQ(network.SecondsLeft(), 5.0);
    // Half of the 5 seconds; the "time runs out" case adds the other 2.5.
    network.Advance(2.5);
    EXPECT_DOUBLE_EQ(network.Progress(), 0.5);
    EXPECT_DOUBLE_EQ(network.SecondsLeft(), 2.5);

    c.End(network);
    EXPECT_FALSE(network.IsShowing());
    EXPECT_DOUBLE_EQ(network.Progress(), 0.0);
    EXPECT_TRUE(game.events.empty()) << "events wait for the main-thread drain";
    queue.Drain();
    EXPECT_EQ(game.events, c.Expected);
    network.WatchToEnd();
    network.CloseEarly();
    queue.Drain();
    EXPECT_EQ(game.events, c.Expected) << "an ended video raises nothing more";
  }
}

TEST_F(LocalAdNetworkTest, EveryVideoOfALongRunGivesOneRewardAndOneNewLoad) {
  game.Load();
  for (int i = 1; i <= 5; ++i) {
    network.Advance(1.5);
    ASSERT_TRUE(network.IsLoaded());
    network.Show();
    network.WatchToEnd();
    // The drain runs the closed handler, which requests the next video: one request from the start
    // plus one per round gives i + 1.
    queue.Drain();
    EXPECT_EQ(network.LoadRequests(), static_cast<std::size_t>(i + 1));
  }
  std::vector<std::string> expected;
  for (int i = 0; i < 5; ++i) expected.insert(expected.end(), {"reward:gems", "closed"});
  EXPECT_EQ(game.events, expected);
  EXPECT_EQ(network.RewardEvent().HandlerCount(), 1u);
  EXPECT_EQ(network.ClosedEvent().HandlerCount(), 1u);
}

TEST_F(LocalAdNetworkTest, ShowWithoutALoadedVideoDoesNothing) {
  network.Show();
  EXPECT_FALSE(network.IsShowing());
  EXPECT_EQ(network.Shows(), 0u);
  game.Load();
  network.Show();  // still loading
  network.WatchToEnd();
  queue.Drain();
  EXPECT_FALSE(network.IsShowing());
  EXPECT_TRUE(game.events.empty());
}

TEST_F(LocalAdNetworkTest, EventsOfADestroyedNetworkAreDropped) {
  // A load delay of 0 lets Advance(0.0) fill the video.
  auto doomed = std::make_unique<Sdk::LocalAdNetwork>(queue, Sdk::LocalAdNetworkSettings{0.0, 1.0, "x", 1.0});
  Subscriber other{*doomed, {}};
  doomed->Initialize("app");
  other.Load();
  doomed->Advance(0.0);
  doomed->Show();
  doomed->WatchToEnd();
  doomed.reset();
  // Both callbacks, reward and closed, are still queued and count as run, but they must not reach
  // the handlers once the network is destroyed.
  EXPECT_EQ(queue.Drain(), 2u);
  EXPECT_TRUE(other.events.empty());
}

TEST(LocalAdNetworkSettings, BadValuesFallBackToTheDefaultsWithALogLine) {
  Sdk::MainThreadQueue queue;
  std::vector<std::string> lines;
  Sdk::LocalAdNetwork network(queue, Sdk::LocalAdNetworkSettings{-1.0, 0.0, "x", 1.0},
                              [&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(lines.size(), 2u);
  network.Initialize("app");
  network.LoadAd({}, "unit");
  // 1.25 + 0.25 adds up to the default load delay of 1.5, used in place of -1.0; the video length
  // 0.0 likewise becomes 5.0.
  network.Advance(1.25);
  EXPECT_FALSE(network.IsLoaded());
  network.Advance(0.25);
  ASSERT_TRUE(network.IsLoaded());
  network.Show();
  EXPECT_DOUBLE_EQ(network.SecondsLeft(), 5.0);
}

}  // namespace
