// The three red-gem upgrades on the red-gem panel of the real scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/GameFixture.h"
#include "tests/Snapshots.h"

namespace {

using App::Testing::GameFixture;
using nlohmann::json;
using Tests::Interactable;
using Tests::Text;

// One upgrade as the tests reach it from three sides: by widget names in the snapshot, by its
// saved field, and by members of UIController. The tests loop over these rows, so an expectation
// written once is checked for each upgrade.
struct RedRow {
  const char* button;
  const char* levelField;
  double GameData::*level;
  const char* levelWidget;
  const char* effectWidget;
  const char* priceWidget;
  std::vector<const char*> effects;  // effect text at levels 0, 1, 2, 3
  // Runs the purchase without going through the button, for the case where the balance is below
  // the price and the button is off.
  void (Vendrisk::UIController::*buy)();
  Engine::Text* Vendrisk::UIController::*levelText;
  Engine::Text* Vendrisk::UIController::*effectText;
};

// The table is a function-local static, built on the first call and then shared. Each call returns
// the same vector, so a row keeps its address for the whole run and two loops over Rows() can be
// compared by address.
const std::vector<RedRow>& Rows() {
  static const std::vector<RedRow> rows = {
      {"ButtonIncreaseTouchProduction", "LevelTouchProduction", &GameData::LevelTouchProduction, "TextTouchProductionLevel",
       "TextTouchProduction", "TextIncreaseTouchProductionPrice", {"+0%", "+100%", "+200%", "+300%"},
       &Vendrisk::UIController::ImproveTouchProduction, &Vendrisk::UIController::TextTouchProductionLevel,
       &Vendrisk::UIController::TextTouchProduction},
      {"ButtonIncreaseMaxMinerContratation", "LevelMaximumMiners", &GameData::LevelMaximumMiners, "TextMaxMinerContratationLevel",
       "TextMaxMinerContratationProduction", "TextIncreaseMaxMinerContratationPrice", {"10", "20", "30", "40"},
       &Vendrisk::UIController::ImproveMaxMiners, &Vendrisk::UIController::TextMaxMinerContratationLevel,
       &Vendrisk::UIController::TextMaxMinerContratationProduction},
      {"ButtonIncreaseMinerProduction", "LevelMinerProduction", &GameData::LevelMinerProduction, "TextMinerProductionLevel",
       "TextMinerContratationProduction", "TextIncreaseMinerProductionPrice", {"+0%", "+100%", "+200%", "+300%"},
       &Vendrisk::UIController::ImproveMinerProduction, &Vendrisk::UIController::TextMinerProductionLevel,
       &Vendrisk::UIController::TextMinerContratationProduction},
  };
  return rows;
}

TEST(RedGemUpgradesTest, FreshGameShowsLevelZeroPriceOneAndNoAffordableButton) {
  GameFixture f;
  f.Run("frames 1\npress ButtonRedGems\nframes 1");
  const json s = f.Snap();
  EXPECT_TRUE(s["widgets"]["PanelRedGems"]["active"].get<bool>());
  EXPECT_EQ(Text(s, "TextRedGemAvailable"), "0");
  for (const RedRow& r : Rows()) {
    EXPECT_EQ(Text(s, r.levelWidget), "0") << r.levelWidget;
    EXPECT_EQ(Text(s, r.effectWidget), r.effects[0]) << r.effectWidget;
    EXPECT_EQ(Text(s, r.priceWidget), "1") << r.priceWidget;
    EXPECT_FALSE(Interactable(s, r.button)) << r.button;
  }
}

// Prices 1, 2, 4, 6: each press with exactly the price buys one level and empties the balance.
TEST(RedGemUpgradesTest, EachUpgradeClimbsWithPricesOneTwoFourSix) {
  for (const RedRow& r : Rows()) {
    SCOPED_TRACE(r.button);
    GameFixture f;
    f.Run("frames 1\npress ButtonRedGems");
    // Four prices for three purchases: the last one is read only as prices[level + 1], the price
    // shown after the purchase at level 2.
    const int prices[] = {1, 2, 4, 6};
    for (int level = 0; level < 3; ++level) {
      f.Run("set RedGems " + std::to_string(prices[level]) + "\nframes 1");
      EXPECT_TRUE(Interactable(f.Snap(), r.button));
      // Counted after the set line and its frame, so the later + 1 stands for the press alone.
      const int saves = f.Saves();
      // No frame follows the press: the texts, the button state and the save must be up to date as
      // soon as it returns. For touch production at level 1, 2 gems are set, the press leaves 0,
      // and the row must show level 2, "+200%" and price 4.
      f.Run(std::string("press ") + r.button);
      const json s = f.Snap();
      EXPECT_EQ(f.Data().*r.level, level + 1);
      EXPECT_EQ(f.Data().RedGems, 0);
      EXPECT_EQ(Text(s, r.levelWidget), std::to_string(level + 1));
      EXPECT_EQ(Text(s, r.effectWidget), r.effects[static_cast<std::size_t>(level) + 1]);
      EXPECT_EQ(Text(s, r.priceWidget), std::to_string(prices[level + 1]));
      EXPECT_EQ(Text(s, "TextRedGemAvailable"), "0");
      EXPECT_FALSE(Interactable(s, r.button));
      EXPECT_EQ(f.Saves(), saves + 1);
      // Reading the file as well shows that the save came after both the level and the balance had
      // changed.
      EXPECT_EQ(f.OnDisk().*r.level, level + 1);
      EXPECT_EQ(f.OnDisk().RedGems, 0);
    }
    EXPECT_TRUE(f.Snap()["games"]["progressReports"].empty()) << "red-gem upgrades are not improvements";
  }
}

// All three upgrades draw on one balance. At level 1 each costs 2, so 2 gems turn on all three
// buttons, and whichever is bought must turn off the other two without moving their levels.
TEST(RedGemUpgradesTest, BuyingOneAtPriceTwoLeavesTheOthersUnaffordable) {
  for (const RedRow& bought : Rows()) {
    SCOPED_TRACE(bought.button);
    GameFixture f;
    f.Run("set LevelTouchProduction 1\nset LevelMaximumMiners 1\nset LevelMinerProduction 1\nset RedGems 2\n"
          "frames 1\npress ButtonRedGems\nframes 1");
    json s = f.Snap();
    for (const RedRow& r : Rows()) {
      EXPECT_EQ(Text(s, r.priceWidget), "2");
      EXPECT_TRUE(Interactable(s, r.button));
    }
    f.Run(std::string("press ") + bought.button + "\nframes 1");
    s = f.Snap();
    EXPECT_EQ(f.Data().RedGems, 0);
    EXPECT_EQ(f.Data().*bought.level, 2);
    for (const RedRow& r : Rows()) {
      EXPECT_FALSE(Interactable(s, r.button)) << r.button;
      // Compares addresses, which works because both loops walk the same static vector.
      if (&r != &bought) {
        EXPECT_EQ(f.Data().*r.level, 1) << r.levelField;
      }
    }
  }
}

// Too few gems: the level and balance stay, yet the row is redrawn and the game saved.
TEST(RedGemUpgradesTest, BuyWithTooFewGemsStillRedrawsAndSaves) {
  for (const RedRow& r : Rows()) {
    SCOPED_TRACE(r.button);
    GameFixture f;
    // At level 2 the price is 4, so 3 gems are one short.
    f.Run(std::string("set ") + r.levelField + " 2\nset RedGems 3\nframes 1");
    Vendrisk::UIController& ui = f.Ui();
    // Scribble on the row so the redraw shows.
    (ui.*r.levelText)->text = "?";
    (ui.*r.effectText)->text = "?";
    // Taken after the scribbling, so any difference in the second snapshot comes from the direct
    // call below.
    const json before = f.Snap();
    (ui.*r.buy)();
    const json s = f.Snap();
    EXPECT_EQ(s["GameData"], before["GameData"]);
    EXPECT_EQ(s["saves"].get<int>(), before["saves"].get<int>() + 1);
    EXPECT_EQ(Text(s, r.levelWidget), "2");
    EXPECT_EQ(Text(s, r.effectWidget), r.effects[2]);
    EXPECT_EQ(f.OnDisk().RedGems, 3);
  }
}

// Prices from the tuning values a save carries: the first price at level 0, level x
// multiplier from level 1 on; affordable at exactly the price and not one gem below.
TEST(RedGemUpgradesTest, PricesFollowTheSavedTuningValuesAtAndBelowThePrice) {
  struct Row {
    const char* setLines;
    const char* button;
    const char* priceWidget;
    const char* priceText;
    double price;
  };
  // Each upgrade is tried at level 0 and at a higher one. With first price 5 and multiplier 3,
  // level 0 costs 5, but level 2 costs 2 x 3 = 6 and the 5 no longer counts. The price can even
  // fall: 7 at level 0, then 1 x 4 = 4 at level 1.
  const Row rows[] = {
      {"set PriceTouchProduction 5\nset PriceTouchProductionMultiplier 3", "ButtonIncreaseTouchProduction",
       "TextIncreaseTouchProductionPrice", "5", 5},
      {"set PriceTouchProduction 5\nset PriceTouchProductionMultiplier 3\nset LevelTouchProduction 2",
       "ButtonIncreaseTouchProduction", "TextIncreaseTouchProductionPrice", "6", 6},
      {"set PriceMaximumMiner 7\nset PriceMaximumMinerMultiplier 4\nset LevelMaximumMiners 1", "ButtonIncreaseMaxMinerContratation",
       "TextIncreaseMaxMinerContratationPrice", "4", 4},
      {"set PriceMaximumMiner 7\nset PriceMaximumMinerMultiplier 4", "ButtonIncreaseMaxMinerContratation",
       "TextIncreaseMaxMinerContratationPrice", "7", 7},
      {"set PriceMinerProduction 9\nset PriceMinerProductionMultiplier 5\nset LevelMinerProduction 3",
       "ButtonIncreaseMinerProduction", "TextIncreaseMinerProductionPrice", "15", 15},
      {"set PriceMinerProduction 9\nset PriceMinerProductionMultiplier 5", "ButtonIncreaseMinerProduction",
       "TextIncreaseMinerProductionPrice", "9", 9},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.setLines);
    GameFixture f;
    // The cast to int matters: std::to_string of a double would write 4 as "4.000000".
    f.Run(std::string(r.setLines) + "\nset RedGems " + std::to_string(static_cast<int>(r.price) - 1) + "\nframes 1");
    json s = f.Snap();
    EXPECT_EQ(Text(s, r.priceWidget), r.priceText);
    EXPECT_FALSE(Interactable(s, r.button)) << "one gem short";
    f.Run("set RedGems " + std::to_string(static_cast<int>(r.price)) + "\nframes 1");
    EXPECT_TRUE(Interactable(f.Snap(), r.button));
    f.Run(std::string("press ButtonRedGems\npress ") + r.button);
    EXPECT_EQ(f.Data().RedGems, 0);
  }
}

