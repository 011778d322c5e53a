// The five gold upgrades of UIController: prices, purchases, row texts and buy buttons.
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/format/FormatNumbers.h"
#include "game/format/PlainNumber.h"
#include "game/mine/MinersGenerator.h"
#include "game/services/PlayServicesController.h"
#include "game/ui/UIController.h"
#include "game/upgrades/GoldPrices.h"

namespace Vendrisk {

namespace {

// Null widgets are skipped, so a row with some of its widgets unset can still be shown or hidden.
void ShowGroup(std::initializer_list<Engine::Component*> widgets, bool show) {
  for (Engine::Component* w : widgets) {
    if (w != nullptr) w->Object().SetActive(show);
  }
}

}  // namespace

// The price is worked out from the record on every call and not stored, so it follows the level as
// soon as a purchase or an ascension changes it.
double UIController::Price(LevelUpgrade upgrade) const {
  const GameData& g = *gameController->GameData;
  return RowOf(upgrade, g, *constants).Price(g);
}

double UIController::PriceTouch() const { return Price(LevelUpgrade::Touch); }
double UIController::PriceSpeedWalk() const { return Price(LevelUpgrade::SpeedWalk); }
double UIController::PriceGoldGain() const { return Price(LevelUpgrade::GoldGain); }
double UIController::PriceSpeedMining() const { return Price(LevelUpgrade::SpeedMining); }

double UIController::PriceHire() const {
  const GameData& g = *gameController->GameData;
  return Vendrisk::HirePrice(g, static_cast<double>(g.HiredMiners));
}

double UIController::HiringCap() const { return Vendrisk::HiringCap(*gameController->GameData); }

// Pays for one level and reports whether it did. Just the balance is tested here: the tops of the
// two speed rows are applied by their CheckButton methods through interactable, so callers must go
// through the button's state.
bool UIController::BuyLevel(LevelUpgrade upgrade) {
  GameData& g = *gameController->GameData;
  const LevelRow row = RowOf(upgrade, g, *constants);
  // The price must be taken before the level is raised, or the player would pay for the level
  // after. With base 10 and multiplier 2, levels 1, 2 and 3 cost 10, 20 and 40 to leave.
  const double price = row.Price(g);
  // A balance equal to the price is enough and leaves zero.
  if (g.GoldGems < price) return false;
  g.GoldGems = g.GoldGems - price;
  g.*row.level = g.*row.level + 1;
  // BulkBuy::BuyOne compares this total before and after to learn whether anything was bought, so
  // it may change only on a completed purchase. Unlike the level, it is not reset by AscendGame.
  g.ImprovementsTotal = g.ImprovementsTotal + 1;
  gameController->PlayServicesController->CheckAchivementImprovement(g.ImprovementsTotal);
  UpdateTextGoldGems(g.GoldGems);
  return true;
}

void UIController::ImproveTouch() {
  // The row refresh also saves the game, so a refused purchase neither redraws nor writes
  // anything.
  if (BuyLevel(LevelUpgrade::Touch)) UpdateTextLevelPriceTouch();
}

void UIController::ImproveSpeedWalkMiner() {
  if (BuyLevel(LevelUpgrade::SpeedWalk)) UpdateTextLevelSpeed();
}

void UIController::ImproveMinerGoldGain() {
  if (BuyLevel(LevelUpgrade::GoldGain)) UpdateTextLevelGoldGain();
}

void UIController::ImproveMinerSpeedMining() {
  if (BuyLevel(LevelUpgrade::SpeedMining)) UpdateTextLevelSpeedMining();
}

void UIController::HireMiner() {
  GameData& g = *gameController->GameData;
  // Written as a negated comparison so that a NaN cap refuses the hire; hired >= cap would be
  // false for NaN and let it through.
  if (!(HiringCap() > static_cast<double>(g.HiredMiners))) return;
  // Taken before HiredMiners rises. With base 100 and multiplier 1.5, the first three hires cost
  // 100, 150 and 300.
  const double price = PriceHire();
  if (g.GoldGems < price) return;
  g.GoldGems = g.GoldGems - price;
  g.HiredMiners = g.HiredMiners + 1;
  // HiredMiners goes back to zero on ascension while this total carries on; BulkBuy::BuyOne also
  // reads it to see that a hire went through.
  g.HireMinersTotal = g.HireMinersTotal + 1;
  playServicesController->AddNewScoreToLeaderboardMiners(g.HireMinersTotal);
  UpdateTextGoldGems(g.GoldGems);
  // The new miner's record first: the row refresh saves, and that save holds the paid hire.
  miners->GetComponent<MinersGenerator>()->GenerateNewMiner();
  UpdateTextNumberPriceMiner();
}

void UIController::UpdateTextLevelPriceTouch() {
  const GameData& g = *gameController->GameData;
  TextLevelTouch->text = PlainNumber(g.TapLevel);
  TextPriceTouch->text = FormatNumbers::GetNumberWithText(PriceTouch());
  // Saving comes last, after the labels are set. AscendGame calls the row refreshes as well, each
  // under its own Guard, so one that throws does not stop the others.
  gameController->SaveGame();
}

void UIController::UpdateTextLevelGoldGain() {
  const GameData& g = *gameController->GameData;
  TextLevelGoldGain->text = PlainNumber(g.LevelMinerGoldGain);
  TextPriceLevelGoldGain->text = FormatNumbers::GetNumberWithText(PriceGoldGain());
  gameController->SaveGame();
}

void UIController::UpdateTextLevelSpeed() {
  const GameData& g = *gameController->GameData;
  const LevelRow row = RowOf(LevelUpgrade::SpeedWalk, g, *constants);
  const double level = g.*row.level;
  const double max = row.max;
  TextLevelSpeed->text = PlainNumber(level) + (level >= max ? " Max." : "");
  // With a top of 10, levels 1 to 9 show the price and level 10 hides it. Level 1 shows it
  // whatever the top is, and a level below 1 leaves the widgets as they were unless it has reached
  // the top.
  if ((level >= 2 && level < max) || level == 1) {
    ShowGroup({TextPriceLevelSpeed, TextTitlePriceLevelSpeed, ImageGoldGemWalkMiner}, true);
    TextPriceLevelSpeed->text = FormatNumbers::GetNumberWithText(row.Price(g));
  } else if (level >= max) {
    ShowGroup({TextPriceLevelSpeed, TextTitlePriceLevelSpeed, ImageGoldGemWalkMiner}, false);
  }
  gameController->SaveGame();
}

void UIController::UpdateTextLevelSpeedMining() {
  const GameData& g = *gameController->GameData;
  const LevelRow row = RowOf(LevelUpgrade::SpeedMining, g, *constants);
  const double level = g.*row.level;
  const double max = row.max;
  TextLevelMiningSpeed->text = PlainNumber(level) + (level >= max ? " .Max" : "");
  // The cases are those of UpdateTextLevelSpeed, with this row's own top and widgets.
  if ((level >= 2 && level < max) || level == 1) {
    ShowGroup({TextPriceLevelMiningSpeed, TextTitlePriceLevelMiningSpeed, ImageGoldGemMiningMiner}, true);
    TextPriceLevelMiningSpeed->text = FormatNumbers::GetNumberWithText(row.Price(g));
  } else if (level >= max) {
    ShowGroup({TextPriceLevelMiningSpeed, TextTitlePriceLevelMiningSpeed, ImageGoldGemMiningMiner}, false);
  }
  gameController->SaveGame();
}

void UIController::UpdateTextNumberPriceMiner() {
  const GameData& g = *gameController->GameData;
  const double hired = static_cast<double>(g.HiredMiners);
  const double cap = HiringCap();
  // A NaN cap is not greater than the count, so it reads as full, in line with HireMiner refusing.
  TextNumberMiners->text = PlainNumber(hired) + (cap > hired ? "" : " Max.");
  // With a cap of 5, counts 1 to 4 show the next price and 5 hides it. A count of 0 falls to the
  // next branch, which shows the price without looking at the cap.
  if (hired >= 1 && cap > hired) {
    ShowGroup({TextTitlePriceContratationMiner, TextPriceContratationMiner, ImageGoldGemContratationMiner}, true);
    TextPriceContratationMiner->text = FormatNumbers::GetNumberWithText(PriceHire());
  } else if (g.HiredMiners == 0) {
    ShowGroup({TextTitlePriceContratationMiner, TextPriceContratationMiner, ImageGoldGemContratationMiner}, true);
    // HirePrice gives this same base price when nobody is hired yet.
    TextPriceContratationMiner->text = FormatNumbers::GetNumberWithText(g.HireMinerPriceBase);
  } else if (!(cap > hired)) {
    ShowGroup({TextTitlePriceContratationMiner, TextPriceContratationMiner, ImageGoldGemContratationMiner}, false);
  }
  gameController->SaveGame();
}

void UIController::CheckButtonImproveTouch() {
  // No level test is needed here: RowOf gives this row an infinite top, as it does for gold gain.
  ButtonImproveTouch->interactable = gameController->GameData->GoldGems >= PriceTouch();
}

void UIController::CheckButtonMinerGoldGain() {
  ButtonMinerGoldChain->interactable = gameController->GameData->GoldGems >= PriceGoldGain();
}

void UIController::CheckButtonMinerSpeed() {
  const GameData& g = *gameController->GameData;
  // The level test is what stops purchases at the top, because BuyLevel looks at the balance
  // alone. BulkBuy runs this check again before each further purchase of one press.
  ButtonMinerSpeed->interactable = g.GoldGems >= PriceSpeedWalk() && g.SpeedLevelMinerWalk < g.SpeedMinerWalkMaxLevel;
}

void UIController::CheckButtonMiningSpeed() {
  const GameData& g = *gameController->GameData;
  ButtonMiningSpeed->interactable = g.GoldGems >= PriceSpeedMining() && g.SpeedLevelMinerMining < g.SpeedMinerMiningMaxLevel;
}

void UIController::CheckButtonContratationNumber() {
  const GameData& g = *gameController->GameData;
  // These are the same two conditions HireMiner tests, so the button is enabled exactly when a
  // hire would go through on the current record.
  ButtonContratationMiner->interactable = g.GoldGems >= PriceHire() && HiringCap() > static_cast<double>(g.HiredMiners);
}

}  // namespace Vendrisk
