// The run objective, its gauge and the ascension itself, on the real scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/core/GameDataJson.h"
#include "game/services/KorvathIds.h"
#include "tests/GameFixture.h"
#include "tests/Snapshots.h"

namespace {

using App::Testing::GameFixture;
using nlohmann::json;
using Tests::Active;
using Tests::Text;

// Seventeen significant digits are enough for a double to survive the trip through text, so a row
// such as 9999.9996 can reach the script without being rounded up to the objective.
std::string Num(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// One row of the gauge table: the first two fields are written into the record through the script,
// the other three are what the screen must then show.
struct GaugeCase {
  double restarts;
  double gathered;
  const char* text;
  float fill;
  bool button;
};

// The objective is 10000, 20000, ..., one digit times a power of ten rising every nine ascensions.
TEST(AscensionTest, GaugeMeasuresTheRunAgainstTheObjective) {
  // With r ascensions behind it, a run's objective is (r % 9 + 1) times 10 to the power 4 + r / 9,
  // in whole division. For r = 17 that is 9 * 10^5 = 900000; for r = 18 the digit falls back to 1
  // and the power rises, giving 1000000. The rows at 8, 9, 17, 18, 27 and 28 stand on both sides
  // of those steps.
  const GaugeCase cases[] = {
      {0, 0, "0,00 %", 0.0f, false},
      {0, 3750, "37,50 %", 0.375f, false},
      {0, 12.5, "0,13 %", 0.00125f, false},  // exactly 0.125: half up at the second decimal
      {0, 62.5, "0,63 %", 0.00625f, false},
      {0, 5000, "50,00 %", 0.5f, false},
      {0, 10000, "100,00 %", 1.0f, true},
      {0, 25000, "100,00 %", 1.0f, true},
      {0, 9999.9996, "100,00 %", 0.99999996f, false},  // rounds up in the text only
      {1, 10000, "50,00 %", 0.5f, false},
      {1, 20000, "100,00 %", 1.0f, true},
      {1, 19999, "100,00 %", 0.99995f, false},
      {8, 90000, "100,00 %", 1.0f, true},
      {9, 50000, "50,00 %", 0.5f, false},
      {9, 100000, "100,00 %", 1.0f, true},
      {10, 200000, "100,00 %", 1.0f, true},
      {17, 899999, "100,00 %", 0.99999889f, false},
      {17, 900000, "100,00 %", 1.0f, true},
      {18, 500000, "50,00 %", 0.5f, false},
      {18, 1000000, "100,00 %", 1.0f, true},
      {27, 10000000, "100,00 %", 1.0f, true},
      {28, 10000000, "50,00 %", 0.5f, false},
  };
  // Each row gets its own game because a full gauge clears SoundAscend and leaves it cleared; in a
  // shared game, a partly filled row after a full one would fail the flag check.
  for (const GaugeCase& c : cases) {
    SCOPED_TRACE("restarts " + Num(c.restarts) + ", gathered " + Num(c.gathered));
    GameFixture f;
    f.Run("set RedGemNumberRestart " + Num(c.restarts) + "\nset GoldGemsTotal " + Num(c.gathered) + "\nframes 2");
    const json s = f.Snap();
    EXPECT_EQ(Text(s, "TextPercentageRedGem"), c.text);
    EXPECT_FLOAT_EQ(s["widgets"]["ImageRedGem"]["fill"].get<float>(), c.fill);
    // The button follows the real amount and not the rounded text: at 9999.9996 the caption
    // already reads 100,00 %, yet the button must stay hidden.
    EXPECT_EQ(Active(s, "ButtonAscend"), c.button);
    // SoundAscend means the sound is still owed to this run: true until the gauge fills, then
    // cleared as the sound starts.
    EXPECT_EQ(f.Data().SoundAscend, !c.button) << "the sound goes with the full gauge";
  }
}

TEST(AscensionTest, FullGaugePlaysTheSoundOnceAndPulsesTheCaption) {
  GameFixture f;
  // One gold short of the first objective of 10000, so the next step crosses it by the smallest
  // whole amount.
  f.Run("set GoldGemsTotal 9999\nframes 1");
  EXPECT_FALSE(f.Snap()["sounds"]["AudioAscend"]["playing"].get<bool>());
  f.Run("set GoldGemsTotal 10000\nframes 1");
  json s = f.Snap();
  EXPECT_TRUE(s["sounds"]["AudioAscend"]["playing"].get<bool>());
  EXPECT_FALSE(f.Data().SoundAscend);
  EXPECT_TRUE(Active(s, "ButtonAscend"));

  // The caption steps 0.05 per frame from red to white and back, red and alpha fixed.
  std::vector<float> greens{s["widgets"]["TextAscend"]["color"][1].get<float>()};
  // A sweep from red to white takes 1 / 0.05 = 20 frames, so 60 frames hold about three sweeps.
  // Stepping one frame at a time matters, since the checks below compare neighbouring frames.
  for (int i = 0; i < 60; ++i) {
    f.Run("frames 1");
    const json c = f.Snap()["widgets"]["TextAscend"]["color"];
    EXPECT_EQ(c[0].get<float>(), 1.0f);
    EXPECT_EQ(c[3].get<float>(), 1.0f);
    EXPECT_EQ(c[1].get<float>(), c[2].get<float>()) << "green and blue move together";
    greens.push_back(c[1].get<float>());
  }
  // The first sample comes from the very frame that filled the gauge, so the pulse must already
  // have taken one step by then.
  EXPECT_NEAR(greens[0], 0.05f, 1e-6) << "the first step leaves red";
  int turns = 0;
  for (std::size_t i = 1; i < greens.size(); ++i) {
    // Every frame has to move by a full step, the turning points included: the caption neither
    // rests at an end nor overshoots it. The tolerance absorbs the float error that repeated
    // adding builds up.
    EXPECT_NEAR(std::fabs(greens[i] - greens[i - 1]), 0.05f, 1e-5) << "frame " << i;
    EXPECT_GE(greens[i], -1e-5f);
    EXPECT_LE(greens[i], 1.0f + 1e-5f);
    // Two successive differences with opposite signs give a negative product, which marks a change
    // of direction. Two differences need three samples, hence i >= 2.
    if (i >= 2 && (greens[i] - greens[i - 1]) * (greens[i - 1] - greens[i - 2]) < 0) ++turns;
  }
  EXPECT_GE(turns, 2) << "60 frames cover white and red again";

  // More gold never replays the sound in this run, even after the clip has ended.
  f.Run("seconds 10");
  // The clip has to be over before more gold is added; otherwise the check after it could not tell
  // a replay from the first playing.
  EXPECT_FALSE(f.Snap()["sounds"]["AudioAscend"]["playing"].get<bool>());
  f.Run("set GoldGemsTotal 50000\nframes 30");
  EXPECT_FALSE(f.Snap()["sounds"]["AudioAscend"]["playing"].get<bool>());
  EXPECT_EQ(Text(f.Snap(), "TextPercentageRedGem"), "100,00 %");
  // The cleared flag is saved, so a restart does not replay it either.
  f.Game().SaveGame();
  // The gold total is saved along with the flag, so the gauge is still full after the restart and
  // the stored flag is what keeps the sound from starting again.
  f.Restart();
  f.Run("frames 1");
  EXPECT_FALSE(f.Snap()["sounds"]["AudioAscend"]["playing"].get<bool>());
}

// A full gauge is not enough for the button to show: an open panel hides it, and closing that
// panel brings it back so that it can be pressed here.
TEST(AscensionTest, OpenPanelHidesTheAscendButton) {
  GameFixture f;
  f.Run("set GoldGemsTotal 10000\nframes 1\npress ButtonSettings\nframes 1");
  EXPECT_FALSE(Active(f.Snap(), "ButtonAscend"));
  f.Run("press CloseSettings\nframes 1\npress ButtonAscend\nframes 1");
  const json s = f.Snap();
  EXPECT_TRUE(Active(s, "PanelAscend"));
  EXPECT_TRUE(Active(s, "ButtonVideoAscend"));
  EXPECT_FALSE(Active(s, "ButtonAscend"));
  for (const char* b : {"ButtonSettings", "ButtonRedGems", "ButtonLeaderboard", "ButtonAchievements", "ButtonImproveTouch",
                        "ButtonContratationMiner", "ButtonMinerSpeed", "ButtonMinerGoldChain", "ButtonMiningSpeed"}) {
    EXPECT_FALSE(Active(s, b)) << b;
  }
}

/// A run with levels, miners and gold, its gauge full. Returns the state just before ascending.
void PlayARun(GameFixture& f) {
  // The permanent levels and counters get values of their own so that a wrongful reset of them
  // would show. GoldGemsTotal comes last, overwriting whatever play has added, so the gauge is
  // exactly full. Callers copy the record afterwards as their "before".
  f.Run(
      "set LevelTouchProduction 2\nset LevelMinerProduction 1\nset LevelMaximumMiners 1\nset RedGems 3\n"
      "set TouchNumber 40\nset ImprovementsTotal 7\nseconds 1\n"
      "set GoldGems 100000\nframes 1\n"
      "press ButtonContratationMiner\npress ButtonContratationMiner\npress ButtonContratationMiner\n"
      "press ButtonImproveTouch\npress ButtonMinerSpeed\npress ButtonMinerGoldChain\npress ButtonMiningSpeed\n"
      "set GoldGemsTotal 10000\nframes 1");
  ASSERT_EQ(f.Snap()["objects"]["miners"], 3);
  ASSERT_EQ(f.Data().TapLevel, 2);
}

// Here redGems is the gain and not the new balance, and before must be a copy taken ahead of the
// ascension. Call this while the red-gem panel is still open, since it expects that panel and
// AscendInProgress.
void ExpectNewRun(GameFixture& f, double redGems, const GameData& before) {
  const json s = f.Snap();
  // The same checks run on the record in memory and on the save file, so an ascension that forgot
  // to save would fail on the second pass.
  for (const GameData& g : {f.Data(), f.OnDisk()}) {
    EXPECT_EQ(g.TapLevel, 1);
    EXPECT_EQ(g.HiredMiners, 0);
    EXPECT_EQ(g.SpeedLevelMinerWalk, 1);
    EXPECT_EQ(g.SpeedLevelMinerMining, 1);
    EXPECT_EQ(g.LevelMinerGoldGain, 1);
    EXPECT_TRUE(g.Miners.empty());
    EXPECT_EQ(g.GoldGems, 0);
    EXPECT_EQ(g.GoldGemsTotal, 0);
    EXPECT_EQ(g.RedGems, before.RedGems + redGems);
    EXPECT_EQ(g.RedGemNumberRestart, before.RedGemNumberRestart + 1);
    // The flag is set again, so the new run can play the sound when its own gauge fills.
    EXPECT_TRUE(g.SoundAscend);
    // Kept: counters and the permanent upgrades.
    EXPECT_EQ(g.TouchNumber, before.TouchNumber);
    // HireMinersTotal counts hires across runs and is kept, while HiredMiners belongs to the run
    // and has gone back to 0.
    EXPECT_EQ(g.HireMinersTotal, before.HireMinersTotal);
    EXPECT_EQ(g.ImprovementsTotal, before.ImprovementsTotal);
    EXPECT_EQ(g.LevelTouchProduction, before.LevelTouchProduction);
    EXPECT_EQ(g.LevelMinerProduction, before.LevelMinerProduction);
    EXPECT_EQ(g.LevelMaximumMiners, before.LevelMaximumMiners);
  }
  // Emptying the list of records does not prove that the miners in the scene are gone, so those
  // are counted separately.
  EXPECT_EQ(s["objects"]["miners"], 0) << "no miner is left on the floor";
  const std::pair<const char*, const char*> rows[] = {
      {"TextLevelTouch", "1"},  {"TextPriceTouch", "10.00"},      {"TextNumberMiners", "0"},     {"TextPriceContratationMiner", "50.00"},
      {"TextLevelSpeed", "1"},  {"TextPriceLevelSpeed", "10.00"}, {"TextLevelGoldGain", "1"},    {"TextPriceLevelGoldGain", "100.00"},
      {"TextLevelMiningSpeed", "1"}, {"TextPriceLevelMiningSpeed", "10.00"}, {"TextGoldGems", "0.00"}, {"TextPercentageRedGem", "0,00 %"}};
  for (const auto& [widget, text] : rows) EXPECT_EQ(Text(s, widget), text) << widget;
  EXPECT_TRUE(Active(s, "TextTitlePriceLevelSpeed"));
  EXPECT_TRUE(Active(s, "ImageGoldGemMiningMiner"));
  EXPECT_TRUE(Active(s, "PanelRedGems"));
  EXPECT_FALSE(Active(s, "PanelAscend"));
  EXPECT_FALSE(Active(s, "ButtonAscend"));
  // The flag stays up until the red-gem panel is closed, and a further AscendGame is refused while
  // it is.
  EXPECT_TRUE(s["GameController"]["AscendInProgress"].get<bool>());
  // The permanent upgrades' texts are as before, the balance holds the new gems.
  EXPECT_EQ(Text(s, "TextTouchProductionLevel"), "2");
  // These follow from the levels PlayARun sets: touch level 2 gives +200%, miner level 1 gives
  // +100%, and maximum-miners level 1 gives 20.
  EXPECT_EQ(Text(s, "TextTouchProduction"), "+200%");
  EXPECT_EQ(Text(s, "TextMinerContratationProduction"), "+100%");
  EXPECT_EQ(Text(s, "TextMaxMinerContratationProduction"), "20");
  // The sum is a double, and without the cast to_string would append six decimals, "4.000000"
  // instead of "4".
  EXPECT_EQ(Text(s, "TextRedGemAvailable"), std::to_string(static_cast<int>(before.RedGems + redGems)));
}

TEST(AscensionTest, AscendingForOneRedGemStartsANewRun) {
  GameFixture f;
  PlayARun(f);
  const GameData before = f.Data();
  const KorvathIds ids;
  f.Run("press ButtonAscend\nframes 1\npress AscendOneRedGem");
  ExpectNewRun(f, 1, before);
  const json last = f.Snap()["games"]["scoreReports"].back();
  EXPECT_EQ(last["id"], ids.leaderboard_ascension_ranking);
  EXPECT_EQ(last["score"], 1);

  // A second ascension before the panels close is refused, with no save.
  const json state = f.Snap()["GameData"];
  // Counting saves catches a refused call that still writes the file; comparing the record alone
  // would miss a rewrite of the same content.
  const int saves = f.Saves();
  f.Game().AscendGame(1);
  f.Game().AscendGame(2);
  EXPECT_EQ(f.Snap()["GameData"], state);
  EXPECT_EQ(f.Saves(), saves);
  // Closing the red-gem panel ends the ascension.
  f.Run("press CloseRedGems");
  EXPECT_FALSE(f.Game().AscendInProgress);
  // Called directly, AscendGame goes ahead although the new run has gathered nothing: it is the
  // button that waits for a full gauge.
  f.Game().AscendGame(1);
  EXPECT_EQ(f.Data().RedGemNumberRestart, 2);
  // From 3 gems, the two accepted ascensions of one gem each make 5; the refused calls in between
  // added nothing.
  EXPECT_EQ(f.Data().RedGems, before.RedGems + 2);
}

// An ascension resets the run and nothing else: the settings, the rating link, the counters,
// the permanent levels and every tuning value a save carries are kept, and the new miner list
// is a fresh one (no items, version 0, capacity 0), on disk too.
TEST(AscensionTest, AscensionKeepsEverythingButTheRunAndStartsAFreshMinerList) {
  // Two earlier ascensions put the objective at 30000, which is why the script ends by setting
  // GoldGemsTotal to that amount before it presses the button.
  GameFixture f;
  f.Run(
      "set Music 0\nset Sound 0\nset LanguageGame 3\nset ClickedLink 1\n"
      "set TapProductionBase 2\nset TapPriceBase 11\nset TapPriceMultiplier 5\nset MaxHiredMiners 12\n"
      "set HireMinerPriceBase 51\nset HireMinerPriceMultiplier 7\nset SpeedMinerWalk 1.5\nset SpeedMinerWalkMultiplier 0.25\n"
      "set SpeedMinerWalkMaxLevel 90\nset SpeedMinerMining 9\nset SpeedMinerMiningMultiplier 0.125\n"
      "set SpeedMinerMiningMaxLevel 150\nset MinerGoldGainPriceBase 101\nset MinerGoldGainPriceMultiplier 4\n"
      "set PriceTouchProduction 3\nset PriceTouchProductionMultiplier 5\nset PriceMinerProduction 4\n"
      "set PriceMinerProductionMultiplier 6\nset MaximumMinerMultiplier 11\nset PriceMaximumMiner 5\n"
      "set PriceMaximumMinerMultiplier 7\nset LevelTouchProduction 1\nset LevelMinerProduction 2\nset LevelMaximumMiners 3\n"
      "set TouchNumber 40\nset ImprovementsTotal 7\nset RedGems 4\nset RedGemNumberRestart 2\nframes 1\n"
      "set GoldGems 1e9\nframes 1\n"
      "press ButtonContratationMiner\npress ButtonContratationMiner\npress ButtonContratationMiner\n"
      "press ButtonContratationMiner\npress ButtonContratationMiner\npress ButtonImproveTouch\npress ButtonMinerSpeed\n"
      "set GoldGemsTotal 30000\nframes 2\npress ButtonAscend\nframes 1");
  ASSERT_EQ(f.Data().Miners.size(), 5u);
  // Five hires leave spare capacity and a list version of 5, so the zeros expected after the
  // ascension are a real change and not the values the list had all along.
  ASSERT_EQ(f.Data().Miners.Capacity(), 8);
  const json before = f.Snap()["GameData"];
  f.Run("press AscendOneRedGem");
  ASSERT_EQ(f.Data().RedGemNumberRestart, 3);

  // What the run resets, and to what.
  const json reset = {{"TapLevel", 1},     {"HiredMiners", 0},   {"SpeedLevelMinerWalk", 1}, {"SpeedLevelMinerMining", 1},
                      {"LevelMinerGoldGain", 1}, {"GoldGems", 0}, {"GoldGemsTotal", 0},      {"RedGems", 5},
                      {"RedGemNumberRestart", 3}, {"SoundAscend", true}, {"Miners", json::array()},
                      {"MinersListVersion", 0}, {"MinersCapacity", 0}};
  const json memory = f.Snap()["GameData"];
  const json disk = Vendrisk::GameDataToJson(f.OnDisk());
  for (const auto& [name, state] : {std::pair<const char*, const json&>{"memory", memory}, {"disk", disk}}) {
    SCOPED_TRACE(name);
    // The loop below walks only the keys of the earlier record; equal sizes make sure that the new
    // one has not gained any.
    ASSERT_EQ(state.size(), before.size());
    for (const auto& [key, value] : before.items()) {
      // A field not named in reset is expected to be kept, so a new field of the record is covered
      // without a change here unless a run resets it.
      if (reset.contains(key)) {
        EXPECT_EQ(state[key], reset[key]) << key;
      } else {
        EXPECT_EQ(state[key], value) << key << " is kept";
      }
    }
  }
  EXPECT_FALSE(before["Music"].get<bool>());
  EXPECT_EQ(before["MinersListVersion"], 5);
}

TEST(AscensionTest, WatchedVideoAscendsForTwoRedGems) {
  GameFixture f;
  PlayARun(f);
  f.Run("seconds 2");  // a video has loaded by now
  ASSERT_TRUE(f.Snap()["ads"]["loaded"].get<bool>());
  // Copied after the two-second wait, because the miners go on working during it and an earlier
  // copy could be out of date.
  const GameData before = f.Data();
  f.Run("press ButtonAscend\nframes 2\npress ButtonVideoAscend");
  ASSERT_TRUE(f.Snap()["ads"]["showing"].get<bool>());
  f.Run("ads watch\nframes 1");
  ExpectNewRun(f, 2, before);
  f.Game().AscendGame(2);  // a late second reward changes nothing
  // The red-gem panel is still open, so the ascension counts as in progress and the second call is
  // refused: 3 gems become 5, not 7.
  EXPECT_EQ(f.Data().RedGems, before.RedGems + 2);
  EXPECT_EQ(f.Data().RedGemNumberRestart, before.RedGemNumberRestart + 1);
}

}  // namespace
