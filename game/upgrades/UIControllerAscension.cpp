// The run objective, the ascension gauge and button, and the ascension panels of UIController.
#include <cmath>

#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/services/AdMobController.h"
#include "game/ui/UIController.h"

namespace Vendrisk {

// The objective rises by one growth step per ascension, and every ninth ascension starts a new
// block ten times the size of the block before. Below nine ascensions it is simply goal + growth x
// n.
double UIController::Objective() const {
  const double n = gameController->GameData->RedGemNumberRestart;
  const double goal = constants->GetRedGemObjective();
  const double growth = constants->GetRedGemObjectiveMultiplier();
  // k counts the multiples of 9 up to n, in constant time.
  const double k = n >= 1 ? std::floor(n / 9) : 0;
  if (k >= 1) {
    const double power = std::pow(10.0, k);
    double objective = power * goal;
    // For n = 11, k is 1 and power 10, so the result is 10 x goal + 2 x (10 x growth). For n = 9
    // nothing is added and it is 10 x goal.
    if (std::fmod(n, 9) != 0) objective = objective + (n - 9 * k) * (growth * power);
    return objective;
  }
  return goal + growth * n;
}

void UIController::UpdateTextPercentageRedGem() {
  GameData& g = *gameController->GameData;
  double percentage = g.GoldGemsTotal * 100 / Objective();
  if (percentage >= 100) {
    percentage = 100;
    // The flag lets the sound play once per run, though this method may run many times at 100
    // percent; AscendGame sets it again after its own call here.
    if (g.SoundAscend) {
      if (gameController->AudioAscend != nullptr) gameController->AudioAscend->Play();
      g.SoundAscend = false;
    }
  }
  // The cap at 100 above keeps the fill from passing 1.
  ImageRedGem->fillAmount = static_cast<float>(percentage / 100);
  TextPercentageRedGem->text = culture.FormatNumber(percentage, 2) + " %";
  CheckButtonAscend(percentage);
}

void UIController::CheckButtonAscend(double percentage) {
  // An open panel hides the button even when the objective is reached.
  if (percentage < 100 || PanelShowed) {
    ButtonAscend->Object().SetActive(false);
    return;
  }
  ButtonAscend->Object().SetActive(true);
  const Engine::Color c = TextAscend->color;
  float step = 0;
  // Each call moves green and blue by 0.05, so the text swings between red and white.
  // TransitionToRed is the flag under which they rise and TransitionToWhite the one under which
  // they fall; both change only at the ends, so between them the last direction holds.
  if (c.g <= 0 || c.b <= 0) {
    TransitionToRed = true;
    TransitionToWhite = false;
    step = 0.05f;
  } else if (c.g >= 1 || c.b >= 1) {
    TransitionToRed = false;
    TransitionToWhite = true;
    step = -0.05f;
  } else if (TransitionToRed) {
    step = 0.05f;
  } else if (TransitionToWhite) {
    step = -0.05f;
  } else {
    return;
  }
  TextAscend->color = {1, c.g + step, c.b + step, 1};
}

void UIController::ShowPanelAscend() {
  PanelAscend->Object().SetActive(true);
  ButtonSettings->Object().SetActive(false);
  ButtonRedGems->Object().SetActive(false);
  ButtonLeaderboard->Object().SetActive(false);
  ButtonAchievements->Object().SetActive(false);
  ButtonVideoAscend->Object().SetActive(true);
  // PanelShowed also makes CheckButtonAscend hide its button while the panel is open.
  PanelShowed = true;
  PanelAscendShowed = true;
  HiddenButtonsImprove();
  if (!admobController->IsRewardedVideoLoaded()) admobController->LoadRewardedVideoDoubleGems();
}

void UIController::ShowPanelRedGem() {
  PanelSettings->Object().SetActive(false);
  PanelAscend->Object().SetActive(false);
  PanelRedGems->Object().SetActive(true);
  ButtonSettings->Object().SetActive(false);
  ButtonRedGems->Object().SetActive(false);
  ButtonLeaderboard->Object().SetActive(false);
  ButtonAchievements->Object().SetActive(false);
  PanelShowed = true;
  // This panel takes over from the ascend panel, so PanelShowed stays true while the ascend flag
  // is cleared.
  PanelAscendShowed = false;
  HiddenButtonsImprove();
}

}  // namespace Vendrisk
