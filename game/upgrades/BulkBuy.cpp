#include "game/upgrades/BulkBuy.h"

#include <limits>

#include "engine/Platform.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/format/FormatNumbers.h"
#include "game/format/PlainNumber.h"
#include "game/ui/UIController.h"
#include "game/upgrades/GoldPrices.h"

namespace Vendrisk {

namespace {

constexpr Engine::Color CaptionGold{1.0f, 0.84f, 0.30f, 1};
constexpr Engine::Color CaptionGrey{0.62f, 0.6f, 0.62f, 1};

/// A row's buy operation, its button check and its button.
struct RowOps {
  void (UIController::*buy)();
  void (UIController::*check)();
  Engine::Button* UIController::*button;
  Engine::Text* UIController::*title;
};

RowOps OpsOf(BulkBuy::Row row) {
  switch (row) {
    case BulkBuy::Row::Touch:
      return {&UIController::ImproveTouch, &UIController::CheckButtonImproveTouch, &UIController::ButtonImproveTouch,
              &UIController::TextTitleTouch};
    case BulkBuy::Row::Hire:
      return {&UIController::HireMiner, &UIController::CheckButtonContratationNumber, &UIController::ButtonContratationMiner,
              &UIController::TextTitleContratation};
    case BulkBuy::Row::SpeedWalk:
      return {&UIController::ImproveSpeedWalkMiner, &UIController::CheckButtonMinerSpeed, &UIController::ButtonMinerSpeed,
              &UIController::TextTitleSpeed};
    case BulkBuy::Row::GoldGain:
      return {&UIController::ImproveMinerGoldGain, &UIController::CheckButtonMinerGoldGain, &UIController::ButtonMinerGoldChain,
              &UIController::TextTitleGoldGain};
    case BulkBuy::Row::SpeedMining:
      break;
  }
  return {&UIController::ImproveMinerSpeedMining, &UIController::CheckButtonMiningSpeed, &UIController::ButtonMiningSpeed,
          &UIController::TextTitleMiningSpeed};
}

/// The level upgrade of a row other than hiring.
LevelUpgrade UpgradeOf(BulkBuy::Row row) {
  switch (row) {
    case BulkBuy::Row::Touch: return LevelUpgrade::Touch;
    case BulkBuy::Row::SpeedWalk: return LevelUpgrade::SpeedWalk;
    case BulkBuy::Row::GoldGain: return LevelUpgrade::GoldGain;
    default: return LevelUpgrade::SpeedMining;
  }
}

}  // namespace

void BulkBuy::Start() {
  Engine::Scene& scene = GetScene();
  gameController = scene.FindComponentWithTag<GameController>("GameController");
  uiController = scene.FindComponentWithTag<UIController>("UIController");
  constants = scene.FindComponentWithTag<Constants>("Constants");
  UpdateTexts();
}

void BulkBuy::Update() {
  if (pendingHires > 0 && GetScene().GetTime().frameCount > hirePressFrame) {
    // The next hire of the press, only while its button could still be pressed.
    const Engine::Button* button = uiController->ButtonContratationMiner;
    pendingHires = button->Object().ActiveInHierarchy() && BuyOne(Row::Hire, true) ? pendingHires - 1 : 0;
  }
  // The toggle and its caption show with the buy buttons (hidden while a panel is open).
  const bool shown = uiController->ButtonImproveTouch->Object().ActiveSelf();
  if (ButtonBulk != nullptr) ButtonBulk->Object().SetActive(shown);
  if (TextBulk != nullptr) TextBulk->Object().SetActive(shown);
  UpdateTexts();
}

void BulkBuy::CycleMode() {
  mode = mode == Mode::One ? Mode::Ten : mode == Mode::Ten ? Mode::Max : Mode::One;
  UpdateTexts();
}

int BulkBuy::Limit() const { return mode == Mode::One ? 1 : mode == Mode::Ten ? 10 : MaxPerPress; }

bool BulkBuy::BuyOne(Row row, bool check) {
  const RowOps ops = OpsOf(row);
  UIController& ui = *uiController;
  const GameData& g = *gameController->GameData;
  // Before each further purchase its button is checked, as the frame between two presses would.
  if (check) {
    (ui.*ops.check)();
    if (!(ui.*ops.button)->interactable) return false;
  }
  const double bought = g.ImprovementsTotal + g.HireMinersTotal;
  (ui.*ops.buy)();
  if (g.ImprovementsTotal + g.HireMinersTotal == bought) return false;
  Engine::Platform::WriteBackAtOnce("purchase");
  // The player has something to lose now: a store that may be cleared is asked to keep it.
  if (!askedToKeep) {
    askedToKeep = true;
    Engine::Platform::AskToKeepData("first purchase");
  }
  return true;
}

void BulkBuy::Buy(Row row) {
  captionRow = row;
  if (row == Row::Hire) {
    pendingHires = BuyOne(row, false) ? Limit() - 1 : 0;
    hirePressFrame = GetScene().GetTime().frameCount;
  } else {
    for (int i = 0; i < Limit() && BuyOne(row, i > 0); ++i) {
    }
  }
  UpdateTexts();
}

BulkBuy::Next BulkBuy::NextPress(Row row) const {
  const GameData& g = *gameController->GameData;
  double gold = g.GoldGems;
  double level = 0;
  LevelRow levelRow{};
  if (row == Row::Hire) {
    level = static_cast<double>(g.HiredMiners);
  } else {
    levelRow = RowOf(UpgradeOf(row), g, *constants);
    level = g.*levelRow.level;
  }
  // The same checks and the same arithmetic as the purchases, on a copy of the balance.
  Next next;
  for (int i = 0; i < Limit(); ++i) {
    double price = 0;
    if (row == Row::Hire) {
      if (!(HiringCap(g) > level)) break;
      price = HirePrice(g, level);
    } else {
      if (levelRow.max != std::numeric_limits<double>::infinity() && !(level < levelRow.max)) break;
      price = LevelPrice(level, levelRow.base, levelRow.multiplier);
    }
    if (i == 0) next.single = price;
    if (gold < price) break;
    gold = gold - price;
    level = level + 1;
    next.count += 1;
    next.price += price;
  }
  return next;
}

void BulkBuy::UpdateTexts() {
  if (TextBulkMode != nullptr) TextBulkMode->text = mode == Mode::One ? "\u00D71" : mode == Mode::Ten ? "\u00D710" : "Max";
  if (TextBulk == nullptr || gameController == nullptr) return;
  const Next next = NextPress(captionRow);
  const Engine::Text* title = uiController->*OpsOf(captionRow).title;
  const std::string name = title != nullptr ? title->text + " " : "";
  if (next.count > 0) {
    TextBulk->text = name + "\u00D7" + PlainNumber(next.count) + " = " + FormatNumbers::GetNumberWithText(next.price);
    TextBulk->color = CaptionGold;
  } else if (next.single > 0) {
    // Nothing affordable: the next single purchase and what it will cost, greyed.
    TextBulk->text = name + "\u00D71 = " + FormatNumbers::GetNumberWithText(next.single);
    TextBulk->color = CaptionGrey;
  } else {
    TextBulk->text = name + "\u00D70";
    TextBulk->color = CaptionGrey;
  }
}

}  // namespace Vendrisk
