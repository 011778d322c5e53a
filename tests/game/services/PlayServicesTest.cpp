// Sign-in, leaderboard posts and achievement checks of the real scene against the local games service.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/services/KorvathIds.h"
#include "tests/GameFixture.h"
#include "tests/Snapshots.h"

namespace {

using App::Testing::GameFixture;
using nlohmann::json;
using Tests::Logged;
using Tests::ProgressIds;

const KorvathIds ids;

/// The player signs in on the device before the scene starts; true once signed in.
bool SignInOnTheDevice(GameFixture& f) {
  Sdk::LocalGamesService& games = f.AppRef().Games();
  games.InitializePlatform({});
  games.Activate();
  games.Authenticate(nullptr);
  games.Advance(1.0);
  return games.IsAuthenticated();
}

/// Progress reports made by the next script lines.
std::vector<std::string> ReportsOf(GameFixture& f, const std::string& lines) {
  const std::size_t before = f.Snap()["games"]["progressReports"].size();
  f.Run(lines);
  const std::vector<std::string> all = ProgressIds(f.Snap());
  return {all.begin() + static_cast<long>(before), all.end()};
}

TEST(PlayServicesTest, SignedOutStartTriesFourSignInsAndPostsNothing) {
  GameFixture f;
  f.Run("frames 1");
  json s = f.Snap();
  EXPECT_EQ(s["games"]["signInAttempts"], 4) << "the component and the three score posts";
  EXPECT_TRUE(s["games"]["scoreReports"].empty());
  EXPECT_FALSE(Logged(s, "Correct login"));
  f.Run("seconds 1");
  s = f.Snap();
  EXPECT_TRUE(s["games"]["signedIn"].get<bool>());
  EXPECT_TRUE(Logged(s, "Correct login"));
  EXPECT_EQ(std::count(s["log"].begin(), s["log"].end(), "Correct login"), 1) << "four attempts, one sign-in, one line";
  EXPECT_EQ(s["games"]["signInAttempts"], 4) << "no retry once signed in";

  // Signed in now: a tap posts the touch score, accepted.
  f.Run("click Veins");
  s = f.Snap();
  ASSERT_EQ(s["games"]["scoreReports"].size(), 1u);
  EXPECT_EQ(s["games"]["scoreReports"][0]["id"], ids.leaderboard_touch_ranking);
  EXPECT_EQ(s["games"]["scoreReports"][0]["score"], 1);
  EXPECT_TRUE(s["games"]["scoreReports"][0]["accepted"].get<bool>());
}

// A player already signed in on the device: the scene start posts the three counters at once.
TEST(PlayServicesTest, SignedInStartPostsTheThreeCounters) {
  GameFixture f;
  ASSERT_TRUE(SignInOnTheDevice(f));
  f.Run("set RedGemNumberRestart 7\nset TouchNumber 1234\nset HireMinersTotal 5\nframes 1");
  const json s = f.Snap();
  EXPECT_EQ(s["games"]["signInAttempts"], 1) << "only the device's own sign-in";
  const json expected = json::array({{{"id", ids.leaderboard_ascension_ranking}, {"score", 7}, {"accepted", true}},
                                     {{"id", ids.leaderboard_touch_ranking}, {"score", 1234}, {"accepted", true}},
                                     {{"id", ids.leaderboard_miner_hiring_ranking}, {"score", 5}, {"accepted", true}}});
  EXPECT_EQ(s["games"]["scoreReports"], expected);
}

// "Correct login" once per sign-in: a player signed out and back in is told again.
TEST(PlayServicesTest, EachSignInIsLoggedOnceAndASecondSignInAgain) {
  GameFixture f;
  f.Run("frames 1\nseconds 1");
  auto logins = [&f] {
    const json log = f.Snap()["log"];
    return std::count(log.begin(), log.end(), "Correct login");
  };
  ASSERT_TRUE(f.AppRef().Games().IsAuthenticated());
  ASSERT_EQ(logins(), 1);
  f.AppRef().Games().SignOut();
  f.Run("click Veins\nclick Veins\nseconds 1");  // each tap signed out tries to sign in
  ASSERT_TRUE(f.AppRef().Games().IsAuthenticated());
  EXPECT_EQ(logins(), 2);
  f.Run("click Veins\nseconds 1");  // signed in: a post, no new sign-in
  EXPECT_EQ(logins(), 2);
}

// Counters go to the service rounded to the nearest whole number: 6.6 and 4.51 up, 1234.4 down
// (truncating gives 6 and 4, rounding up 1235).
TEST(PlayServicesTest, PostedScoresAreTheCountersRoundedToTheNearestWholeNumber) {
  GameFixture f;
  ASSERT_TRUE(SignInOnTheDevice(f));
  f.Run("set RedGemNumberRestart 6.6\nset TouchNumber 1234.4\nset HireMinersTotal 4.51\nframes 1");
  json s = f.Snap();
  ASSERT_EQ(s["games"]["scoreReports"].size(), 3u);
  EXPECT_EQ(s["games"]["scoreReports"][0]["score"], 7);
  EXPECT_EQ(s["games"]["scoreReports"][1]["score"], 1234);
  EXPECT_EQ(s["games"]["scoreReports"][2]["score"], 5);
  // A tap posts the new touch count: 1234.4 + 1 goes down, 1233.7 + 1 up.
  for (const auto& [before, posted] : {std::pair{"1234.4", 1235}, std::pair{"1233.7", 1235}}) {
    f.Run(std::string("set TouchNumber ") + before + "\nclick Veins");
    s = f.Snap();
    EXPECT_EQ(s["games"]["scoreReports"].back()["id"], ids.leaderboard_touch_ranking);
    EXPECT_EQ(s["games"]["scoreReports"].back()["score"], posted) << before;
  }
}

TEST(PlayServicesTest, FailedSignInShowsNothingAndEachTapTriesAgain) {
  GameFixture f;
  f.Run("games signin fail\nframes 1\nseconds 1");
  json s = f.Snap();
  EXPECT_FALSE(s["games"]["signedIn"].get<bool>());
  EXPECT_FALSE(Logged(s, "Correct login"));
  EXPECT_EQ(s["games"]["screen"], 0);
  EXPECT_FALSE(s["UIController"]["PanelShowed"].get<bool>());
  EXPECT_EQ(s["games"]["signInAttempts"], 4);
  for (int tap = 1; tap <= 2; ++tap) {
    f.Run("click Veins");
    s = f.Snap();
    EXPECT_EQ(s["games"]["signInAttempts"], 4 + tap) << "the touch post signs in instead of posting";
    EXPECT_TRUE(s["games"]["scoreReports"].empty());
    EXPECT_EQ(f.Data().TouchNumber, tap) << "the tap itself counts";
  }
  // The service screens start no sign-in.
  f.Run("press ButtonLeaderboard\ngames close\npress ButtonAchievements\ngames close");
  EXPECT_EQ(f.Snap()["games"]["signInAttempts"], 6);
}

struct AscensionCase {
  double before;  // ascensions so far; the one made here is number before + 1
  std::vector<std::string> reported;
};

TEST(PlayServicesTest, AscensionAchievementsFromOneHundredFiveHundredAndAThousand) {
  const AscensionCase cases[] = {
      {0, {}},
      {98, {}},
      {99, {ids.achievement_master_of_ascension__level_1}},
      {100, {ids.achievement_master_of_ascension__level_1}},
      {499, {ids.achievement_master_of_ascension__level_1, ids.achievement_master_of_ascension__level_2}},
      {999, {ids.achievement_master_of_ascension__level_1, ids.achievement_master_of_ascension__level_2,
             ids.achievement_master_of_ascension__level_3}},
  };
  for (const AscensionCase& c : cases) {
    SCOPED_TRACE("ascension " + std::to_string(c.before + 1));
    GameFixture f;
    f.Run("seconds 1\nset RedGemNumberRestart " + std::to_string(c.before) + "\nset GoldGemsTotal 1e300\nframes 1\npress ButtonAscend");
    EXPECT_EQ(ReportsOf(f, "press AscendOneRedGem"), c.reported);
    EXPECT_EQ(f.Data().RedGemNumberRestart, c.before + 1);
    const json last = f.Snap()["games"]["scoreReports"].back();
    EXPECT_EQ(last["id"], ids.leaderboard_ascension_ranking);
    EXPECT_EQ(last["score"].get<double>(), c.before + 1);
  }
}

struct GoldCase {
  double balance;
  double gathered;
  std::vector<std::string> reported;
};

// The gold check looks at the balance after the tap's gain, not at the run's total.
TEST(PlayServicesTest, GoldAchievementsAtEveryTapLowestFirst) {
  const GoldCase cases[] = {
      {4e11, 4e11, {}},
      {0, 1e18, {}},
      {5e11, 0, {ids.achievement_gold_recolector__level_1}},
      {5e14, 0, {ids.achievement_gold_recolector__level_1, ids.achievement_gold_recolector__level_2}},
      {5e17, 0, {ids.achievement_gold_recolector__level_1, ids.achievement_gold_recolector__level_2,
                 ids.achievement_gold_recolector__level_3}},
  };
  for (const GoldCase& c : cases) {
    SCOPED_TRACE("balance " + std::to_string(c.balance));
    GameFixture f;
    f.Run("seconds 1\nset GoldGems " + std::to_string(c.balance) + "\nset GoldGemsTotal " + std::to_string(c.gathered) + "\nframes 1");
    EXPECT_EQ(ReportsOf(f, "click Veins"), c.reported);
    EXPECT_EQ(ReportsOf(f, "click Veins"), c.reported) << "reported again on the next tap";
  }
}

TEST(PlayServicesTest, TouchAchievementsFromAMillionTaps) {
  GameFixture f;
  f.Run("seconds 1\nset TouchNumber 999998\nframes 1");
  EXPECT_TRUE(ReportsOf(f, "click Veins").empty());
  EXPECT_EQ(ReportsOf(f, "click Veins"), std::vector<std::string>{ids.achievement_master_pressing__level_1});
  f.Run("set TouchNumber 1e12\nframes 1");
  EXPECT_EQ(ReportsOf(f, "click Veins"),
            (std::vector<std::string>{ids.achievement_master_pressing__level_1, ids.achievement_master_pressing__level_2,
                                      ids.achievement_master_pressing__level_3}));
}

// With the counter over every threshold, only the four level upgrades report it.
TEST(PlayServicesTest, HiringAndRedGemBuysNeverReportImprovements) {
  GameFixture f;
  f.Run("seconds 1\nset ImprovementsTotal 2e12\nset GoldGems 1000\nset RedGems 10\nframes 1");
  EXPECT_TRUE(ReportsOf(f, "press ButtonContratationMiner").empty());
  EXPECT_EQ(f.Data().HiredMiners, 1);
  EXPECT_TRUE(ReportsOf(f, "press ButtonRedGems\nframes 1\npress ButtonIncreaseTouchProduction\npress ButtonIncreaseMinerProduction\n"
                           "press ButtonIncreaseMaxMinerContratation\npress CloseRedGems\nframes 1")
                  .empty());
  EXPECT_EQ(f.Data().RedGems, 7);
  const std::vector<std::string> all = {ids.achievement_improving_im_the_best__level_1, ids.achievement_improving_im_the_best__level_2,
                                        ids.achievement_improving_im_the_best__level_3};
  for (const char* b : {"ButtonImproveTouch", "ButtonMinerSpeed", "ButtonMinerGoldChain", "ButtonMiningSpeed"}) {
    EXPECT_EQ(ReportsOf(f, std::string("press ") + b), all) << b;
  }
  EXPECT_EQ(f.Data().ImprovementsTotal, 2e12 + 4);
}

/// Sets the record with `setLines`, runs `operation` and returns the achievement reports it made.
std::vector<std::string> ReportsAfter(const std::string& setLines, const std::string& operation) {
  GameFixture f;
  f.Run("seconds 1\n" + setLines + "\nframes 1");
  return ReportsOf(f, operation);
}

/// The ids of a family up to and including `level` (0 for none), lowest first.
std::vector<std::string> UpTo(const std::vector<std::string>& family, int level) {
  return {family.begin(), family.begin() + level};
}

// Every level of the four families through the operation that checks it: reached exactly at its
// threshold, and not one step below it (the lower levels are reported all the same).
TEST(PlayServicesTest, EveryAchievementLevelIsReachedExactlyAtItsThreshold) {
  const std::vector<std::string> gold = {ids.achievement_gold_recolector__level_1, ids.achievement_gold_recolector__level_2,
                                         ids.achievement_gold_recolector__level_3};
  const std::vector<std::string> touch = {ids.achievement_master_pressing__level_1, ids.achievement_master_pressing__level_2,
                                          ids.achievement_master_pressing__level_3};
  const std::vector<std::string> ascension = {ids.achievement_master_of_ascension__level_1,
                                              ids.achievement_master_of_ascension__level_2,
                                              ids.achievement_master_of_ascension__level_3};
  const std::vector<std::string> improvement = {ids.achievement_improving_im_the_best__level_1,
                                                ids.achievement_improving_im_the_best__level_2,
                                                ids.achievement_improving_im_the_best__level_3};
  struct Case {
    const char* what;
    std::string setLines;  // the counter one step before the operation takes it to the value
    const char* operation;
    const std::vector<std::string>* family;
    int level;  // the levels reported
  };
  // A tap gains 64 here, a step of a double near 5e17.
  const std::string tap64 = "set TapProductionBase 64\nset GoldGems ";
  const std::string ascend = "set GoldGemsTotal 1e300\nframes 1\npress ButtonAscend\nset RedGemNumberRestart ";
  const std::vector<Case> cases = {
      {"gold 5e11 - 64", tap64 + "499999999872", "click Veins", &gold, 0},
      {"gold 5e11", tap64 + "499999999936", "click Veins", &gold, 1},
      {"gold 5e14 - 64", tap64 + "499999999999872", "click Veins", &gold, 1},
      {"gold 5e14", tap64 + "499999999999936", "click Veins", &gold, 2},
      {"gold 5e17 - 64", tap64 + "499999999999999872", "click Veins", &gold, 2},
      {"gold 5e17", tap64 + "499999999999999936", "click Veins", &gold, 3},
      {"taps 1e6 - 1", "set TouchNumber 999998", "click Veins", &touch, 0},
      {"taps 1e6", "set TouchNumber 999999", "click Veins", &touch, 1},
      {"taps 1e9 - 1", "set TouchNumber 999999998", "click Veins", &touch, 1},
      {"taps 1e9", "set TouchNumber 999999999", "click Veins", &touch, 2},
      {"taps 1e12 - 1", "set TouchNumber 999999999998", "click Veins", &touch, 2},
      {"taps 1e12", "set TouchNumber 999999999999", "click Veins", &touch, 3},
      {"ascensions 100 - 1", ascend + "98", "press AscendOneRedGem", &ascension, 0},
      {"ascensions 100", ascend + "99", "press AscendOneRedGem", &ascension, 1},
      {"ascensions 500 - 1", ascend + "498", "press AscendOneRedGem", &ascension, 1},
      {"ascensions 500", ascend + "499", "press AscendOneRedGem", &ascension, 2},
      {"ascensions 1000 - 1", ascend + "998", "press AscendOneRedGem", &ascension, 2},
      {"ascensions 1000", ascend + "999", "press AscendOneRedGem", &ascension, 3},
      {"improvements 1e6 - 1", "set GoldGems 10\nset ImprovementsTotal 999998", "press ButtonImproveTouch", &improvement, 0},
      {"improvements 1e6", "set GoldGems 10\nset ImprovementsTotal 999999", "press ButtonImproveTouch", &improvement, 1},
      {"improvements 1e9 - 1", "set GoldGems 10\nset ImprovementsTotal 999999998", "press ButtonImproveTouch", &improvement, 1},
      {"improvements 1e9", "set GoldGems 10\nset ImprovementsTotal 999999999", "press ButtonImproveTouch", &improvement, 2},
      {"improvements 1e12 - 1", "set GoldGems 10\nset ImprovementsTotal 999999999998", "press ButtonImproveTouch", &improvement, 2},
      {"improvements 1e12", "set GoldGems 10\nset ImprovementsTotal 999999999999", "press ButtonImproveTouch", &improvement, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReportsAfter(c.setLines, c.operation), UpTo(*c.family, c.level));
  }
}

// A miner's delivery runs the gold check with the balance after its 100 gold gems.
TEST(PlayServicesTest, DeliveriesCheckTheGoldAchievementsAtTheirThresholds) {
  const std::vector<std::string> gold = {ids.achievement_gold_recolector__level_1, ids.achievement_gold_recolector__level_2,
                                         ids.achievement_gold_recolector__level_3};
  struct Case {
    const char* before;  // the balance before the delivery
    int level;
  };
  // Near 5e17 doubles are 64 apart: 5e17 - 128 + 100 rounds to 5e17, 5e17 - 192 + 100 to 5e17 - 64.
  const Case cases[] = {{"499999999899", 0},       {"499999999900", 1},          {"499999999999899", 1},
                        {"499999999999900", 2},    {"499999999999999808", 2},    {"499999999999999872", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("balance ") + c.before);
    GameFixture f;
    f.Run("seconds 1\nset GoldGems 50\nframes 1\npress ButtonContratationMiner\nset SpeedLevelMinerMining 199.9\nset GoldGems " +
          std::string(c.before));
    const double before = f.Data().GoldGems;
    const std::size_t reports = f.Snap()["games"]["progressReports"].size();
    for (int frame = 0; frame < 600 && f.Data().GoldGems == before; ++frame) f.Run("frames 1");
    ASSERT_NE(f.Data().GoldGems, before) << "a delivery";
    const std::vector<std::string> all = ProgressIds(f.Snap());
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(reports), all.end()), UpTo(gold, c.level));
  }
}

// Signed out, a tap's touch post starts a sign-in instead of posting, while its achievements are
// still reported to the service, which drops them.
TEST(PlayServicesTest, SignedOutATapSignsInInsteadOfPostingAndItsAchievementsAreLost) {
  GameFixture f;
  f.Run("games signin fail\nframes 1\nseconds 1\nset GoldGems 499999999999\nset TouchNumber 999999\nframes 1");
  const int attempts = f.Snap()["games"]["signInAttempts"].get<int>();
  f.Run("click Veins");
  const json s = f.Snap();
  EXPECT_EQ(s["games"]["signInAttempts"], attempts + 1);
  EXPECT_TRUE(s["games"]["scoreReports"].empty());
  const json expected = json::array({{{"id", ids.achievement_gold_recolector__level_1}, {"accepted", false}},
                                     {{"id", ids.achievement_master_pressing__level_1}, {"accepted", false}}});
  EXPECT_EQ(s["games"]["progressReports"], expected) << "gold first, then taps; both refused";
  EXPECT_TRUE(s["games"]["unlocked"].empty());
}

}  // namespace