// Counts of 10^15 and more, and values that are not whole (a save may hold any), show the
// culture's default text of a double.
TEST(RedGemUpgradesTest, LargeAndNonWholeValuesShowTheDefaultTextOfTheCulture) {
  struct Case {
    const char* culture;
    const char* value;
    const char* text;    // balance and level
    const char* effect;  // 100 % per level
  };
  // The effect is 100 times the level, with at most 15 significant digits: 999999999999999 gives
  // +9.99999999999999E+16%, and 1234567890123456 is rounded to 1.23456789012346E+15. A level of
  // 2.5 gives +250%, yet 0.125 gives +0% while its level text still shows the fraction.
  const Case cases[] = {
      {"en-US", "999999999999999", "999999999999999", "+9.99999999999999E+16%"},
      {"en-US", "1e15", "1E+15", "+1E+17%"},
      {"en-US", "1234567890123456", "1.23456789012346E+15", "+1.23456789012346E+17%"},
      {"de-DE", "1234567890123456", "1,23456789012346E+15", "+1,23456789012346E+17%"},
      {"de-DE", "2.5", "2,5", "+250%"},
      {"de-DE", "0.125", "0,125", "+0%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.culture) + " " + c.value);
    GameFixture::Options options;
    // The culture affects only the shown text; the script's numbers keep the decimal point even
    // under de-DE.
    options.culture = c.culture;
    GameFixture f(options);
    f.Run(std::string("set RedGems ") + c.value + "\nset LevelTouchProduction " + c.value + "\nframes 1");
    const json s = f.Snap();
    EXPECT_EQ(Text(s, "TextRedGemAvailable"), c.text);
    EXPECT_EQ(Text(s, "TextTouchProductionLevel"), c.text);
    EXPECT_EQ(Text(s, "TextTouchProduction"), c.effect);
  }
}

}  // namespace
