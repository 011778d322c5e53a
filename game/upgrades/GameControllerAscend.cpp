// The ascension of GameController: a new run, red gems credited, the next objective raised.
#include "game/core/GameController.h"

#include "engine/Platform.h"
#include "game/core/DataController.h"
#include "game/mine/MinersGenerator.h"
#include "game/services/AdMobController.h"
#include "game/services/PlayServicesController.h"
#include "game/stats/Statistics.h"
#include "game/ui/UIController.h"

namespace Vendrisk {

void GameController::AscendGame(int numberGems) {
  if (AscendInProgress) return;
  DataController->SaveRestorePoint(*GameData);
  MinersGenerator->RemoveMiners();
  ::GameData& g = *GameData;
  g.TapLevel = 1;
  g.HiredMiners = 0;
  g.SpeedLevelMinerWalk = 1;
  g.SpeedLevelMinerMining = 1;
  g.LevelMinerGoldGain = 1;
  g.Miners = Engine::List<::GameData::Miner>();
  g.GoldGems = 0;
  g.GoldGemsTotal = 0;
  g.RedGems = g.RedGems + static_cast<double>(numberGems);
  g.RedGemNumberRestart = g.RedGemNumberRestart + 1;
  if (auto* statistics = GetScene().FindComponentWithTag<Statistics>("Statistics")) statistics->CountAscension(numberGems);
  UIController->HiddenPanels();
  // A save that cannot be written (a full disk) is logged and the ascension still completes,
  // so it is never left half done; the next save writes the record again.
  Engine::Scene& scene = GetScene();
  Vendrisk::UIController* ui = UIController;
  for (void (Vendrisk::UIController::*refresh)() :
       {&Vendrisk::UIController::UpdateTextLevelPriceTouch, &Vendrisk::UIController::UpdateTextNumberPriceMiner,
        &Vendrisk::UIController::UpdateTextLevelSpeed, &Vendrisk::UIController::UpdateTextLevelGoldGain,
        &Vendrisk::UIController::UpdateTextLevelSpeedMining}) {
    scene.Guard("AscendGame", [ui, refresh] { (ui->*refresh)(); });
  }
  UIController->UpdateTextPercentageRedGem();
  UIController->UpdateTextGoldGems(0);
  g.SoundAscend = true;
  scene.Guard("AscendGame", [this] { SaveGame(); });
  Engine::Platform::WriteBackAtOnce("ascension");
  PlayServicesController->AddNewScoreToLeaderboardRestarts(g.RedGemNumberRestart);
  PlayServicesController->CheckAchivementAscension(g.RedGemNumberRestart);
  UIController->ShowPanelRedGem();
  if (admobController != nullptr && !admobController->IsRewardedVideoLoaded()) admobController->LoadRewardedVideoDoubleGems();
  AscendInProgress = true;
}

}  // namespace Vendrisk
