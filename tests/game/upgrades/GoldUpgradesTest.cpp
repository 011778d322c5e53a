// The five gold-upgrade rows, driven through their buttons on the real scene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/core/SaveFormat.h"
#include "game/services/KorvathIds.h"
#include "tests/GameFixture.h"
#include "tests/Snapshots.h"

namespace {

using App::Testing::GameFixture;
using nlohmann::json;
using Tests::Active;
using Tests::Interactable;
using Tests::ProgressIds;
using Tests::Text;

/// One level upgrade: its button, record field, row widgets and the first four prices.
struct LevelRow {
  // Widget name as the script's press command takes it; the same name looks up the button's state
  // in a snapshot.
  const char* button;
  const char* field;
  // Pointer to the record field, so one row can read its level both from the live record and from
  // the copy loaded off the disk.
  double GameData::*level;
  const char* valueWidget;
  const char* priceWidget;
  // Index i holds the price of going from level i + 1 to level i + 2, so prices[2] is what a row
  // at level 3 asks.
  std::vector<double> prices;
  // One entry longer than prices: after the fourth purchase the row already shows the fifth price,
  // and the test reads priceTexts[i + 1].
  std::vector<const char*> priceTexts;
};

// The price tables follow one shape: a base for the first purchase, then a step times (level - 1).
// Touch asks 10, then 60 x 1, 60 x 2 and 60 x 3; both speed rows step by 20, and gold gain starts
// at 100 and steps by 300.
const std::vector<LevelRow>& LevelRows() {
  // Built once on the first call and handed out by reference, so the tests that loop over it share
  // one constant table.
  static const std::vector<LevelRow> rows = {
      {"ButtonImproveTouch", "TapLevel", &GameData::TapLevel, "TextLevelTouch", "TextPriceTouch", {10, 60, 120, 180},
       {"10.00", "60.00", "120.00", "180.00", "240.00"}},
      {"ButtonMinerSpeed", "SpeedLevelMinerWalk", &GameData::SpeedLevelMinerWalk, "TextLevelSpeed", "TextPriceLevelSpeed",
       {10, 20, 40, 60}, {"10.00", "20.00", "40.00", "60.00", "80.00"}},
      {"ButtonMinerGoldChain", "LevelMinerGoldGain", &GameData::LevelMinerGoldGain, "TextLevelGoldGain", "TextPriceLevelGoldGain",
       {100, 300, 600, 900}, {"100.00", "300.00", "600.00", "900.00", "1,200.00"}},
      {"ButtonMiningSpeed", "SpeedLevelMinerMining", &GameData::SpeedLevelMinerMining, "TextLevelMiningSpeed",
       "TextPriceLevelMiningSpeed", {10, 20, 40, 60}, {"10.00", "20.00", "40.00", "60.00", "80.00"}},
  };
  return rows;
}

// Pins the starting texts as literals: levels start at 1, the miner count at 0, and amounts carry
// two decimals while levels carry none.
TEST(GoldUpgradesTest, FreshGameShowsEveryRowAtItsStart) {
  GameFixture f;
  f.Run("frames 1");
  const json s = f.Snap();
  const std::pair<const char*, const char*> texts[] = {
      {"TextLevelTouch", "1"},       {"TextPriceTouch", "10.00"},          {"TextNumberMiners", "0"},
      {"TextPriceContratationMiner", "50.00"}, {"TextLevelSpeed", "1"},    {"TextPriceLevelSpeed", "10.00"},
      {"TextLevelGoldGain", "1"},    {"TextPriceLevelGoldGain", "100.00"}, {"TextLevelMiningSpeed", "1"},
      {"TextPriceLevelMiningSpeed", "10.00"}, {"TextGoldGems", "0.00"}};
  for (const auto& [widget, text] : texts) EXPECT_EQ(Text(s, widget), text) << widget;
  // Groups of the rows that have a maximum; they are hidden once that maximum is reached, so a
  // fresh game must show them.
  for (const char* group : {"TextTitlePriceContratationMiner", "ImageGoldGemContratationMiner", "TextTitlePriceLevelSpeed",
                            "ImageGoldGemWalkMiner", "TextTitlePriceLevelMiningSpeed", "ImageGoldGemMiningMiner"}) {
    EXPECT_TRUE(Active(s, group)) << group;
  }
  for (const char* b : {"ButtonImproveTouch", "ButtonContratationMiner", "ButtonMinerSpeed", "ButtonMinerGoldChain", "ButtonMiningSpeed"}) {
    EXPECT_TRUE(Active(s, b)) << b;
    // The cheapest first price is 10 and the balance is 0, so each button must be visible yet
    // refuse presses.
    EXPECT_FALSE(Interactable(s, b)) << b << " with no gold";
  }
}

// Each purchase paid with exactly its price: the balance drops to 0, the level rises by one, the
// row shows the next price, the counter is reported, and all of it is on disk at once.
TEST(GoldUpgradesTest, ExactPriceBuysEachLevelAndTheRowShowsTheNextPrice) {
  // A new fixture for each row keeps the gold, levels and reports of one row out of the next.
  for (const LevelRow& row : LevelRows()) {
    SCOPED_TRACE(row.button);
    GameFixture f;
    // Over the first improvement threshold less four, so every purchase here is reported.
    f.Run("set ImprovementsTotal 999996\nseconds 1");
    // The purchases build on each other in one game: the level is i + 1 before the press and i + 2
    // after it, and the improvement total climbs from 999,996 by one each time.
    for (std::size_t i = 0; i < row.prices.size(); ++i) {
      SCOPED_TRACE("purchase " + std::to_string(i + 1));
      // The frame after the set matters: the button's state is read next and has to reflect the
      // new balance. The prices are whole numbers, so the six decimals of std::to_string lose
      // nothing.
      f.Run("set GoldGems " + std::to_string(row.prices[i]) + "\nframes 1");
      EXPECT_TRUE(Interactable(f.Snap(), row.button)) << "a price equal to the balance is affordable";
      // Counted right before the press, so that saves made by earlier steps cannot satisfy the
      // check below.
      const int saves = f.Saves();
      f.Run(std::string("press ") + row.button);
      const json s = f.Snap();
      EXPECT_EQ(f.Data().GoldGems, 0);
      EXPECT_EQ(f.Data().*row.level, static_cast<double>(i + 2));
      EXPECT_EQ(Text(s, row.valueWidget), std::to_string(i + 2));
      EXPECT_EQ(Text(s, row.priceWidget), row.priceTexts[i + 1]);
      EXPECT_EQ(Text(s, "TextGoldGems"), "0.00");
      // With i = 3 this is 1,000,000, the total at which the report checked after the loop is due.
      EXPECT_EQ(f.Data().ImprovementsTotal, 999997 + static_cast<double>(i));
      EXPECT_GT(f.Saves(), saves);
      // Loaded from the file and not from the running game, with no frame run after the press: the
      // purchase itself must have written the level, the payment and the counter.
      const GameData disk = f.OnDisk();
      EXPECT_EQ(disk.*row.level, static_cast<double>(i + 2));
      EXPECT_EQ(disk.GoldGems, 0);
      EXPECT_EQ(disk.ImprovementsTotal, f.Data().ImprovementsTotal);
      EXPECT_FALSE(Interactable(s, row.button)) << "checked again in the frame of the purchase";
    }
    // Only the fourth purchase reached a million improvements: one report, level 1.
    const KorvathIds ids;
    // Comparing the whole list, and not just looking for the id, also catches a report sent too
    // early or twice.
    EXPECT_EQ(ProgressIds(f.Snap()), std::vector<std::string>{ids.achievement_improving_im_the_best__level_1});
  }
}

// Tries the purchase twice, first through the disabled button and then by calling the controller
// directly, so both the button's state and the method's own price check have to refuse it.
TEST(GoldUpgradesTest, OneGemShortChangesNothingSavesNothingReportsNothing) {
  for (const LevelRow& row : LevelRows()) {
    SCOPED_TRACE(row.button);
    GameFixture f;
    // The total lies far above the million that brings a report in the test before, so the empty
    // report list at the end cannot be explained by a low count. Level 3 makes prices[2] the
    // current price, 120 for touch.
    f.Run(std::string("set ImprovementsTotal 5000000\nset ") + row.field + " 3\nseconds 1");
    const double price = row.prices[2];
    f.Run("set GoldGems " + std::to_string(price - 1) + "\nframes 1");
    EXPECT_FALSE(Interactable(f.Snap(), row.button));
    // Taken after the gold is set and the frame has run, so that any difference found later comes
    // from the attempts to buy.
    const json before = f.Snap();
    f.Run(std::string("press ") + row.button);
    const std::string name = row.button;
    // A direct call does not go through the button, so here nothing but the method's own check
    // stands between 119 gold and a price of 120.
    if (name == "ButtonImproveTouch") f.Ui().ImproveTouch();
    if (name == "ButtonMinerSpeed") f.Ui().ImproveSpeedWalkMiner();
    if (name == "ButtonMinerGoldChain") f.Ui().ImproveMinerGoldGain();
    if (name == "ButtonMiningSpeed") f.Ui().ImproveMinerSpeedMining();
    const json after = f.Snap();
    // Compares the whole record, so a changed counter or balance is caught as well as a changed
    // level.
    EXPECT_EQ(after["GameData"], before["GameData"]);
    EXPECT_EQ(after["saves"], before["saves"]);
    EXPECT_EQ(after["widgets"][row.priceWidget], before["widgets"][row.priceWidget]);
    EXPECT_TRUE(after["games"]["progressReports"].empty()) << "a failed purchase reports nothing";
  }
}

// A speed row that ends at a maximum level, described by its last paid step and by what the row
// looks like once that step is bought.
struct CappedRow {
  const char* field;
  const char* button;
  double lastPrice;  // the price at the level just below the maximum
  const char* valueWidget;
  // The full text at the maximum. The tests also read its leading digits to work out which maximum
  // the row has, so the number must stay at the front.
  const char* maxText;
  // The price and its decorations, expected to be visible one level below the maximum and hidden
  // at it.
  std::vector<const char*> group;
  void (Vendrisk::UIController::*buy)();
};

TEST(GoldUpgradesTest, LastSpeedLevelShowsItsSuffixHidesThePriceAndDisablesTheButton) {
  // The last price is the one asked at one level below the maximum: at 99 it is (99 - 1) x 20 =
  // 1,960, at 199 it is (199 - 1) x 20 = 3,960. The two suffixes place their dot differently and
  // are compared character by character.
  const CappedRow rows[] = {
      {"SpeedLevelMinerWalk", "ButtonMinerSpeed", 98 * 20, "TextLevelSpeed", "100 Max.",
       {"TextPriceLevelSpeed", "TextTitlePriceLevelSpeed", "ImageGoldGemWalkMiner"}, &Vendrisk::UIController::ImproveSpeedWalkMiner},
      {"SpeedLevelMinerMining", "ButtonMiningSpeed", 198 * 20, "TextLevelMiningSpeed", "200 .Max",
       {"TextPriceLevelMiningSpeed", "TextTitlePriceLevelMiningSpeed", "ImageGoldGemMiningMiner"},
       &Vendrisk::UIController::ImproveMinerSpeedMining},
  };
  for (const CappedRow& row : rows) {
    SCOPED_TRACE(row.field);
    GameFixture f;
    const int below = std::string(row.maxText).starts_with("100") ? 99 : 199;
    // The level goes in before the gold, and a frame follows each, so the button is judged on the
    // final level with exactly the last price in hand.
    f.Run(std::string("set ") + row.field + " " + std::to_string(below) + "\nframes 1\nset GoldGems " +
          std::to_string(row.lastPrice) + "\nframes 1");
    json s = f.Snap();
    EXPECT_EQ(Text(s, row.valueWidget), std::to_string(below));
    for (const char* w : row.group) EXPECT_TRUE(Active(s, w)) << w;
    EXPECT_TRUE(Interactable(s, row.button));
    f.Run(std::string("press ") + row.button);
    s = f.Snap();
    EXPECT_EQ(f.Data().GoldGems, 0);
    EXPECT_EQ(Text(s, row.valueWidget), row.maxText);
    for (const char* w : row.group) EXPECT_FALSE(Active(s, w)) << w << " is hidden at the maximum";
    // A fresh record starts at 0 improvements, so 1 on disk shows that the step to the maximum was
    // counted and saved like any other.
    EXPECT_EQ(f.OnDisk().ImprovementsTotal, 1);
    // Rich enough for any price: the maximum alone keeps the button off.
    f.Run("set GoldGems 1e12\nframes 1");
    EXPECT_FALSE(Interactable(f.Snap(), row.button));
  }
}

// The speed rows' maxima are the ones the save carries (40 and 70 here, apart from each other
// and from the fresh record's 100 and 200), in the row text, the price group and the button, at
// the start of the game and after a purchase.
TEST(GoldUpgradesTest, SpeedRowsStopAtTheMaximaTheSaveCarries) {
  // Same price rule at lower maxima: level 39 asks 38 x 20 = 760 and level 69 asks 68 x 20 =
  // 1,360.
  const CappedRow rows[] = {
      {"SpeedLevelMinerWalk", "ButtonMinerSpeed", 38 * 20, "TextLevelSpeed", "40 Max.",
       {"TextPriceLevelSpeed", "TextTitlePriceLevelSpeed", "ImageGoldGemWalkMiner"}, &Vendrisk::UIController::ImproveSpeedWalkMiner},
      {"SpeedLevelMinerMining", "ButtonMiningSpeed", 68 * 20, "TextLevelMiningSpeed", "70 .Max",
       {"TextPriceLevelMiningSpeed", "TextTitlePriceLevelMiningSpeed", "ImageGoldGemMiningMiner"},
       &Vendrisk::UIController::ImproveMinerSpeedMining},
  };
  for (const CappedRow& row : rows) {
    SCOPED_TRACE(row.field);
    const int max = std::string(row.maxText).starts_with("40") ? 40 : 70;
    App::Testing::TempFolder folder;
    const std::filesystem::path data = folder.Path() / "data";
    {
      // Both maxima are saved in each case but only the tested row stands next to its own. A
      // walking row that took the mining maximum would show a plain 40 after the purchase and keep
      // its price.
      GameData g;
      g.SpeedMinerWalkMaxLevel = 40;
      g.SpeedMinerMiningMaxLevel = 70;
      g.SpeedLevelMinerWalk = max == 40 ? 39 : 1;
      g.SpeedLevelMinerMining = max == 70 ? 69 : 1;
      g.GoldGems = row.lastPrice;
      // The save has to exist before the fixture is made on this folder, since the game takes its
      // maxima from it at the start.
      App::Testing::WriteSaveIn(data, g);
    }
    GameFixture f({}, data);
    f.Run("frames 1");
    json s = f.Snap();
    EXPECT_EQ(Text(s, row.valueWidget), std::to_string(max - 1)) << "one below the saved maximum";
    for (const char* w : row.group) EXPECT_TRUE(Active(s, w)) << w;
    EXPECT_TRUE(Interactable(s, row.button));
    f.Run(std::string("press ") + row.button);
    s = f.Snap();
    EXPECT_EQ(f.Data().GoldGems, 0);
    EXPECT_EQ(Text(s, row.valueWidget), row.maxText);
    for (const char* w : row.group) EXPECT_FALSE(Active(s, w)) << w << " is hidden at the maximum";
    f.Run("set GoldGems 1e12\nframes 1");
    EXPECT_FALSE(Interactable(f.Snap(), row.button)) << "the saved maximum keeps the button off";
    // The next start draws the row at its maximum from the save alone.
    f.Restart();
    f.Run("frames 1");
    s = f.Snap();
    EXPECT_EQ(Text(s, row.valueWidget), row.maxText);
    for (const char* w : row.group) EXPECT_FALSE(Active(s, w)) << w << " is hidden at the maximum";
    EXPECT_FALSE(Interactable(s, row.button));
  }
}

// The first hire costs the base of 50, later ones 300 times the miners already hired: 300 x 1, 300
// x 2, 300 x 3. Each hire must show up in the record, the row, the scene, the save and the posted
// score.
TEST(GoldUpgradesTest, HiresCostFiftyThenThreeHundredTimesTheCountAndPutMinersOnTheFloor) {
  GameFixture f;
  const KorvathIds ids;
  f.Run("seconds 1");  // signed in, so the hiring score is posted
  // Stops the test here if sign-in failed, because every score check below depends on it.
  ASSERT_TRUE(f.Snap()["games"]["signedIn"].get<bool>());
  const double prices[] = {50, 300, 600, 900};
  const char* nextTexts[] = {"300.00", "600.00", "900.00", "1,200.00"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("hire " + std::to_string(i + 1));
    f.Run("set GoldGems " + std::to_string(prices[i]) + "\nframes 1\npress ButtonContratationMiner");
    const json s = f.Snap();
    EXPECT_EQ(f.Data().GoldGems, 0);
    EXPECT_EQ(f.Data().HiredMiners, i + 1);
    EXPECT_EQ(f.Data().HireMinersTotal, i + 1);
    // Hires have their own total, so they must not push the improvement count towards its reports.
    EXPECT_EQ(f.Data().ImprovementsTotal, 0) << "hiring is not an improvement";
    EXPECT_EQ(Text(s, "TextNumberMiners"), std::to_string(i + 1));
    EXPECT_EQ(Text(s, "TextPriceContratationMiner"), nextTexts[i]);
    // Counts the miners standing in the scene, which is separate from the number in the record.
    EXPECT_EQ(s["objects"]["miners"], i + 1);
    const GameData disk = f.OnDisk();
    EXPECT_EQ(disk.HiredMiners, i + 1);
    // The save of the hire holds what was paid and the new miner's record together, so that no
    // kill after it can lose one without the other.
    EXPECT_EQ(disk.GoldGems, 0);
    // Has to be an assertion that ends the test, as the next line indexes the vector at i. Ids are
    // expected to run from 0 in the order of hiring.
    ASSERT_EQ(disk.Miners.size(), static_cast<std::size_t>(i + 1));
    EXPECT_EQ(disk.Miners[static_cast<std::size_t>(i)].Id, i);
    EXPECT_EQ(f.Data().Miners.size(), static_cast<std::size_t>(i + 1));
    const json& last = s["games"]["scoreReports"].back();
    EXPECT_EQ(last["id"], ids.leaderboard_miner_hiring_ranking);
    EXPECT_EQ(last["score"], i + 1);
  }
  // A hire short of gold posts nothing.
  const std::size_t posts = f.Snap()["games"]["scoreReports"].size();
  // With four hired the next price is 300 x 4 = 1,200, so 1,199 is one short. The direct call that
  // follows does not depend on the button being enabled.
  f.Run("set GoldGems 1199\nframes 1");
  f.Ui().HireMiner();
  EXPECT_EQ(f.Data().HiredMiners, 4);
  EXPECT_EQ(f.Snap()["games"]["scoreReports"].size(), posts);
}

TEST(GoldUpgradesTest, HiringCapStopsAtTenUntilMaximumMinersIsRaised) {
  GameFixture f;
  // Setting the count directly makes no miners, which is why the scene is expected to hold 0 of
  // them further down although the record says 10.
  f.Run("set HiredMiners 10\nframes 1\nset GoldGems 1e9\nframes 1");
  json s = f.Snap();
  EXPECT_EQ(Text(s, "TextNumberMiners"), "10 Max.");
  for (const char* w : {"TextTitlePriceContratationMiner", "TextPriceContratationMiner", "ImageGoldGemContratationMiner"}) {
    EXPECT_FALSE(Active(s, w)) << w;
  }
  EXPECT_FALSE(Interactable(s, "ButtonContratationMiner"));
  // The refused hire must not write a save either, so the count is taken just before the call and
  // compared after it.
  const int saves = f.Saves();
  f.Ui().HireMiner();
  s = f.Snap();
  EXPECT_EQ(f.Data().HiredMiners, 10);
  EXPECT_EQ(f.Data().GoldGems, 1e9);
  EXPECT_EQ(s["objects"]["miners"], 0);
  EXPECT_EQ(f.Saves(), saves);

  // One red gem raises the cap to 20: the button wakes at the next check, the row keeps its text.
  f.Run("set RedGems 1\npress ButtonRedGems\nframes 1\npress ButtonIncreaseMaxMinerContratation");
  s = f.Snap();
  EXPECT_EQ(Text(s, "TextMaxMinerContratationProduction"), "20");
  // Gold is still 1e9 and 10 is now below the cap of 20, so the button comes back on while the
  // row's text remains as last drawn.
  EXPECT_TRUE(Interactable(s, "ButtonContratationMiner"));
  EXPECT_EQ(Text(s, "TextNumberMiners"), "10 Max.");
  EXPECT_FALSE(Active(s, "TextPriceContratationMiner"));
  f.Run("press CloseRedGems\nframes 1");
  s = f.Snap();
  EXPECT_EQ(Text(s, "TextNumberMiners"), "10 Max.") << "closing the panel does not redraw the row";
  EXPECT_FALSE(Active(s, "TextPriceContratationMiner"));
  // The next hire (price 300 x 10) redraws it.
  f.Run("press ButtonContratationMiner");
  s = f.Snap();
  EXPECT_EQ(f.Data().HiredMiners, 11);
  // Ten were hired before this purchase, so it costs 300 x 10; with eleven the row then asks 300 x
  // 11 = 3,300. Both balances are whole numbers a double holds exactly.
  EXPECT_EQ(f.Data().GoldGems, 1e9 - 3000);
  EXPECT_EQ(Text(s, "TextNumberMiners"), "11");
  EXPECT_EQ(Text(s, "TextPriceContratationMiner"), "3,300.00");
  for (const char* w : {"TextTitlePriceContratationMiner", "TextPriceContratationMiner", "ImageGoldGemContratationMiner"}) {
    EXPECT_TRUE(Active(s, w)) << w;
  }
}

// At level 5000 touch asks 4,999 x 60 = 299,940 and gold gain 4,999 x 300 = 1,499,700, which the
// row shortens to 1.50 million. Their sum, 1,799,640, pays for both and must leave exactly 0.
TEST(GoldUpgradesTest, TouchAndGoldGainHaveNoMaximum) {
  GameFixture f;
  f.Run("set TapLevel 5000\nset LevelMinerGoldGain 5000\nframes 1");
  json s = f.Snap();
  EXPECT_EQ(Text(s, "TextPriceTouch"), "299,940.00");
  EXPECT_EQ(Text(s, "TextPriceLevelGoldGain"), "1.50 million");
  f.Run("set GoldGems 1799640\nframes 1\npress ButtonImproveTouch\nframes 1\npress ButtonMinerGoldChain");
  s = f.Snap();
  EXPECT_EQ(Text(s, "TextLevelTouch"), "5001");
  EXPECT_EQ(Text(s, "TextLevelGoldGain"), "5001");
  EXPECT_EQ(f.Data().GoldGems, 0);
}

// Prices from the tuning values a save carries, with values where another order of the same
// operations gives a neighbouring double: the button wakes at exactly the price, not one double
// below it, and the purchase leaves exactly 0.
TEST(GoldUpgradesTest, PricesFollowTheSavedTuningValuesToTheLastBit) {
  struct Row {
    // Script lines that put the tuning values and the level or count in place; they also label the
    // case in a failure message.
    const char* setLines;
    const char* button;
    const char* priceWidget;
    const char* priceText;
    double price;
    double below;  // the double just below the price
    // Lets the test try the purchase without the button, so the method's own comparison is held to
    // the same last bit as the button's.
    void (Vendrisk::UIController::*buy)();
  };
  const Row rows[] = {
      // (4 - 1) x (0.3 x 7); ((4 - 1) x 0.3) x 7 gives 6.299999999999999.
      {"set TapPriceBase 0.3\nset TapPriceMultiplier 7\nset TapLevel 4", "ButtonImproveTouch", "TextPriceTouch", "6.30",
       6.300000000000001, 6.3, &Vendrisk::UIController::ImproveTouch},
      // (8 - 1) x (0.1 x 3); ((8 - 1) x 0.1) x 3 and 0.1 x (3 x 7) give 2.1.
      {"set MinerGoldGainPriceBase 0.1\nset MinerGoldGainPriceMultiplier 3\nset LevelMinerGoldGain 8", "ButtonMinerGoldChain",
       "TextPriceLevelGoldGain", "2.10", 2.1000000000000005, 2.1, &Vendrisk::UIController::ImproveMinerGoldGain},
      // (0.1 x 3) x 5 hired; 0.1 x (3 x 5) gives 1.5.
      {"set HireMinerPriceBase 0.1\nset HireMinerPriceMultiplier 3\nset HiredMiners 5", "ButtonContratationMiner",
       "TextPriceContratationMiner", "1.50", 1.5000000000000002, 1.5, &Vendrisk::UIController::HireMiner},
      // The first price is the base, whatever the multiplier.
      {"set TapPriceBase 7.5\nset TapPriceMultiplier 3", "ButtonImproveTouch", "TextPriceTouch", "7.50", 7.5,
       7.499999999999999, &Vendrisk::UIController::ImproveTouch},
      {"set HireMinerPriceBase 12.25\nset HireMinerPriceMultiplier 2", "ButtonContratationMiner", "TextPriceContratationMiner",
       "12.25", 12.25, 12.249999999999998, &Vendrisk::UIController::HireMiner},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.setLines);
    GameFixture f;
    char below[40];
    char exact[40];
    // Seventeen significant digits bring any double back unchanged. std::to_string keeps six
    // decimals and would turn 6.3 and 6.300000000000001 into the same text.
    std::snprintf(below, sizeof below, "%.17g", r.below);
    std::snprintf(exact, sizeof exact, "%.17g", r.price);
    ASSERT_LT(r.below, r.price);
    // Checks the table itself: if the two values were not direct neighbours, the case would no
    // longer prove that the limit is exact.
    ASSERT_EQ(std::nextafter(r.price, 0.0), r.below);
    f.Run(std::string(r.setLines) + "\nframes 1\nset GoldGems " + below + "\nframes 1");
    json s = f.Snap();
    // The text rounds to two decimals, so it looks the same for either neighbour; the button and
    // the balance are what tell them apart.
    EXPECT_EQ(Text(s, r.priceWidget), r.priceText);
    EXPECT_FALSE(Interactable(s, r.button)) << "one double short";
    const json before = f.Snap()["GameData"];
    (f.Ui().*r.buy)();
    EXPECT_EQ(f.Snap()["GameData"], before) << "one double short buys nothing";
    f.Run(std::string("set GoldGems ") + exact + "\nframes 1");
    EXPECT_TRUE(Interactable(f.Snap(), r.button));
    f.Run(std::string("press ") + r.button);
    // Exact on purpose: if a neighbouring double were charged instead, a tiny remainder would be
    // left in place of 0.
    EXPECT_EQ(f.Data().GoldGems, 0);
    // Makes sure the press did something, since the record was shown unchanged by the failed
    // attempt above.
    EXPECT_NE(f.Snap()["GameData"], before);
  }
}

