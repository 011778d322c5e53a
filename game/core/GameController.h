#pragma once
#include <memory>

#include "engine/Audio.h"
#include "engine/Scene.h"
#include "game/core/GameData.h"

namespace Vendrisk {

class UIController;
class DataController;
class MinersGenerator;
class PlayServicesController;
class AdMobController;

/// The central component: owns the game state record for the run, runs the rating-invitation
/// and video-retry timers, applies the music and sound volumes, ascends and saves.
class GameController : public Engine::ComponentOf<GameController> {
 public:
  GameController() = default;
  GameController(const GameController& other);

  /// The game state record of the run; loaded when this component is created.
  ::GameData* GameData = nullptr;
  Vendrisk::UIController* UIController = nullptr;
  Vendrisk::DataController* DataController = nullptr;
  Vendrisk::MinersGenerator* MinersGenerator = nullptr;
  Vendrisk::PlayServicesController* PlayServicesController = nullptr;

 private:
  AdMobController* admobController = nullptr;

 public:
  /// Background music; only its volume is set here (0.4 with music on, else 0).
  Engine::AudioSource* AudioAmbient = nullptr;
  /// The ascension sound; volume 0.4 with sound on, else 0.
  Engine::AudioSource* AudioAscend = nullptr;
  /// The rating invitation is due.
  bool ShowScorePanel = false;
  /// The rating-invitation timer runs.
  bool StartTimerScorePanel = false;

 private:
  float timerScorePanel = 180;   ///< seconds until the rating invitation is due
  float timerVideoReward = 60;   ///< seconds until the next video request while none is loaded

 public:
  /// An ascension was made and its red-gem panel not yet closed; a second one is refused.
  bool AscendInProgress = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;

  /// Writes the whole record to the save file before it returns.
  void SaveGame();
  /// Ascends, winning numberGems red gems (defined with the upgrades).
  void AscendGame(int numberGems);
  void SwitchMusic();
  void SwitchSound();
  void CheckMusicAmbient();
  void CheckSoundAscend();
  void PlaySoundAscend();
  /// The rating invitation comes back after 300 seconds.
  void RestartTimerScorePanel();

  /// Seconds left on the rating-invitation timer (for diagnostics and snapshots).
  float TimerScorePanel() const { return timerScorePanel; }
  float TimerVideoReward() const { return timerVideoReward; }

 private:
  std::unique_ptr<::GameData> record;
};

}  // namespace Vendrisk
