// The three red-gem upgrades of UIController.
#include "engine/Platform.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/format/PlainNumber.h"
#include "game/ui/UIController.h"

namespace Vendrisk {

// The multiplier is a price per level and is not applied to firstPrice. With firstPrice 2 and
// multiplier 3, levels 0, 1, 2 and 3 cost 2, 3, 6 and 9.
double UIController::RedGemPrice(double level, double firstPrice, double multiplier) {
  return level < 1 ? firstPrice : level * multiplier;
}

// The level is a reference into the game record, so raising it here changes what SaveGame writes.
// Callers must pass a field of the current record and not a copy, or the gems would be spent with
// no level gained.
void UIController::BuyRedGemLevel(double& level, double firstPrice, double multiplier, void (UIController::*refresh)()) {
  GameData& g = *gameController->GameData;
  // Worked out before the level rises, since the same variable feeds the price.
  const double price = RedGemPrice(level, firstPrice, multiplier);
  const bool bought = price <= g.RedGems;
  if (bought) {
    level = level + 1;
    g.RedGems = g.RedGems - price;
  }
  (this->*refresh)();
  gameController->SaveGame();
  // This must follow SaveGame, so that the record being written back already holds the purchase.
  if (bought) Engine::Platform::WriteBackAtOnce("purchase");
}

void UIController::ImproveTouchProduction() {
  GameData& g = *gameController->GameData;
  BuyRedGemLevel(g.LevelTouchProduction, g.PriceTouchProduction, g.PriceTouchProductionMultiplier, &UIController::UpdateTextTouchProduction);
}

void UIController::ImproveMaxMiners() {
  GameData& g = *gameController->GameData;
  // Each level raises HiringCap by MaximumMinerMultiplier until the cap meets MaxMiners, and the
  // refresh then shows the new cap.
  BuyRedGemLevel(g.LevelMaximumMiners, g.PriceMaximumMiner, g.PriceMaximumMinerMultiplier, &UIController::UpdateTextMaxMiners);
}

void UIController::ImproveMinerProduction() {
  GameData& g = *gameController->GameData;
  BuyRedGemLevel(g.LevelMinerProduction, g.PriceMinerProduction, g.PriceMinerProductionMultiplier, &UIController::UpdateTextMinerProduction);
}

namespace {

// Levels add up and do not compound: 4 levels at 25 percent give "+100%". Below level 1 the text
// is fixed at "+0%".
std::string EffectText(double level, double percentPerLevel) {
  if (level < 1) return "+0%";
  return "+" + PlainNumber(percentPerLevel * level) + "%";
}

}  // namespace

void UIController::UpdateTextTouchProduction() {
  const double level = gameController->GameData->LevelTouchProduction;
  TextTouchProductionLevel->text = PlainNumber(level);
  TextTouchProduction->text = EffectText(level, constants->GetTouchProductionMultiplier());
}

void UIController::UpdateTextMinerProduction() {
  const double level = gameController->GameData->LevelMinerProduction;
  TextMinerProductionLevel->text = PlainNumber(level);
  TextMinerContratationProduction->text = EffectText(level, constants->GetMinerProductionMultiplier());
}

void UIController::UpdateTextMaxMiners() {
  TextMaxMinerContratationLevel->text = PlainNumber(gameController->GameData->LevelMaximumMiners);
  // Shows the resulting number of miners, not a percentage as the other two rows do, so it stops
  // growing once HiringCap reaches MaxMiners.
  TextMaxMinerContratationProduction->text = PlainNumber(HiringCap());
}

void UIController::UpdateTextPriceUpgradesRedGems() {
  const GameData& g = *gameController->GameData;
  // The prices come from the same function BuyRedGemLevel charges by, and one set of values serves
  // both labels and buttons, so the price shown is the price tested.
  const double touch = RedGemPrice(g.LevelTouchProduction, g.PriceTouchProduction, g.PriceTouchProductionMultiplier);
  const double maximum = RedGemPrice(g.LevelMaximumMiners, g.PriceMaximumMiner, g.PriceMaximumMinerMultiplier);
  const double miner = RedGemPrice(g.LevelMinerProduction, g.PriceMinerProduction, g.PriceMinerProductionMultiplier);
  TextIncreaseMinerProductionPrice->text = PlainNumber(miner);
  TextIncreaseTouchProductionPrice->text = PlainNumber(touch);
  TextIncreaseMaxMinerContratationPrice->text = PlainNumber(maximum);
  // The order is miner, touch, maximum, unlike the order they are computed in. All three are
  // doubles, so the compiler would not notice a swap.
  CheckButtonsUpgradeRedGems(miner, touch, maximum);
}

void UIController::CheckButtonsUpgradeRedGems(double priceMinerProduction, double priceTouchProduction, double priceMaximumMiners) {
  const double redGems = gameController->GameData->RedGems;
  // Equality enables the button, matching the price <= RedGems test in BuyRedGemLevel.
  ButtonIncreaseMinerProduction->interactable = redGems >= priceMinerProduction;
  ButtonIncreaseTouchProduction->interactable = redGems >= priceTouchProduction;
  ButtonIncreaseMaxMinerContratation->interactable = redGems >= priceMaximumMiners;
}

void UIController::UpdateTextRedGemAvailable() { TextRedGemAvailable->text = PlainNumber(gameController->GameData->RedGems); }

}  // namespace Vendrisk