// The hiring cap from saved tuning values: 3 + 2 x 1 = 5; four hired may hire, five may not.
TEST(GoldUpgradesTest, HiringCapFollowsTheSavedTuningValuesAtAndBelowTheCap) {
  for (const int hired : {4, 5}) {
    SCOPED_TRACE("hired " + std::to_string(hired));
    GameFixture f;
    // The cap is put together from three saved values, and the hired count is set to one below it
    // or right at it.
    f.Run("set MaxHiredMiners 3\nset MaximumMinerMultiplier 2\nset LevelMaximumMiners 1\nset HiredMiners " +
          std::to_string(hired) + "\nframes 1\nset GoldGems 1e9\nframes 1");
    const json s = f.Snap();
    EXPECT_EQ(Text(s, "TextMaxMinerContratationProduction"), "5");
    const bool full = hired == 5;
    EXPECT_EQ(Text(s, "TextNumberMiners"), full ? "5 Max." : "4");
    EXPECT_EQ(Active(s, "TextPriceContratationMiner"), !full);
    EXPECT_EQ(Interactable(s, "ButtonContratationMiner"), !full);
    // Both cases end at five by different ways: from four the call hires one, from five it is
    // refused.
    f.Ui().HireMiner();
    EXPECT_EQ(f.Data().HiredMiners, 5) << "the fifth is hired, a sixth is not";
    // Only a real hire puts a miner in the scene; those set through the count do not appear there.
    EXPECT_EQ(f.Snap()["objects"]["miners"], full ? 0 : 1);
    EXPECT_EQ(Text(f.Snap(), "TextNumberMiners"), "5 Max.");
  }
}

