/*
 * Loads the game record on waking and runs the per-frame work around it: volumes, the
 * rating-invitation countdown and the retry timer for rewarded videos. Awake() has to come first,
 * because Start(), Update(), the switches and SaveGame() all reach the record through GameData.
 * The switches flip a flag in the record and refresh the icons; the volume follows when Update()
 * next reads the flag.
 */
#include "game/core/GameController.h"

#include "engine/Device.h"
#include "game/core/DataController.h"
#include "game/mine/MinersGenerator.h"
#include "game/services/AdMobController.h"
#include "game/services/PlayServicesController.h"
#include "game/ui/UIController.h"

namespace Vendrisk {

namespace {
constexpr float SoundVolume = 0.4f;
}

// Copies the wiring only: the record, GameData, the timers and the flags start at their defaults,
// so a copy has no record until its own Awake() loads one.
GameController::GameController(const GameController& other)
    : ComponentOf<GameController>(other),
      UIController(other.UIController),
      DataController(other.DataController),
      MinersGenerator(other.MinersGenerator),
      PlayServicesController(other.PlayServicesController),
      AudioAmbient(other.AudioAmbient),
      AudioAscend(other.AudioAscend) {}

void GameController::Awake() {
  record = std::make_unique<::GameData>(DataController->LoadGame());
  GameData = record.get();
}

void GameController::Start() {
  GetScene().GetDevice().SetSleepTimeout(Engine::Device::NeverSleep);
  PlayServicesController->AddNewScoreToLeaderboardRestarts(GameData->RedGemNumberRestart);
  PlayServicesController->AddNewScoreToLeaderboardTouchs(GameData->TouchNumber);
  PlayServicesController->AddNewScoreToLeaderboardMiners(GameData->HireMinersTotal);
  UIController->UpdateTextGoldGems(GameData->GoldGems);
  admobController = GetScene().FindComponentWithTag<AdMobController>("AdMob");
  if (!GameData->Miners.empty()) MinersGenerator->GenerateLoadMiner();
  ShowScorePanel = false;
  if (!GameData->ClickedLink) StartTimerScorePanel = true;
  AscendInProgress = false;
}

void GameController::Update() {
  const float dt = GetScene().GetTime().deltaTime;
  CheckMusicAmbient();
  CheckSoundAscend();

  // Without a store link in the settings there is nothing to invite to.
  const bool invitation = UIController == nullptr || !UIController->RatingLink.empty();
  // The countdown goes on below zero. Once ShowScorePanel is cleared, the invitation is due again
  // on the next frame unless RestartTimerScorePanel() has set the 300 seconds.
  if (StartTimerScorePanel && !GameData->ClickedLink && invitation) {
    timerScorePanel -= dt;
    if (timerScorePanel <= 0 && !ShowScorePanel) ShowScorePanel = true;
  }

  if (admobController != nullptr && admobController->IsRewardedVideoLoaded()) {
    // Held at 60 while a video is loaded, so the next request comes 60 seconds after it is gone.
    timerVideoReward = 60;
  } else {
    timerVideoReward -= dt;
    // Anything added below this return is skipped on frames that are still waiting.
    if (timerVideoReward > 0) return;
    if (admobController != nullptr) admobController->LoadRewardedVideoDoubleGems();
    timerVideoReward = 60;
  }
}

void GameController::OnApplicationQuit() { SaveGame(); }

void GameController::SaveGame() { DataController->SaveGame(*GameData); }

void GameController::SwitchMusic() {
  GameData->Music = !GameData->Music;
  UIController->UpdateIconsSoundAndMusic();
}

void GameController::SwitchSound() {
  GameData->Sound = !GameData->Sound;
  UIController->UpdateIconsSoundAndMusic();
}

void GameController::CheckMusicAmbient() {
  if (AudioAmbient != nullptr) AudioAmbient->SetVolume(GameData->Music ? SoundVolume : 0.0f);
}

void GameController::CheckSoundAscend() {
  if (AudioAscend != nullptr) AudioAscend->SetVolume(GameData->Sound ? SoundVolume : 0.0f);
}

void GameController::PlaySoundAscend() {
  if (AudioAscend != nullptr) AudioAscend->Play();
}

void GameController::RestartTimerScorePanel() { timerScorePanel = 300; }

}  // namespace Vendrisk