// However high the saved cap, hiring stops at the most miners the game plays.
TEST(GoldUpgradesTest, HiringStopsAtTheMostMinersTheGamePlaysWhateverTheSavedCap) {
  // Taken from the game's own constant, so the test follows along if that limit is changed.
  const int most = static_cast<int>(Vendrisk::MaxMiners);
  GameFixture f;
  // Starts one below the limit with a saved cap of 20,000. The gold is so large that the price
  // cannot be the reason for a refusal; at 1e300 a payment is too small to change the balance, so
  // the test checks the count and not the gold.
  f.Run("set MaxHiredMiners 20000\nset HiredMiners " + std::to_string(most - 1) + "\nframes 1\nset GoldGems 1e300\nframes 1");
  json s = f.Snap();
  // The panel shows the limit that really applies, not the 20,000 from the save.
  EXPECT_EQ(Text(s, "TextMaxMinerContratationProduction"), std::to_string(most));
  EXPECT_TRUE(Interactable(s, "ButtonContratationMiner"));
  f.Run("press ButtonContratationMiner\nframes 1");
  s = f.Snap();
  EXPECT_EQ(f.Data().HiredMiners, most);
  EXPECT_EQ(Text(s, "TextNumberMiners"), std::to_string(most) + " Max.");
  EXPECT_FALSE(Interactable(s, "ButtonContratationMiner"));
  // The button is already off, so this call checks that the hiring method keeps to the limit by
  // itself.
  f.Ui().HireMiner();
  EXPECT_EQ(f.Data().HiredMiners, most) << "no hire past the most the game plays";
}

}  // namespace
